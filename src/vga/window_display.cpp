#include "vga/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace torvelin::vga {
namespace {

constexpr std::array<std::string_view, 3> displayDrivers{"x11", "wayland", "windows"};
constexpr std::array<std::string_view, 2> unseenDrivers{"dummy", "offscreen"};

bool isOneOf(std::string_view name, const auto& names) {
  return std::ranges::any_of(names, [&](std::string_view known) {
    return name.size() == known.size() && SDL_strncasecmp(name.data(), known.data(), name.size()) == 0;
  });
}

bool isSet(const char* variable) { return variable != nullptr && *variable != '\0'; }

// A display server starved of CPU may turn a new client away for a moment
// (its queue of new connections full), so a display that refuses is
// asked again for a second before it counts as not answering.
constexpr auto displayPatience = std::chrono::seconds(1);
constexpr auto displayAskedAgainAfter = std::chrono::milliseconds(50);

bool videoStarts() {
  const auto giveUp = std::chrono::steady_clock::now() + displayPatience;
  while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(displayAskedAgainAfter);
  }
  return true;
}

// The variable that names the display a driver shows on; none for the
// system's own display (Windows').
const char* displayVariable(std::string_view driver) {
  if (driver == "x11") return "DISPLAY";
  if (driver == "wayland") return "WAYLAND_DISPLAY";
  return nullptr;
}

// Why no driver of a display started, where the user named none: SDL's
// reason where the system's own display refused.
std::string whyNoDisplay(const std::optional<std::string>& systemDisplayRefusal) {
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (isSet(display)) return "no display answers at DISPLAY=" + std::string(display);
  if (isSet(wayland)) return "no display answers at WAYLAND_DISPLAY=" + std::string(wayland);
  if (systemDisplayRefusal) return *systemDisplayRefusal;
  return "DISPLAY is not set";
}

void setHints() {
  // The interrupt keeps meaning Ctrl+Break: the system's requests stay with
  // the program's own watch.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Every pixel of the page a whole number of the display's own pixels, at
  // any scaling on each monitor (Windows).
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
}

}  // namespace

// Left to itself SDL falls back to a driver that shows nothing, and the
// program would wait for keys that can never come.
void startDisplayVideo(bool unseenDriverAllowed) {
  setHints();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (isSet(requested)) {
    // The user's choice, a list SDL tries in order, may name only drivers
    // of a display.
    for (std::string_view names = requested; !names.empty();) {
      const std::string_view name = names.substr(0, names.find(','));
      names.remove_prefix(std::min(names.size(), name.size() + 1));
      if (!isOneOf(name, displayDrivers) && !(unseenDriverAllowed && isOneOf(name, unseenDrivers))) {
        throw NoDisplayError("SDL_VIDEODRIVER=" + std::string(requested) + " shows no window");
      }
    }
    if (!videoStarts()) {
      throw NoDisplayError("SDL_VIDEODRIVER=" + std::string(requested) + ": " + SDL_GetError());
    }
    return;
  }
  // X11 and Wayland are tried only where a display of theirs is named: their
  // libraries complain on standard error where none is.
  std::optional<std::string> systemDisplayRefusal;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || !isOneOf(driver, displayDrivers)) continue;
    const char* variable = displayVariable(driver);
    if (variable != nullptr && !isSet(SDL_getenv(variable))) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (variable == nullptr) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
      systemDisplayRefusal = SDL_GetError();
    } else if (videoStarts()) {
      return;
    }
  }
  throw NoDisplayError(whyNoDisplay(systemDisplayRefusal));
}

void checkDisplay() {
  startDisplayVideo(false);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace torvelin::vga
