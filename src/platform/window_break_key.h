#pragma once
// Ctrl+Break in the program's window. Windows gives the key a code of its
// own, seen only among the window's messages: the window's toolkit then
// names the key after another (ScrollLock on Windows, NumLock under Wine).
// Elsewhere Ctrl+Break is Pause with Ctrl, and there is nothing to watch.
// The browser's page has no window of this kind, and no watch.

namespace torvelin::platform {

class WindowBreakKeyWatch {
 public:
  // Watches the messages of the calling thread's windows until it is
  // destroyed; one watch at a time. Throws SystemError when the system
  // refuses the watch.
  WindowBreakKeyWatch();
  ~WindowBreakKeyWatch();
  WindowBreakKeyWatch(const WindowBreakKeyWatch&) = delete;
  WindowBreakKeyWatch& operator=(const WindowBreakKeyWatch&) = delete;

  // Whether Ctrl+Break has a code of its own here; where it has, Pause with
  // Ctrl is another key.
  static bool breakKeyHasItsOwnCode();

  // Whether Ctrl+Break was pressed since the last call; a key held down
  // counts once.
  bool takePress();
};

}  // namespace torvelin::platform
