#pragma once
// The display the window is shown on: which of SDL's video drivers, and
// why there is none a player could see.

#include <stdexcept>

namespace torvelin::vga {

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No display a player could see the window on and type in.
class NoDisplayError : public WindowError {
 public:
  using WindowError::WindowError;
};

// Makes sure the window will have a display: X11, Wayland or Windows' own,
// the one the user named in SDL_VIDEODRIVER where that is one of them.
// Throws NoDisplayError with the reason where none can be had.
void checkDisplay();

// Starts SDL's video on such a display, or, for the tests alone
// (`unseenDriverAllowed`), on a driver that shows nothing and takes no key
// (dummy, offscreen) where the user named it. Throws NoDisplayError.
void startDisplayVideo(bool unseenDriverAllowed);

}  // namespace torvelin::vga
