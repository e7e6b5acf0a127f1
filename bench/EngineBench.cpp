// Engine hot paths: one frame over a populated scene, events, colour mixing.
#include <benchmark/benchmark.h>

#include "game/mixing/ColorMath.h"
#include "platform/HeadlessRunner.h"
#include "platform/World.h"

namespace {

struct Spinner : engine::Component {
  void Update() override { transform()->Rotate({0, 90.0f * engine::Time::deltaTime(), 0}); }
};

// Never returns, so each started routine stays suspended between ticks for the whole run. It holds
// n by reference, so the counter has to be alive whenever the routine resumes.
engine::Routine Ticker(int& n) {
  while (true) {
    co_await engine::WaitForSeconds{0.1f};
    ++n;
  }
}

// A frame of a scene with as many updating components as a busy level has.
void BM_FrameWithComponents(benchmark::State& state) {
  engine::World world;
  int ticks = 0;
  world.RegisterScene("Bench", [&] {
    for (int i = 0; i < state.range(0); ++i) {
      Spinner* s = engine::GameObject::Create("S")->AddComponent<Spinner>();
      (void)s;
    }
  });
  world.LoadSceneNow("Bench");
  engine::HeadlessRunner run(world);
  // This frame runs before the timed loop, so whatever the first frame costs stays out of the
  // result.
  run.Step();
  for (auto* s : engine::FindObjectsOfType<Spinner>()) s->StartCoroutine(Ticker(ticks));
  for (auto _ : state) run.Step();
  // Counts one item per spinner per frame: with Arg(1000), 10 frames give 10,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

void BM_EventRaise(benchmark::State& state) {
  engine::Event<int> ev;
  int sum = 0;
  // Eight listeners share one sum, so each Invoke(1) adds 8.
  for (int i = 0; i < 8; ++i) ev.Add([&sum](int v) { sum += v; });
  for (auto _ : state) ev.Invoke(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise);

void BM_MixColors(benchmark::State& state) {
  engine::Color c{0.2f, 0.4f, 0.6f, 1.0f};
  const engine::Color drop{0.9f, 0.1f, 0.3f, 1.0f};
  for (auto _ : state) {
    // Each result is the next call's input, so the calls form a dependency chain.
    c = TintoryGame::Utilities::Utils::MixColors(c, drop, 0.01f);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_MixColors);

}  // namespace
