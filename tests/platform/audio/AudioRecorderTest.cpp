// The frame-clock recording: as many audio frames as the frames' time holds, in a WAV file
// whose header says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/AudioRecorder.h"

namespace {

namespace fs = std::filesystem;

uint32_t U32(const std::vector<char>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(AudioRecorderTest, EveryFrameRendersItsShareAndTheFileSaysHowMuch) {
  const fs::path path = fs::temp_directory_path() /
                        ("tintory-rec-" + std::to_string(std::random_device{}()) + ".wav");
  engine::Mixer mixer;
  engine::AudioRecorder recorder(mixer);
  std::string error;
  ASSERT_TRUE(recorder.Open(path.string(), error)) << error;
  int64_t fed = 0;
  recorder.sink = [&fed](const int16_t*, int frames) { fed += frames; };
  // 1/60 s does not divide 48000 evenly in floating point; 100 frames must still be 80000.
  for (int i = 0; i < 100; ++i) recorder.Advance(1.0f / 60.0f);
  recorder.Advance(0.0);  // a frame with no time adds nothing
  ASSERT_TRUE(recorder.Close(error)) << error;
  EXPECT_EQ(mixer.framesRendered(), 80000);
  EXPECT_EQ(fed, 80000);

  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove(path);
  ASSERT_EQ(bytes.size(), 44u + 80000u * 4u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(U32(bytes, 4), 36u + 80000u * 4u);
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(bytes, 24), 48000u);  // sample rate
  EXPECT_EQ(U32(bytes, 40), 80000u * 4u);
}

TEST(AudioRecorderTest, AFileThatCannotBeMadeIsNamed) {
  engine::Mixer mixer;
  engine::AudioRecorder recorder(mixer);
  std::string error;
  EXPECT_FALSE(recorder.Open("/nonexistent-dir/x.wav", error));
  EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos) << error;
}

}  // namespace
