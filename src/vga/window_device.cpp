#include "vga/window_device.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/system_error.h"
#include "screen/palette.h"
#include "vga/window_keys.h"

namespace torvelin::vga {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A wait is cut into slices this long so that a request from the system,
// which does not wake the window's event wait, is seen soon.
constexpr milliseconds longestWaitSlice{50};

// The window's texture takes ARGB8888 pixels.
const FramePalette windowPalette = framePalette([](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
});

[[noreturn]] void failWith(const char* what) { throw WindowError(std::string(what) + ": " + SDL_GetError()); }

bool anyRequest(const platform::StopRequests& requests) {
  return requests.breakRequested || requests.suspendRequested || requests.termination.has_value();
}

void merge(platform::StopRequests& into, const platform::StopRequests& more) {
  into.breakRequested = into.breakRequested || more.breakRequested;
  into.suspendRequested = into.suspendRequested || more.suspendRequested;
  into.screenResized = into.screenResized || more.screenResized;
  if (!into.termination) into.termination = more.termination;
}

// Column 81 stands for "after the last column": the cursor waits in 80.
int cursorColumn(const ScreenModel& screen) { return std::min(screen.column(), screenColumns); }

// The largest whole multiple of the page that fits the desktop with room
// for the window's frame, at most two: a window, not a second desktop.
void chooseSize(WindowOptions& options) {
  if (options.width > 0 && options.height > 0) return;
  SDL_DisplayMode desktop{};
  const bool roomForTwice =
      SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w >= 2 * pageWidth + 64 && desktop.h >= 2 * pageHeight + 96;
  options.width = roomForTwice ? 2 * pageWidth : pageWidth;
  options.height = roomForTwice ? 2 * pageHeight : pageHeight;
}

// Where Ctrl+Break has a code of its own, Pause with Ctrl is another key.
SystemBreakKey systemBreakKey() {
  return platform::WindowBreakKeyWatch::breakKeyHasItsOwnCode() ? SystemBreakKey::ownCode
                                                                 : SystemBreakKey::pauseWithCtrl;
}

// The keys SDL names Ctrl+Break after when the system gives it a code of
// its own: ScrollLock on Windows, NumLock under Wine.
bool underTheBreakKey(SDL_Keycode key) {
  return key == SDLK_SCROLLLOCK || key == SDLK_NUMLOCKCLEAR || key == SDLK_PAUSE || key == SDLK_CANCEL;
}

}  // namespace

WindowDevice::WindowDevice(platform::StopRequestWatch* stopRequests, WindowOptions options)
    : systemRequests_(stopRequests), framePixels_(static_cast<std::size_t>(pageWidth * pageHeight)) {
  startDisplayVideo(options.unseenDriverAllowed);
  try {
    try {
      breakKey_.emplace();
    } catch (const platform::SystemError& refusal) {
      throw WindowError(std::string("Ctrl+Break cannot be watched: ") + refusal.what());
    }
    chooseSize(options);
    window_ = SDL_CreateWindow("Torvelin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) failWith("no window");
    SDL_SetWindowMinimumSize(window_, pageWidth, pageHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) failWith("no renderer");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pageWidth,
                                 pageHeight);
    if (texture_ == nullptr) failWith("no texture");
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  } catch (...) {
    close();
    throw;
  }
  SDL_StartTextInput();
}

WindowDevice::~WindowDevice() { close(); }

void WindowDevice::show(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  if (closed_) return;
  if (ringBell) bell_.ring();
  const ScreenModel* before = std::get_if<ScreenModel>(&shown_);
  const bool cursorChanged = before == nullptr || cursorVisible != cursorVisible_ || screen.row() != before->row() ||
                             cursorColumn(screen) != cursorColumn(*before) || screen.colour() != before->colour();
  const bool cellsChanged = before == nullptr || screen.cells() != before->cells();
  if (!cellsChanged && !cursorChanged) return;
  if (cellsChanged) rasterisePage(screen, page_);
  shown_ = screen;
  if (cursorChanged) {
    // A cursor that moves shows at once, as a typed character's does.
    cursorSince_ = steady_clock::now();
    cursorVisible_ = cursorVisible;
  }
  present();
}

void WindowDevice::showPage(const PagePixels& page) {
  if (closed_) return;
  page_ = page;
  shown_ = PageDrawnElsewhere{};
  cursorVisible_ = false;
  present();
}

bool WindowDevice::cursorPhaseOn() const { return cursorLit(cursorSince_, steady_clock::now()); }

void WindowDevice::present() {
  if (closed_ || std::holds_alternative<std::monostate>(shown_)) return;
  const ScreenModel* screen = std::get_if<ScreenModel>(&shown_);
  shownCursorOn_ = screen != nullptr && cursorVisible_ && cursorPhaseOn();
  paintFrame(page_, windowPalette, screen != nullptr ? cursorOf(*screen, cursorVisible_) : FrameCursor{},
             shownCursorOn_, framePixels_);
  SDL_UpdateTexture(texture_, nullptr, framePixels_.data(), pageWidth * static_cast<int>(sizeof(std::uint32_t)));
  drawFrame();
  SDL_RenderPresent(renderer_);
}

// The page at its whole multiple, black around it.
void WindowDevice::drawFrame() {
  const PagePlacement place = placement();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{place.left, place.top, place.width, place.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

PagePlacement WindowDevice::placement() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return placePage(width, height);
}

std::vector<KeyEvent> WindowDevice::readKeys(std::optional<milliseconds> timeout) {
  const steady_clock::time_point start = steady_clock::now();
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    if (breakKeyPressed()) requests_.breakRequested = true;
    takeSystemRequests();
    if (somethingToGive()) break;
    const milliseconds waited = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
    if (timeout && waited >= *timeout) break;
    if (cursorVisible_ && cursorPhaseOn() != shownCursorOn_) present();
    milliseconds wait = longestWaitSlice;
    if (timeout) wait = std::min(wait, *timeout - waited);
    if (cursorVisible_) wait = std::min(wait, untilCursorPhaseChanges(cursorSince_, steady_clock::now()));
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(wait, milliseconds(1)).count()));
  }
  std::vector<KeyEvent> keys(keys_.begin(), keys_.end());
  keys_.clear();
  return keys;
}

bool WindowDevice::somethingToGive() const { return !keys_.empty() || anyRequest(requests_); }

void WindowDevice::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the run as the system's request to end does.
      if (!requests_.termination) {
        requests_.termination = platform::TerminationRequest(platform::TerminationRequest::Cause::terminate);
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        present();
      }
      break;
    case SDL_KEYDOWN: {
      if (underTheBreakKey(event.key.keysym.sym) && breakKeyPressed()) {
        requests_.breakRequested = true;
        break;
      }
      const WindowKeyPress press =
          translateKeyPress(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0, systemBreakKey());
      dropNextText_ = press.dropsItsText;
      switch (press.action) {
        case WindowKeyAction::ConsoleKey: keys_.push_back(press.key); break;
        case WindowKeyAction::Break: requests_.breakRequested = true; break;
        case WindowKeyAction::ToggleFullscreen: {
          const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          present();
          break;
        }
        case WindowKeyAction::None: break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (dropNextText_) {
        dropNextText_ = false;
        break;
      }
      // The system's text is UTF-8, as a terminal's is: the same decoder
      // finds each character's code page 437 byte.
      for (const KeyEvent& key : textDecoder_.feed(event.text.text, milliseconds(0))) keys_.push_back(key);
      break;
    default: break;
  }
}

bool WindowDevice::breakKeyPressed() { return breakKey_ && breakKey_->takePress(); }

void WindowDevice::takeSystemRequests() {
  if (systemRequests_ != nullptr) merge(requests_, systemRequests_->take());
}

void WindowDevice::discardKeys() {
  SDL_PumpEvents();
  SDL_Event event;
  // Keys go; a close of the window stays.
  while (SDL_PollEvent(&event) != 0) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT) handle(event);
  }
  keys_.clear();
  textDecoder_.reset();
  dropNextText_ = false;
}

platform::StopRequests WindowDevice::takeStopRequests() {
  takeSystemRequests();
  return std::exchange(requests_, {});
}

void WindowDevice::suspend() {
  if (systemRequests_ != nullptr) systemRequests_->suspendProcess();
  present();
}

void WindowDevice::close() {
  if (closed_) return;
  closed_ = true;
  bell_.close();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  breakKey_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
}

}  // namespace torvelin::vga
