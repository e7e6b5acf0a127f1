// AudioClip: sampled sound in memory, 16-bit PCM (full scale 32767 = 1.0), mono or interleaved
// stereo, at its own sample rate (the mixer resamples and mixes in floats). Shared between
// voices; never changed once playing. 16 bits are what the device plays anyway, at half the
// memory of floats.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved when stereo
  static constexpr float kFullScale = 32767.0f;

  // Takes float PCM in -1..1 (clamped there), rounded to the nearest 16-bit step.
  void SetSamples(const std::vector<float>& pcm) {
    samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
      samples[i] = static_cast<int16_t>(std::lrint(std::clamp(pcm[i], -1.0f, 1.0f) * kFullScale));
  }

  // A looping clip is made to join its end to its start without a seam.
  int64_t frames() const {
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

}  // namespace engine
