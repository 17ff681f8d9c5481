#include "platform/window_break_key.h"

namespace torvelin::platform {

// Ctrl+Break reaches the window as Pause with Ctrl: nothing to watch.
WindowBreakKeyWatch::WindowBreakKeyWatch() = default;
WindowBreakKeyWatch::~WindowBreakKeyWatch() = default;

bool WindowBreakKeyWatch::breakKeyHasItsOwnCode() { return false; }

bool WindowBreakKeyWatch::takePress() { return false; }

}  // namespace torvelin::platform
