// The mixer's output, rendered into memory: what a player would hear from each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

using engine::Mixer;
using engine::PlayOptions;

constexpr int kRate = Mixer::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<engine::AudioClip> Sine(double freq, double seconds, float amplitude = 1.0f) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = kRate;
  const int n = static_cast<int>(seconds * kRate);
  std::vector<float> pcm;
  for (int i = 0; i < n; ++i)
    pcm.push_back(amplitude * static_cast<float>(std::sin(2 * kPi * freq * i / kRate)));
  clip->SetSamples(pcm);
  return clip;
}

std::shared_ptr<engine::AudioClip> Silence(double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->samples.assign(static_cast<size_t>(seconds * kRate), 0);
  return clip;
}

// `frames` frames of the mixer's output, the left channel.
std::vector<float> Left(Mixer& mixer, int frames) {
  std::vector<float> stereo(static_cast<size_t>(frames) * 2);
  mixer.Render(stereo.data(), frames);
  std::vector<float> left(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    left[static_cast<size_t>(i)] = stereo[2 * static_cast<size_t>(i)];
  return left;
}

double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Rising zero crossings per second.
double Frequency(const std::vector<float>& s, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
  return crossings * static_cast<double>(kRate) / static_cast<double>(to - from);
}

float LargestStep(const std::vector<float>& s) {
  float step = 0.0f;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
  return step;
}

TEST(MixerTest, AClipIsHeardAtItsVolumeAndPitch) {
  const struct {
    float volume, pitch;
  } cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {0.25f, 2.0f}, {1.0f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", pitch " << c.pitch);
    Mixer mixer;
    PlayOptions o;
    o.volume = c.volume;
    o.pitch = c.pitch;
    mixer.Play(Sine(1000.0, 1.0), o);
    const std::vector<float> out = Left(mixer, kRate * 2);
    // Heard for the clip's length over the pitch, at the sine's RMS times the volume.
    const size_t heard = static_cast<size_t>(kRate / c.pitch);
    EXPECT_NEAR(Rms(out, 1000, heard - 1000), c.volume / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(Frequency(out, 1000, heard - 1000), 1000.0 * c.pitch, 5.0 * c.pitch);
    EXPECT_EQ(Rms(out, heard + 2), 0.0) << "heard past its end";
  }
}

TEST(MixerTest, ALoopGoesOnAndAOneShotEnds) {
  Mixer mixer;
  PlayOptions loop;
  loop.loop = true;
  const engine::VoiceId looping = mixer.Play(Sine(480.0, 0.1), loop);  // whole periods: no seam
  const engine::VoiceId once = mixer.Play(Sine(480.0, 0.1));
  const std::vector<float> out = Left(mixer, kRate);
  EXPECT_TRUE(mixer.IsPlaying(looping));
  EXPECT_FALSE(mixer.IsPlaying(once));
  // After the one-shot ended, only the loop is heard, at its own level, seamless.
  EXPECT_NEAR(Rms(out, kRate / 5), 1.0 / std::sqrt(2.0), 0.01);
  EXPECT_LT(LargestStep(std::vector<float>(out.begin() + kRate / 5, out.end())), 0.07f);
}

TEST(MixerTest, AStoppedVoiceFadesOutWithoutAClick) {
  // A full-scale 440 Hz sine moves at most 2 pi 440 / 48000 = 0.058 per sample: a stop must
  // not jump more than that, even stopped at its peak.
  Mixer mixer;
  PlayOptions loop;
  loop.loop = true;
  const engine::VoiceId voice = mixer.Play(Sine(440.0, 1.0), loop);
  std::vector<float> out = Left(mixer, 27);  // a quarter period in: the peak
  mixer.Stop(voice);
  const std::vector<float> after = Left(mixer, 2000);
  out.insert(out.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(out), 0.06f);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_EQ(Rms(after, static_cast<size_t>(Mixer::kClickFreeSeconds * kRate) + 2), 0.0);
  EXPECT_EQ(mixer.playingCount(), 0);
}

TEST(MixerTest, ChannelsAreLimitedAndTheHigherPriorityKeepsOne) {
  Mixer mixer(4);
  PlayOptions drop, win;
  drop.loop = win.loop = true;
  win.priority = 5;
  std::vector<engine::VoiceId> drops;
  for (int i = 0; i < 4; ++i) drops.push_back(mixer.Play(Sine(300.0, 0.5), drop));
  EXPECT_EQ(mixer.playingCount(), 4);
  // A fifth drop takes the oldest drop's channel.
  const engine::VoiceId fifth = mixer.Play(Sine(300.0, 0.5), drop);
  EXPECT_NE(fifth, 0u);
  EXPECT_FALSE(mixer.IsPlaying(drops[0]));
  EXPECT_EQ(mixer.playingCount(), 4);
  // The win takes a drop's channel; a burst of drops then never takes the win's.
  const engine::VoiceId winVoice = mixer.Play(Sine(600.0, 0.5), win);
  ASSERT_NE(winVoice, 0u);
  for (int i = 0; i < 20; ++i) mixer.Play(Sine(300.0, 0.5), drop);
  EXPECT_TRUE(mixer.IsPlaying(winVoice));
  EXPECT_EQ(mixer.playingCount(), 4);
  // With every channel held by higher priorities, a drop is refused.
  for (int i = 0; i < 3; ++i) mixer.Play(Sine(600.0, 0.5), win);
  EXPECT_EQ(mixer.Play(Sine(300.0, 0.5), drop), 0u);
  EXPECT_TRUE(mixer.IsPlaying(winVoice));
  Left(mixer, 1000);  // the stolen voices' fades render without trouble
  EXPECT_EQ(mixer.playingCount(), 4);
}

TEST(MixerTest, MusicDucksUnderAnEffectThatAsksAndComesBack) {
  Mixer mixer;
  mixer.PlayMusic(Sine(200.0, 1.0, 0.5f), 1.0f, 0.0f);
  const double full = Rms(Left(mixer, kRate / 2));
  PlayOptions ducking;
  ducking.ducksMusic = true;
  mixer.Play(Silence(0.5), ducking);  // a silent effect: what is heard is the music alone
  const std::vector<float> under = Left(mixer, kRate / 2);
  EXPECT_NEAR(Rms(under, kRate / 4), full * Mixer::kDuckGain, 0.01);
  EXPECT_LE(LargestStep(under), 0.02f);  // ducks smoothly
  Left(mixer, kRate);                    // the effect ended; the music comes back
  EXPECT_NEAR(Rms(Left(mixer, kRate / 2)), full, 0.01);
  // An effect that does not ask leaves the music alone.
  mixer.Play(Silence(0.5));
  EXPECT_NEAR(Rms(Left(mixer, kRate / 4)), full, 0.01);
}

TEST(MixerTest, MusicCrossfadesToANewPiece) {
  Mixer mixer;
  mixer.PlayMusic(Sine(200.0, 1.0, 0.5f), 1.0f, 0.0f);
  Left(mixer, 1000);
  auto next = Sine(300.0, 1.0, 0.5f);
  mixer.PlayMusic(next, 1.0f, 0.5f);
  EXPECT_EQ(mixer.music(), next.get());
  const std::vector<float> out = Left(mixer, kRate);
  EXPECT_LE(LargestStep(out), 0.05f);
  EXPECT_NEAR(Frequency(out, kRate / 2 + 100, kRate), 300.0, 5.0);  // the old one is gone
}

// Music and an effect at once, then one of the switches: what is left must be exactly what
// the other alone would sound like.
TEST(MixerTest, TheSwitchesSilenceEffectsOrMusicAtOnce) {
  const auto music = Sine(220.0, 1.0, 0.4f);
  const auto effect = Sine(1000.0, 1.0, 0.4f);
  PlayOptions loop;
  loop.loop = true;
  const int settle = static_cast<int>(0.02 * kRate);
  const struct { bool effects, music; } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", music " << c.music);
    Mixer both, alone;
    both.PlayMusic(music, 1.0f, 0.0f);
    both.Play(effect, loop);
    if (c.music) alone.PlayMusic(music, 1.0f, 0.0f);
    if (c.effects) alone.Play(effect, loop);
    Left(both, 4800);
    Left(alone, 4800);
    both.SetEffectsEnabled(c.effects);
    both.SetMusicEnabled(c.music);
    const std::vector<float> switching = Left(both, settle);
    EXPECT_LE(LargestStep(switching), 0.07f) << "the switch clicks";
    Left(alone, settle);
    std::vector<int16_t> a(9600), b(9600);
    both.Render(a.data(), 4800);
    alone.Render(b.data(), 4800);
    EXPECT_EQ(a, b);
    if (!c.effects && !c.music) {
      EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](int16_t s) { return s == 0; }));
    }
  }
}

TEST(MixerTest, AStoppedGameClockHoldsTheGamesSoundsButNotTheInterfaces) {
  Mixer mixer;
  PlayOptions tap;
  tap.group = engine::AudioGroup::Interface;
  mixer.Play(Sine(500.0, 0.5));
  mixer.SetGamePaused(true);
  Left(mixer, 1000);  // the game's sounds fade out
  const engine::VoiceId tapVoice = mixer.Play(Sine(1500.0, 0.05), tap);
  const std::vector<float> held = Left(mixer, kRate / 2);
  EXPECT_NEAR(Frequency(held, 0, kRate / 40), 1500.0, 60.0);  // the tap is heard
  EXPECT_EQ(Rms(held, kRate / 10), 0.0);                      // the game's sound waits
  EXPECT_FALSE(mixer.IsPlaying(tapVoice));
  mixer.SetGamePaused(false);
  const std::vector<float> resumed = Left(mixer, kRate / 4);
  EXPECT_NEAR(Rms(resumed, 1000), 1.0 / std::sqrt(2.0), 0.01);  // where it was, not ended
  EXPECT_LE(LargestStep(resumed), 0.07f);
}

}  // namespace

namespace {

// The samples of an in-memory clip handed out as a stream, wrapping at its end as a loop does.
class ClipStream : public engine::AudioStream {
 public:
  explicit ClipStream(std::shared_ptr<const engine::AudioClip> clip) : clip_(std::move(clip)) {}
  void Read(int16_t* out, int frames) override {
    const size_t ch = static_cast<size_t>(clip_->channels);
    for (int i = 0; i < frames; ++i, next_ = (next_ + 1) % clip_->frames())
      for (size_t c = 0; c < ch; ++c)
        out[static_cast<size_t>(i) * ch + c] = clip_->samples[static_cast<size_t>(next_) * ch + c];
  }

 private:
  std::shared_ptr<const engine::AudioClip> clip_;
  int64_t next_ = 0;
};

std::shared_ptr<engine::AudioClip> Streamed(std::shared_ptr<const engine::AudioClip> clip) {
  auto streamed = std::make_shared<engine::AudioClip>();
  streamed->sampleRate = clip->sampleRate;
  streamed->channels = clip->channels;
  streamed->streamFrames = clip->frames();
  streamed->openStream = [clip] { return std::make_unique<ClipStream>(clip); };
  return streamed;
}

}  // namespace

// A streamed clip sounds exactly as the same samples held in memory: played once, looped, at
// another pitch (the resampling reads between frames), and as music at half the output rate.
TEST(MixerTest, AStreamedClipPlaysAsTheSameSamplesInMemory) {
  auto low = std::make_shared<engine::AudioClip>(*Sine(300.0, 0.3, 0.6f));
  low->sampleRate = kRate / 2;
  const struct {
    bool loop;
    float pitch;
    bool music;
  } cases[] = {{false, 1.0f, false},
               {true, 1.0f, false},
               {true, 0.77f, false},
               {false, 1.3f, false},
               {true, 1.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "loop " << c.loop << ", pitch " << c.pitch << ", music " << c.music);
    const auto memory = c.music ? low : Sine(440.0, 0.2, 0.5f);
    std::vector<float> heard[2];
    for (int k = 0; k < 2; ++k) {
      Mixer mixer;
      const auto clip =
          k == 0 ? std::shared_ptr<const engine::AudioClip>(memory) : Streamed(memory);
      if (c.music) {
        mixer.PlayMusic(clip, 1.0f, 0.0f);
      } else {
        PlayOptions o;
        o.loop = c.loop;
        o.pitch = c.pitch;
        mixer.Play(clip, o);
      }
      for (int block = 0; block < 40; ++block) {  // blocks of uneven length
        const std::vector<float> part = Left(mixer, 300 + 37 * (block % 5));
        heard[k].insert(heard[k].end(), part.begin(), part.end());
      }
      if (!c.loop && !c.music) {
        EXPECT_EQ(mixer.playingCount(), 0) << "ended";
      }
    }
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_GT(Rms(heard[1]), 0.1);
  }
}

// A streamed clip that opens no stream is silent, and harmless.
TEST(MixerTest, AStreamedClipWithoutAStreamIsSilent) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->streamFrames = kRate;
  clip->openStream = [] { return std::unique_ptr<engine::AudioStream>(); };
  Mixer mixer;
  PlayOptions o;
  o.loop = true;
  mixer.Play(clip, o);
  mixer.PlayMusic(clip, 1.0f, 0.0f);
  EXPECT_EQ(Rms(Left(mixer, 3 * kRate)), 0.0);
}
