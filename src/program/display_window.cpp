// torvelin-vga's display: the page in a window of its own.

#include <string>

#include "command_line/build_features.h"
#include "program/display.h"
#include "console/plain_console.h"
#include "console/screen_console.h"
#include "platform/system_error.h"
#include "vga/window_device.h"

namespace torvelin {
namespace {

platform::StopRequestWatch* systemRequests(platform::Platform& system) {
  try {
    return &system.watchStopRequests();
  } catch (const platform::SystemError&) {
    // No watch to be had: the system's requests keep their usual effect.
    return nullptr;
  }
}

}  // namespace

// The window's own keys, as the game's machine has them (see window_keys.cpp):
// no suspend, and the printer echo and Break on their own keys.
const ProgramIdentity& programIdentity() {
  static const std::string keys =
      std::string("  Enter             answer a prompt; Backspace, Del, Ins, Left, Right,\n"
                  "                    Ctrl+Left, Ctrl+Right, Home, End, Ctrl+End, Esc and Tab\n"
                  "                    edit the answer\n"
                  "  Ctrl+C            at a prompt: stop the run with *Break*\n"
                  "  Ctrl+Pause        stop the run with *Break* at the next step (Ctrl+Break)\n"
                  "  Pause             pause until the next key (Ctrl+NumLock too)\n"
                  "  Ctrl+PrtSc        echo the screen text to the ") +
      (buildForWindows ? "default printer" : "print spooler") +
      " on or off\n"
      "  Alt+letter        ring the bell; nothing is typed\n"
      "  F11               switch between the window and the full screen\n";
  static const ProgramIdentity torvelinVga{
      "torvelin-vga",
      "best lap speeds and the track records as the 640x480 VGA page in a window,\n"
      "one section a page with an Enter prompt after each, and appends the same\n"
      "report, dated, to torvelin.txt in that directory, creating it when absent.\n",
      keys};
  return torvelinVga;
}

// A window no player can see could never be given a key: the run would wait
// for ever.
void claimDisplay() {
  try {
    vga::checkDisplay();
  } catch (const vga::NoDisplayError& refusal) {
    throw DisplayRefused(std::string("no display to open a window on (") + refusal.what() +
                         "); run torvelin in a terminal instead");
  }
}

PageSink* pagesKeptByDisplay() { return nullptr; }

std::unique_ptr<Console> openConsole(platform::Platform& system, PageSink* pages) {
  try {
    auto window = std::make_unique<vga::WindowDevice>(systemRequests(system));
    return std::make_unique<ScreenConsole>(std::move(window), system.streams(), system.openPrinter(), pages);
  } catch (const vga::WindowError& refusal) {
    // No display to be had: said here, and the run fails at its first screen
    // step as it does without a display.
    system.streams().writeErrorLine(std::string(programIdentity().name) + ": " + refusal.what());
    return std::make_unique<PlainConsole>(system.streams(), PlainConsole::Display::Unavailable, nullptr, pages);
  }
}

}  // namespace torvelin
