// WavFile: writes 16-bit PCM WAV files as they grow; the header's sizes are filled in at Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False with a message when the file cannot be made.
  bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
  void Write(const int16_t* interleaved, int64_t frames);
  bool Close(std::string& error);  // false when something could not be written
  int64_t frames() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  int sampleRate_ = 0, channels_ = 0;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine
