#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "screen/palette.h"
#include "support/expect_throws.h"
#include "support/window_device_probe.h"
#include "vga/window_device.h"
#include "vga/window_keys.h"
#include "vga/window_layout.h"

namespace torvelin {
namespace {

using testing::WindowDeviceProbe;
using vga::WindowKeyAction;

TEST(PlacePage, TheLargestWholeMultipleCentredInBlack) {
  struct Case {
    int width, height;
    vga::PagePlacement expected;
  } cases[] = {
      {640, 480, {1, 0, 0, 640, 480}},      {1280, 960, {2, 0, 0, 1280, 960}},
      {1281, 961, {2, 0, 0, 1280, 960}},    {1920, 1080, {2, 320, 60, 1280, 960}},
      {2560, 1440, {3, 320, 0, 1920, 1440}}, {1279, 2000, {1, 319, 760, 640, 480}},
      {500, 300, {1, 0, 0, 640, 480}},  // smaller than the page: its top left shows
  };
  for (const Case& c : cases) {
    const vga::PagePlacement p = vga::placePage(c.width, c.height);
    EXPECT_EQ(c.expected.scale, p.scale) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.left, p.left) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.top, p.top) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.width, p.width) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.height, p.height) << c.width << "x" << c.height;
  }
}

TEST(WindowKeys, TheDosKeysAndTheWindowsOwn) {
  struct Case {
    const char* what;
    SDL_Keycode key;
    Uint16 modifiers;
    bool repeated;
    WindowKeyAction action;
    KeyEvent key_{Key::Unassigned};
    bool dropsText = false;
  } cases[] = {
      {"Pause pauses", SDLK_PAUSE, 0, false, WindowKeyAction::ConsoleKey, {Key::Pause}},
      {"Ctrl+Pause is Break", SDLK_PAUSE, KMOD_LCTRL, false, WindowKeyAction::Break},
      {"Ctrl+NumLock pauses", SDLK_NUMLOCKCLEAR, KMOD_RCTRL, false, WindowKeyAction::ConsoleKey, {Key::Pause}},
      {"NumLock alone does nothing", SDLK_NUMLOCKCLEAR, 0, false, WindowKeyAction::None},
      {"a held pause key pauses once", SDLK_PAUSE, 0, true, WindowKeyAction::None},
      {"Ctrl+PrtSc switches echo", SDLK_PRINTSCREEN, KMOD_LCTRL, false, WindowKeyAction::ConsoleKey,
       {Key::PrinterEcho}},
      {"PrtSc alone does nothing", SDLK_PRINTSCREEN, 0, false, WindowKeyAction::None},
      {"Ctrl+C", SDLK_c, KMOD_LCTRL, false, WindowKeyAction::ConsoleKey, {Key::CtrlC}},
      {"Alt+x rings and drops its text", SDLK_x, KMOD_LALT, false, WindowKeyAction::ConsoleKey, {Key::Unassigned},
       true},
      {"AltGr+q types its character", SDLK_q, KMOD_RALT | KMOD_MODE, false, WindowKeyAction::None},
      {"a letter comes as text", SDLK_a, KMOD_LSHIFT, false, WindowKeyAction::None},
      {"F1 is ignored", SDLK_F1, 0, false, WindowKeyAction::ConsoleKey, {Key::Function, 1}},
      {"F12 is ignored", SDLK_F12, 0, false, WindowKeyAction::ConsoleKey, {Key::Function, 12}},
      {"F11 toggles fullscreen", SDLK_F11, 0, false, WindowKeyAction::ToggleFullscreen},
      {"Enter", SDLK_RETURN, 0, false, WindowKeyAction::ConsoleKey, {Key::Enter}},
      {"keypad Enter", SDLK_KP_ENTER, 0, false, WindowKeyAction::ConsoleKey, {Key::Enter}},
      {"Backspace repeats", SDLK_BACKSPACE, 0, true, WindowKeyAction::ConsoleKey, {Key::Backspace}},
      {"Del", SDLK_DELETE, 0, false, WindowKeyAction::ConsoleKey, {Key::Delete}},
      {"Ins", SDLK_INSERT, 0, false, WindowKeyAction::ConsoleKey, {Key::Insert}},
      {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, false, WindowKeyAction::ConsoleKey, {Key::CtrlLeft}},
      {"Right", SDLK_RIGHT, 0, false, WindowKeyAction::ConsoleKey, {Key::Right}},
      {"Home", SDLK_HOME, 0, false, WindowKeyAction::ConsoleKey, {Key::Home}},
      {"Ctrl+End", SDLK_END, KMOD_LCTRL, false, WindowKeyAction::ConsoleKey, {Key::CtrlEnd}},
      {"Esc", SDLK_ESCAPE, 0, false, WindowKeyAction::ConsoleKey, {Key::Escape}},
      {"Tab", SDLK_TAB, 0, false, WindowKeyAction::ConsoleKey, {Key::Tab}},
      {"Up rings", SDLK_UP, 0, false, WindowKeyAction::ConsoleKey, {Key::Up}},
      {"Page Down", SDLK_PAGEDOWN, 0, false, WindowKeyAction::ConsoleKey, {Key::PageDown}},
      {"Ctrl+S has no function", SDLK_s, KMOD_LCTRL, false, WindowKeyAction::ConsoleKey, {Key::Unassigned}},
  };
  for (const Case& c : cases) {
    const vga::WindowKeyPress press = vga::translateKeyPress(c.key, c.modifiers, c.repeated);
    EXPECT_EQ(c.action, press.action) << c.what;
    if (c.action == WindowKeyAction::ConsoleKey) {
      EXPECT_EQ(c.key_, press.key) << c.what;
    }
    EXPECT_EQ(c.dropsText, press.dropsItsText) << c.what;
  }
}

// Where Ctrl+Break has a key code of its own, the Pause key with Ctrl is
// Ctrl+NumLock, which pauses; everything else is as before.
TEST(WindowKeys, WhereBreakHasItsOwnCodePauseWithCtrlPauses) {
  using vga::SystemBreakKey;
  for (const Uint16 ctrl : {Uint16{KMOD_LCTRL}, Uint16{KMOD_RCTRL}}) {
    const vga::WindowKeyPress press = vga::translateKeyPress(SDLK_PAUSE, ctrl, false, SystemBreakKey::ownCode);
    EXPECT_EQ(WindowKeyAction::ConsoleKey, press.action);
    EXPECT_EQ(KeyEvent{Key::Pause}, press.key);
  }
  EXPECT_EQ(WindowKeyAction::None, vga::translateKeyPress(SDLK_PAUSE, KMOD_LCTRL, true, SystemBreakKey::ownCode).action);
  EXPECT_EQ(KeyEvent{Key::PrinterEcho},
            vga::translateKeyPress(SDLK_PRINTSCREEN, KMOD_LCTRL, false, SystemBreakKey::ownCode).key);
}

// The window under SDL's dummy video driver, read back pixel for pixel.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  static ScreenModel sampleScreen() {
    ScreenModel screen;
    for (int colour = 1; colour <= 15; ++colour) {
      screen.setColour(colour);
      screen.write("\xDB\xC5 Colour ");
      screen.write(std::to_string(colour));
      screen.lineEnd();
    }
    screen.setColour(15);
    screen.write("Press <enter> to continue...");
    return screen;
  }

  static std::uint32_t rgbOf(std::uint8_t index) {
    const PaletteColour& c = displayPalette[index];
    return (std::uint32_t{eightBitIntensity(c.red)} << 16) | (std::uint32_t{eightBitIntensity(c.green)} << 8) |
           eightBitIntensity(c.blue);
  }
};

// A driver that shows nothing is no display for a run: no key could reach
// it. Only the tests may take one.
TEST_F(WindowTest, ADriverThatShowsNothingIsRefusedOutsideTheTests) {
  for (const char* driver : {"dummy", "offscreen", "x11,dummy"}) {
    SDL_setenv("SDL_VIDEODRIVER", driver, 1);
    const std::string refusal = std::string("SDL_VIDEODRIVER=") + driver + " shows no window";
    EXPECT_TRUE(testing::throwsWithMessage<vga::NoDisplayError>([] { vga::checkDisplay(); }, refusal))
        << driver << " taken for a display";
    EXPECT_TRUE(testing::throwsWithMessage<vga::NoDisplayError>(
        [] { vga::WindowDevice window(nullptr, {640, 480}); }, refusal))
        << driver << " taken for a window";
  }
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_NO_THROW(vga::WindowDevice(nullptr, {640, 480, true}));
}

TEST_F(WindowTest, ShowsThePageAtEveryWindowSizeWithSharpPixelsAndBlackAround) {
  const ScreenModel screen = sampleScreen();
  const PagePixels page = rasterisePage(screen);
  for (const auto& [width, height] : {std::pair{640, 480}, {1280, 960}, {1281, 961}, {1920, 1080}}) {
    vga::WindowDevice window(nullptr, {width, height, true});
    window.show(screen, false, false);
    int readWidth = 0;
    int readHeight = 0;
    const std::vector<std::uint32_t> pixels = WindowDeviceProbe::presentedPixels(window, readWidth, readHeight);
    ASSERT_EQ(width, readWidth);
    ASSERT_EQ(height, readHeight);
    const vga::PagePlacement place = WindowDeviceProbe::placement(window);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inPage = x >= place.left && x < place.left + place.width && y >= place.top &&
                            y < place.top + place.height;
        const std::uint32_t expected =
            inPage ? rgbOf(page.at((x - place.left) / place.scale, (y - place.top) / place.scale)) : 0u;
        if (pixels[static_cast<std::size_t>(y * width + x)] != expected && ++wrong <= 3) {
          ADD_FAILURE() << width << "x" << height << " pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(0, wrong) << width << "x" << height;
  }
}

TEST_F(WindowTest, ACursorShowsAtPromptsOnly) {
  const ScreenModel screen = sampleScreen();  // the cursor stands after the prompt
  vga::WindowDevice window(nullptr, {640, 480, true});
  const int cursorX = (screen.column() - 1) * 8;
  const int cursorY = (screen.row() - 1) * 16;
  auto cellLines = [&](bool cursorVisible) {
    window.show(screen, cursorVisible, false);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = WindowDeviceProbe::presentedPixels(window, width, height);
    std::vector<bool> lit;
    for (int line = 0; line < 16; ++line) lit.push_back(pixels[static_cast<std::size_t>((cursorY + line) * width + cursorX)] != 0);
    return lit;
  };
  std::vector<bool> underline(16, false);
  underline[13] = underline[14] = true;
  EXPECT_EQ(underline, cellLines(true)) << "shown at once, as a thin line near the cell's foot";
  EXPECT_EQ(std::vector<bool>(16, false), cellLines(false));
}

TEST_F(WindowTest, TakesTextAndKeysAsTheConsolesKeysAndTheCloseAsARequestToEnd) {
  vga::WindowDevice window(nullptr, {640, 480, true});
  auto push = [](SDL_Event event) { ASSERT_EQ(1, SDL_PushEvent(&event)); };
  auto keyDown = [&](SDL_Keycode key, Uint16 modifiers) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    push(event);
  };
  auto text = [&](const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    push(event);
  };
  text("a\xC3\xA9");  // a, e acute: code page 437 byte 0x82
  keyDown(SDLK_x, KMOD_LALT);
  text("x");  // dropped: Alt+x only rings the bell
  keyDown(SDLK_RETURN, 0);
  EXPECT_EQ((std::vector<KeyEvent>{{Key::Character, 'a'}, {Key::Character, 0x82}, {Key::Unassigned}, {Key::Enter}}),
            window.readKeys(std::chrono::milliseconds(0)));

  keyDown(SDLK_PAUSE, KMOD_LCTRL);
#ifdef _WIN32
  // Ctrl+Break comes by its own key code, which only a real window gets (the
  // window test under Wine); Pause with Ctrl is Windows' Ctrl+NumLock.
  EXPECT_EQ(std::vector<KeyEvent>{{Key::Pause}}, window.readKeys(std::nullopt));
#else
  EXPECT_TRUE(window.readKeys(std::nullopt).empty()) << "Break is a request, not a key";
  EXPECT_TRUE(window.takeStopRequests().breakRequested);
#endif

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  window.readKeys(std::nullopt);  // returns: the close is a request
  const platform::StopRequests requests = window.takeStopRequests();
  ASSERT_TRUE(requests.termination);
  EXPECT_EQ(platform::TerminationRequest::Cause::terminate, requests.termination->cause());
}

}  // namespace
}  // namespace torvelin
