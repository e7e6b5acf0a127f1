// The music as the game streams it against the whole loop `content sounds` writes: the same
// samples, across the loop's seam, and the same through the mixer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "content/audio/GameSounds.h"
#include "platform/audio/Mixer.h"

namespace {

using TintoryContent::Sound;

TEST(GameSoundsTest, TheStreamedMusicIsTheWholeLoopSampleForSample) {
  const auto whole = TintoryContent::SynthesiseSound(Sound::Music);
  const auto streamed = TintoryContent::MusicAsStream();
  ASSERT_TRUE(streamed->streamed());
  EXPECT_TRUE(streamed->samples.empty());
  EXPECT_EQ(streamed->frames(), whole->frames());
  EXPECT_EQ(streamed->sampleRate, whole->sampleRate);
  EXPECT_EQ(streamed->channels, 1);

  // Read in uneven blocks, over the seam into a second pass.
  auto stream = streamed->openStream();
  const int64_t n = whole->frames();
  const int64_t total = n + n / 5;
  std::vector<int16_t> got(static_cast<size_t>(total));
  const int blocks[] = {1, 127, 256, 1000, 3};
  for (int64_t at = 0, k = 0; at < total; ++k) {
    const int count = static_cast<int>(std::min<int64_t>(blocks[k % 5], total - at));
    stream->Read(got.data() + at, count);
    at += count;
  }
  int64_t differ = 0, first = -1;
  for (int64_t i = 0; i < total; ++i)
    if (got[static_cast<size_t>(i)] != whole->samples[static_cast<size_t>(i % n)]) {
      if (first < 0) first = i;
      ++differ;
    }
  EXPECT_EQ(differ, 0) << "the first at sample " << first;

  // Two streams are independent of each other.
  auto again = streamed->openStream();
  std::vector<int16_t> start(500);
  again->Read(start.data(), 500);
  EXPECT_TRUE(std::equal(start.begin(), start.end(), whole->samples.begin()));
}

TEST(GameSoundsTest, TheMixerPlaysTheStreamedMusicAsTheClipInMemory) {
  const auto whole = TintoryContent::SynthesiseSound(Sound::Music);
  const auto streamed = TintoryContent::MusicAsStream();
  // Past the loop's end, with the music switched off and on again on the way (it runs on
  // unheard), so both take the same path through the skip.
  const int frames = static_cast<int>(whole->seconds() * engine::Mixer::kSampleRate) + 48000;
  std::vector<std::vector<int16_t>> out;
  for (const auto& clip : {whole, streamed}) {
    engine::Mixer mixer;
    mixer.PlayMusic(clip, 1.0f, 0.5f);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    const int chunk = 1024;
    for (int at = 0, k = 0; at < frames; at += chunk, ++k) {
      if (k == 40) mixer.SetMusicEnabled(false);
      if (k == 90) mixer.SetMusicEnabled(true);
      mixer.Render(pcm.data() + static_cast<size_t>(at) * 2, std::min(chunk, frames - at));
    }
    out.push_back(std::move(pcm));
  }
  EXPECT_TRUE(out[0] == out[1]);
}

}  // namespace
