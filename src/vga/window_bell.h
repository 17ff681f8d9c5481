#pragma once
// The window's bell: a short square tone, as a PC speaker's, where there is
// audio; without it the bell is silent.

#include <SDL.h>

namespace torvelin::vga {

class WindowBell {
 public:
  WindowBell() = default;
  ~WindowBell() { close(); }
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;

  // Sounds the tone, unless it still sounds.
  void ring();
  // Closes the audio for good; the bell is silent from then on.
  void close();

 private:
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
};

}  // namespace torvelin::vga
