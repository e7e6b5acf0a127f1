/*
 * Turns game time into a count of audio frames, renders them from the mixer in chunks, and hands
 * each chunk to the file and the sink.
 */
#include "platform/audio/AudioRecorder.h"

#include <cmath>

namespace engine {

bool AudioRecorder::Open(const std::string& path, std::string& error) {
  return wav_.Open(path, Mixer::kSampleRate, Mixer::kOutputChannels, error);
}

void AudioRecorder::Advance(double seconds) {
  if (seconds <= 0.0) return;
  seconds_ += seconds;
  // Rounding the running total keeps errors from adding up: steps of 1/144 s give 333, 334 and 333
  // frames, exactly 1000 after three.
  const int64_t due = std::llround(seconds_ * Mixer::kSampleRate);
  int64_t left = due - frames_;
  constexpr int kChunk = 1024;
  buffer_.resize(static_cast<size_t>(kChunk) * Mixer::kOutputChannels);
  while (left > 0) {
    const int n = static_cast<int>(left < kChunk ? left : kChunk);
    mixer_.Render(buffer_.data(), n);
    wav_.Write(buffer_.data(), n);
    if (sink) sink(buffer_.data(), n);
    left -= n;
    frames_ += n;
  }
}

bool AudioRecorder::Close(std::string& error) {
  return wav_.Close(error);
}

}  // namespace engine
