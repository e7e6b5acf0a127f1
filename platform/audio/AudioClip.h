// AudioClip: sampled sound in memory, float PCM in -1..1, mono or interleaved stereo, at its own
// sample rate (the mixer resamples). Shared between voices; never changed once playing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;            // 1 or 2
  std::vector<float> samples;  // interleaved when stereo
  // A looping clip is made to join its end to its start without a seam.
  int64_t frames() const {
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

}  // namespace engine
