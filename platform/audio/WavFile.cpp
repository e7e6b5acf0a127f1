/*
 * Writes a WAV file whose length is not known until the end. Open puts down a header with a data
 * size of zero, Write appends samples behind it, and Close goes back to overwrite the header with
 * the real sizes. A failed write is remembered and reported by Close.
 */
#include "platform/audio/WavFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
std::vector<uint8_t> Header(int rate, int channels, uint32_t dataBytes) {
  std::vector<uint8_t> h(44, 0);
  std::memcpy(h.data(), "RIFF", 4);
  // Counts everything after the first 8 bytes: the other 36 of the header plus the samples.
  Put32(&h[4], 36 + dataBytes);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 16);
  Put16(&h[20], 1);  // PCM
  Put16(&h[22], static_cast<uint16_t>(channels));
  Put32(&h[24], static_cast<uint32_t>(rate));
  Put32(&h[28], static_cast<uint32_t>(rate * channels * 2));
  Put16(&h[32], static_cast<uint16_t>(channels * 2));
  Put16(&h[34], 16);
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataBytes);
  return h;
}
}  // namespace

// A failure found here is lost, so a caller who wants to know must call Close first.
WavWriter::~WavWriter() {
  std::string ignored;
  Close(ignored);
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write the sound recording " + path + ": " + std::strerror(errno);
    return false;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  const std::vector<uint8_t> h = Header(sampleRate, channels, 0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return true;
}

void WavWriter::Write(const int16_t* data, int64_t frames) {
  if (!file_ || frames <= 0) return;
  // WAV is little-endian, as every platform the game runs on.
  const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  failed_ = failed_ || std::fwrite(data, sizeof(int16_t), n, file_) != n;
  frames_ += frames;
}

bool WavWriter::Close(std::string& error) {
  if (!file_) return true;
  const uint64_t bytes = static_cast<uint64_t>(frames_) * static_cast<uint64_t>(channels_) * 2;
  // The cap leaves room for the 36 that Header adds, so the size still fits in 32 bits.
  const std::vector<uint8_t> h = Header(
      sampleRate_, channels_, static_cast<uint32_t>(bytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : bytes));
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(h.data(), 1, h.size(), file_) == h.size();
  // fclose stands first so that the file is closed even after an earlier failure; it also flushes,
  // so its result counts.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) error = "the sound recording " + path_ + " could not be written completely";
  return ok;
}

}  // namespace engine
