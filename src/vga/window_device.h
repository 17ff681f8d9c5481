#pragma once
// The console's device in a window of its own: the page drawn pixel for
// pixel at a whole multiple of its size, a blinking cursor at prompts, the
// bell as a short tone, and the DOS keys read from the window's keyboard.

#include <SDL.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "console/console_device.h"
#include "vga/page_frame.h"
#include "vga/page_raster.h"
#include "platform/stop_requests.h"
#include "platform/window_break_key.h"
#include "vga/window_bell.h"
#include "vga/window_display.h"
#include "vga/window_layout.h"

namespace torvelin::testing {
struct WindowDeviceProbe;
}

namespace torvelin::vga {

struct WindowOptions {
  // The window's size in points before the player changes it; none: twice
  // the page where the display has room, else the page's own size.
  int width = 0;
  int height = 0;
  // For the tests alone: SDL's drivers that show nothing and take no key
  // (dummy, offscreen) count as a display.
  bool unseenDriverAllowed = false;
};

class WindowDevice final : public ConsoleDevice {
 public:
  // `stopRequests`, where given, are the system's own (the interrupt and the
  // requests to end), merged with the window's. Throws WindowError when no
  // window can be had.
  WindowDevice(platform::StopRequestWatch* stopRequests, WindowOptions options = {});
  ~WindowDevice() override;
  WindowDevice(const WindowDevice&) = delete;
  WindowDevice& operator=(const WindowDevice&) = delete;

  bool hasKeyboard() const override { return true; }
  void show(const ScreenModel& screen, bool cursorVisible, bool ringBell) override;
  void invalidate() override { shown_ = std::monostate{}; }
  std::vector<KeyEvent> readKeys(std::optional<std::chrono::milliseconds> timeout) override;
  void discardKeys() override;
  platform::StopRequests takeStopRequests() override;
  void suspend() override;
  void close() override;
  // The window always has a keyboard, so a failure is read in it before the
  // window closes: nothing is left to write afterwards.
  void writeAfterClose(std::string_view) override {}

  // Shows a page already drawn, without a cursor, in place of the screen;
  // the next show of a screen draws that screen again.
  void showPage(const PagePixels& page);

  // Reads back what the window presented, for the tests and measurements.
  friend struct testing::WindowDeviceProbe;

 private:
  void present();
  void drawFrame();
  PagePlacement placement() const;
  void handle(const SDL_Event& event);
  void takeSystemRequests();
  bool breakKeyPressed();
  bool somethingToGive() const;
  bool cursorPhaseOn() const;

  platform::StopRequestWatch* systemRequests_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  WindowBell bell_;

  // What the window shows, kept once: nothing (before the first show and
  // after invalidate), a screen with its cursor, or a page drawn elsewhere.
  // page_ holds its pixels; framePixels_ keeps only its storage.
  struct PageDrawnElsewhere {};
  std::variant<std::monostate, ScreenModel, PageDrawnElsewhere> shown_;
  bool cursorVisible_ = false;
  PagePixels page_;
  std::vector<std::uint32_t> framePixels_;
  bool shownCursorOn_ = false;
  std::chrono::steady_clock::time_point cursorSince_{};

  std::deque<KeyEvent> keys_;
  KeyDecoder textDecoder_;
  bool dropNextText_ = false;
  // Ctrl+Break seen by its own key code, before SDL's event for it.
  std::optional<platform::WindowBreakKeyWatch> breakKey_;
  platform::StopRequests requests_{};
  bool closed_ = false;
};

}  // namespace torvelin::vga
