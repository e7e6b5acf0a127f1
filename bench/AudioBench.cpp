// The mixer's work per device buffer (1024 frames, 21.3 ms of sound at 48 kHz) in the busiest
// ordinary moment: both pipes pouring, drops landing, the music under them. The goal is under
// 2 % of one core: 0.43 ms per buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "content/audio/GameSounds.h"
#include "platform/audio/Mixer.h"

namespace {

using TintoryContent::Sound;
using TintoryContent::SoundBank;

// The music as the game plays it: made as it plays. `wholeMusic` plays it from one clip in
// memory instead, to show what making it costs the mixer.
void MixWhilePouring(benchmark::State& state, bool wholeMusic) {
  const SoundBank& bank = SoundBank::Get();
  engine::Mixer mixer;
  mixer.PlayMusic(wholeMusic ? SoundBank::ClipPtr(TintoryContent::SynthesiseSound(Sound::Music))
                             : bank.clip(Sound::Music),
                  1.0f, 0.0f);
  engine::PlayOptions loop;
  loop.loop = true;
  mixer.Play(bank.clip(Sound::PourLeft), loop);
  mixer.Play(bank.clip(Sound::PourRight), loop);
  std::vector<int16_t> buffer(1024 * 2);
  int buffers = 0;
  for (auto _ : state) {
    // A drop every 70 ms, as the game limits them: one in every third buffer or so, each at
    // its own pitch (the resampling path).
    if (++buffers % 3 == 0) {
      engine::PlayOptions drop;
      drop.pitch = 0.9f + 0.01f * static_cast<float>(buffers % 20);
      mixer.Play(bank.clip(Sound::Drop), drop);
    }
    mixer.Render(buffer.data(), 1024);
    benchmark::DoNotOptimize(buffer.data());
  }
  // Time per buffer over the buffer's own length, in percent of one core.
  state.counters["core_percent"] = benchmark::Counter(
      1024.0 / engine::Mixer::kSampleRate / 100.0,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_MixWhilePouringWithMusic(benchmark::State& state) {
  MixWhilePouring(state, false);
}
BENCHMARK(BM_MixWhilePouringWithMusic);
void BM_MixWhilePouringWithMusicInMemory(benchmark::State& state) {
  MixWhilePouring(state, true);
}
BENCHMARK(BM_MixWhilePouringWithMusicInMemory);

// Making every sound once, as the worker does at start-up.
void BM_SynthesiseAllSounds(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < static_cast<int>(Sound::Count); ++i)
      benchmark::DoNotOptimize(TintoryContent::SynthesiseSound(static_cast<Sound>(i)));
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace
