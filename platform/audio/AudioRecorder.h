// AudioRecorder: pulls the mixer from the game's frame clock instead of a device, and writes
// what it rendered to a WAV file: each frame renders as many audio frames as the frame's time
// holds (kept exact over the run), so a run with a fixed seed and frame time gives the same
// bytes each time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"

namespace engine {

class AudioRecorder {
 public:
  explicit AudioRecorder(Mixer& mixer) : mixer_(mixer) {}
  bool Open(const std::string& path, std::string& error);
  // Renders the audio of `seconds` more of the run; `sink` (a device queue) also gets it.
  void Advance(double seconds);
  bool Close(std::string& error);
  std::function<void(const int16_t*, int)> sink;

 private:
  Mixer& mixer_;
  WavWriter wav_;
  double seconds_ = 0.0;
  int64_t frames_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace engine
