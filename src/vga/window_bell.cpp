#include "vga/window_bell.h"

#include <chrono>
#include <vector>

namespace torvelin::vga {
namespace {

constexpr int bellRate = 44100;
constexpr int bellHertz = 800;
constexpr std::chrono::milliseconds bellLength{180};
constexpr Sint16 bellAmplitude = 3000;

}  // namespace

// The audio is opened at the first bell: a run that never rings has no use
// for it, nor for the complaints of a sound system without a device.
void WindowBell::ring() {
  if (!audioTried_) {
    audioTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = bellRate;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 1024;
      audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
      if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
    }
  }
  if (audio_ == 0 || SDL_GetQueuedAudioSize(audio_) > 0) return;
  const int samples = static_cast<int>(bellRate * bellLength.count() / 1000);
  std::vector<Sint16> tone(static_cast<std::size_t>(samples));
  const int halfPeriod = bellRate / bellHertz / 2;
  for (int i = 0; i < samples; ++i) {
    tone[static_cast<std::size_t>(i)] = (i / halfPeriod) % 2 == 0 ? bellAmplitude : static_cast<Sint16>(-bellAmplitude);
  }
  SDL_QueueAudio(audio_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
}

void WindowBell::close() {
  audioTried_ = true;
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
}

}  // namespace torvelin::vga
