#pragma once
// The window's keyboard as the DOS keyboard: which key press is which key of
// the console, and which the window keeps for itself.

#include <SDL.h>

#include <optional>

#include "screen/key_decoder.h"

namespace torvelin::vga {

enum class WindowKeyAction {
  None,              // a key that does nothing by itself: Shift, a letter (its text follows)
  ConsoleKey,        // `key` goes to the console
  Break,             // Ctrl+Break: a stop request, as the interrupt is
  ToggleFullscreen,  // F11
};

struct WindowKeyPress {
  WindowKeyAction action = WindowKeyAction::None;
  KeyEvent key{Key::Unassigned};
  // Alt with a letter: the text the system makes of it is not typed.
  bool dropsItsText = false;
};

// How the system tells Ctrl+Break. X11 sends the Pause key with Ctrl.
// Windows gives it a key code of its own, which the platform's watch sees
// (platform/window_break_key.h) before SDL names it after another key, and
// makes Pause of Ctrl+NumLock.
enum class SystemBreakKey { pauseWithCtrl, ownCode };

WindowKeyPress translateKeyPress(SDL_Keycode key, Uint16 modifiers, bool repeated,
                                 SystemBreakKey breakKey = SystemBreakKey::pauseWithCtrl);

}  // namespace torvelin::vga
