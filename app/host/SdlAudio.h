// SdlAudio: the sound device, through SDL's own audio (no SDL_mixer: the game mixes itself, and
// SDL's device is all the browser build needs too). Either SDL's audio thread pulls the mixer,
// or, while a recording runs on the frame clock, the frames rendered for it are queued.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace engine {
class Mixer;
}

namespace TintoryApp {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The default output, pulled by `mixer` from SDL's audio thread. False with the reason.
  bool OpenPulled(engine::Mixer& mixer, std::string& error);
  // The default output, fed by Queue.
  bool OpenQueued(std::string& error);
  // Plays `frames` interleaved stereo frames after those queued before; drops them when the
  // game runs far ahead of the device (an unpaced run), so the queue stays short.
  void Queue(const int16_t* samples, int frames);

 private:
  bool Open(engine::Mixer* mixer, std::string& error);
  static void Pull(void* user, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  engine::Mixer* mixer_ = nullptr;
};

}  // namespace TintoryApp
