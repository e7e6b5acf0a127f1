// Loading the content, and what an object costs when it is first used: its mesh and its line
// art are made then, not at load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "content/objects/ObjectKit.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Material.h"

namespace {

struct Loaded {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<TintoryContent::GameContent> content;
  Loaded() {
    engine::Log::SetEcho(false);
    world = std::make_unique<engine::World>();
    content = TintoryContent::GameContent::Load(*world, TintoryContent::DefaultContentDir());
  }
  ~Loaded() {
    content.reset();
    world.reset();
  }
};

// The object's mesh and its line art, as the first copy of it and its first draw make them.
void MakeObject(const engine::Template& t) {
  const auto* place = TintoryContent::Objects::PaintableOf(t);
  if (!place) return;
  benchmark::DoNotOptimize(place->mesh->Get().get());
  engine::DrawDeferred(place->material->mainTexture());
}

void BM_LoadContent(benchmark::State& state) {
  for (auto _ : state) {
    auto loaded = std::make_unique<Loaded>();
    benchmark::DoNotOptimize(loaded->world.get());
    state.PauseTiming();  // the world's end is not the load's
    loaded.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

// Times `work` on a freshly loaded store; the load and the world's end stay out of the timing.
template <typename Work>
void TimeOnFreshContent(benchmark::State& state, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    auto loaded = std::make_unique<Loaded>();
    const engine::AssetStore& store = loaded->world->assets();
    state.ResumeTiming();
    work(store);
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
}

// The hitch of a level whose object is new to the run (the first level paints a lemon).
void BM_MakeOneObjectOnFirstUse(benchmark::State& state) {
  TimeOnFreshContent(state, [](const engine::AssetStore& store) {
    MakeObject(*store.Find<engine::Template>("obj_lemon"));
  });
}
BENCHMARK(BM_MakeOneObjectOnFirstUse)->Unit(benchmark::kMillisecond);

// Every object made, as loading the content used to.
void BM_MakeEveryObject(benchmark::State& state) {
  TimeOnFreshContent(state, [](const engine::AssetStore& store) {
    for (const std::string& name : store.Names<engine::Template>())
      MakeObject(*store.Find<engine::Template>(name));
  });
}
BENCHMARK(BM_MakeEveryObject)->Unit(benchmark::kMillisecond);

}  // namespace
