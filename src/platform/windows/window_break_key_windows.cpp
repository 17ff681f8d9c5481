#include <windows.h>

#include "error_windows.h"
#include "platform/window_break_key.h"

namespace torvelin::platform {
namespace {

// The system calls the hook with no data of its own: there is one watch at
// a time, and these are its.
HHOOK hook = nullptr;
bool breakKeyPressed = false;

// Sees each message a window of the thread takes from its queue, before the
// window's toolkit handles it; a message only looked at is seen again when
// it is taken.
LRESULT CALLBACK seeMessage(int code, WPARAM removal, LPARAM message) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    const MSG& seen = *reinterpret_cast<const MSG*>(message);
    constexpr LPARAM keyWasDown = LPARAM{1} << 30;  // the key repeats
    if (seen.message == WM_KEYDOWN && seen.wParam == VK_CANCEL && (seen.lParam & keyWasDown) == 0) {
      breakKeyPressed = true;
    }
  }
  return ::CallNextHookEx(nullptr, code, removal, message);
}

}  // namespace

WindowBreakKeyWatch::WindowBreakKeyWatch() {
  breakKeyPressed = false;
  hook = ::SetWindowsHookExW(WH_GETMESSAGE, seeMessage, nullptr, ::GetCurrentThreadId());
  if (hook == nullptr) failWithLastError("SetWindowsHookExW");
}

WindowBreakKeyWatch::~WindowBreakKeyWatch() {
  ::UnhookWindowsHookEx(hook);
  hook = nullptr;
}

bool WindowBreakKeyWatch::breakKeyHasItsOwnCode() { return true; }

bool WindowBreakKeyWatch::takePress() {
  const bool pressed = breakKeyPressed;
  breakKeyPressed = false;
  return pressed;
}

}  // namespace torvelin::platform
