// AudioClip: sampled sound in memory, 16-bit PCM (full scale 32767 = 1.0), mono or interleaved
// stereo, at its own sample rate (the mixer resamples and mixes in floats). Shared between
// voices; never changed once playing. 16 bits are what the device plays anyway, at half the
// memory of floats. A long clip (a minute of music) can instead be made as it plays: a stream
// per voice hands the mixer its frames in order, a few hundred at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The frames of a streamed clip, from its first on. A looping clip's stream runs on from its last
// frame into its first, as the clip would sound looped. Called under the mixer's lock, on the
// thread that renders: it must keep well within a device buffer's time.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // The next `frames` frames, interleaved as the clip's channels.
  virtual void Read(int16_t* out, int frames) = 0;
};

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved when stereo; empty for a streamed clip
  static constexpr float kFullScale = 32767.0f;

  // Set for a clip made as it plays: every voice opens a stream of its own at the first frame.
  // `streamFrames` is then the clip's length (one pass of a loop).
  std::function<std::unique_ptr<AudioStream>()> openStream;
  int64_t streamFrames = 0;
  bool streamed() const { return static_cast<bool>(openStream); }

  // Takes float PCM in -1..1 (clamped there), rounded to the nearest 16-bit step.
  void SetSamples(const std::vector<float>& pcm) {
    samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
      samples[i] = static_cast<int16_t>(std::lrint(std::clamp(pcm[i], -1.0f, 1.0f) * kFullScale));
  }

  // A looping clip is made to join its end to its start without a seam.
  int64_t frames() const {
    if (streamed()) return streamFrames;
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

}  // namespace engine
