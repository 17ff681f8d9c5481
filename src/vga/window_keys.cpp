#include "vga/window_keys.h"

namespace torvelin::vga {
namespace {

WindowKeyPress consoleKey(Key key, std::uint8_t code = 0) { return {WindowKeyAction::ConsoleKey, {key, code}}; }

bool isLetter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

}  // namespace

WindowKeyPress translateKeyPress(SDL_Keycode key, Uint16 modifiers, bool repeated, SystemBreakKey breakKey) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // AltGr types characters on many layouts; only Alt itself is the DOS Alt.
  const bool alt = (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_MODE) == 0;
  switch (key) {
    case SDLK_PAUSE:
      if (repeated) return {};
      return ctrl && breakKey == SystemBreakKey::pauseWithCtrl ? WindowKeyPress{WindowKeyAction::Break}
                                                               : consoleKey(Key::Pause);
    case SDLK_NUMLOCKCLEAR:
      return ctrl && !repeated ? consoleKey(Key::Pause) : WindowKeyPress{};
    case SDLK_PRINTSCREEN:
    case SDLK_SYSREQ:
      return ctrl && !repeated ? consoleKey(Key::PrinterEcho) : WindowKeyPress{};
    case SDLK_F11:
      return repeated ? WindowKeyPress{} : WindowKeyPress{WindowKeyAction::ToggleFullscreen};
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return consoleKey(Key::Enter);
    case SDLK_BACKSPACE: return consoleKey(Key::Backspace);
    case SDLK_DELETE: return consoleKey(Key::Delete);
    case SDLK_INSERT: return consoleKey(Key::Insert);
    case SDLK_LEFT: return consoleKey(ctrl ? Key::CtrlLeft : Key::Left);
    case SDLK_RIGHT: return consoleKey(ctrl ? Key::CtrlRight : Key::Right);
    case SDLK_UP: return consoleKey(Key::Up);
    case SDLK_DOWN: return consoleKey(Key::Down);
    case SDLK_HOME: return consoleKey(ctrl ? Key::Unassigned : Key::Home);
    case SDLK_END: return consoleKey(ctrl ? Key::CtrlEnd : Key::End);
    case SDLK_ESCAPE: return consoleKey(Key::Escape);
    case SDLK_TAB: return consoleKey((modifiers & KMOD_SHIFT) != 0 ? Key::Unassigned : Key::Tab);
    case SDLK_PAGEUP: return consoleKey(Key::PageUp);
    case SDLK_PAGEDOWN: return consoleKey(Key::PageDown);
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return consoleKey(Key::Function, static_cast<std::uint8_t>(key - SDLK_F1 + 1));
  if (ctrl && key == SDLK_c) return consoleKey(Key::CtrlC);
  if (alt && isLetter(key)) {
    WindowKeyPress press = consoleKey(Key::Unassigned);
    press.dropsItsText = true;
    return press;
  }
  // Other Ctrl combinations have no function; plain characters arrive as text.
  if (ctrl && key >= SDLK_SPACE && key <= SDLK_z) return consoleKey(Key::Unassigned);
  return {};
}

}  // namespace torvelin::vga
