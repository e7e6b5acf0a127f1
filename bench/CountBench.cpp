// The painted-share count over 8-bit texels against the memory-bound limit of touching the same
// texels: a plain copy of the texel array. The count (the worker step) should stay within 1.5x
// of the copy. Also the main-thread step of a count: reading the texture's texels into the
// count's own array.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <vector>

#include "game/painting/CalculatePixels.h"
#include "platform/Assets.h"

namespace {

using TintoryGame::Utilities::Utils::PaintedShare;

// Cache-line aligned buffers for the count and the copy alike: with some source/destination
// offsets a CPU's string-copy microcode runs many times slower, which would flatter the count.
template <class T>
struct LineAligned {
  using value_type = T;
  LineAligned() = default;
  template <class U>
  LineAligned(const LineAligned<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
  void deallocate(T* p, size_t) { ::operator delete(p, kAlign); }
  bool operator==(const LineAligned&) const = default;
  static constexpr std::align_val_t kAlign{64};
};
using Texels = std::vector<engine::Color32, LineAligned<engine::Color32>>;

// A half-painted canvas in a random pattern, so no branch predictor can learn it.
Texels Canvas(int side) {
  std::mt19937 rng(7);
  Texels texels(static_cast<size_t>(side) * side, engine::Color32::From(engine::Color::White()));
  for (engine::Color32& t : texels)
    if (rng() & 1) t = engine::Color32::From(engine::Color(0.8f, 0.2f, 0.3f, 1.0f));
  return texels;
}

std::span<const engine::Color32> View(const Texels& texels) {
  return {texels.data(), texels.size()};
}

std::vector<bool> LeftHalfMask(int side) {
  std::vector<bool> mask(static_cast<size_t>(side) * side);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<int>(i % side) < side / 2;
  return mask;
}

void Report(benchmark::State& state, size_t texels) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texels));  // texels/s
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * texels * sizeof(engine::Color32)));
}

// Step 3 of a count, without and with a paint mask.
void BM_CountPainted(benchmark::State& state) {
  const Texels texels = Canvas(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(PaintedShare(View(texels), engine::Color::White(), nullptr));
  Report(state, texels.size());
}
BENCHMARK(BM_CountPainted)->Arg(128)->Arg(512)->Arg(1024);

void BM_CountPaintedMasked(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const Texels texels = Canvas(side);
  const std::vector<bool> mask = LeftHalfMask(side);
  for (auto _ : state)
    benchmark::DoNotOptimize(PaintedShare(View(texels), engine::Color::White(), &mask));
  Report(state, texels.size());
}
BENCHMARK(BM_CountPaintedMasked)->Arg(128)->Arg(512)->Arg(1024);

// The limit: memcpy of the same texel array into a buffer allocated once.
void BM_CopyTexels(benchmark::State& state) {
  const Texels texels = Canvas(static_cast<int>(state.range(0)));
  Texels copy(texels.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), texels.data(), texels.size() * sizeof(engine::Color32));
    benchmark::ClobberMemory();
  }
  Report(state, texels.size());
}
BENCHMARK(BM_CopyTexels)->Arg(128)->Arg(512)->Arg(1024);

// Step 2 of a count, on the main thread: the texels of the texture into a new array of the
// count's own, as the routine does when it is started.
void BM_ReadTexels(benchmark::State& state) {
  engine::Texture tex;
  tex.width = tex.height = static_cast<int>(state.range(0));
  const Texels canvas = Canvas(tex.width);
  tex.texels.assign(canvas.begin(), canvas.end());
  for (auto _ : state) {
    auto own = std::make_shared<std::vector<engine::Color32>>(tex.texels.begin(), tex.texels.end());
    benchmark::DoNotOptimize(own->data());
  }
  Report(state, tex.texels.size());
}
BENCHMARK(BM_ReadTexels)->Arg(128)->Arg(512)->Arg(1024);

// Count and copy timed in turns over the same buffer; "count/copy" is the ratio of their
// times (the target is at most 1.5).
void BM_CountToCopyRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Texels texels = Canvas(static_cast<int>(state.range(0)));
  Texels copy(texels.size());
  Clock::duration counting{}, copying{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(PaintedShare(View(texels), engine::Color::White(), nullptr));
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), texels.data(), texels.size() * sizeof(engine::Color32));
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    counting += t1 - t0;
    copying += t2 - t1;
  }
  state.counters["count/copy"] = std::chrono::duration<double>(counting).count() /
                                 std::chrono::duration<double>(copying).count();
}
BENCHMARK(BM_CountToCopyRatio)->Arg(128)->Arg(512)->Arg(1024);

}  // namespace
