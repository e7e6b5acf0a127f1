// The mixing stage's hot paths: one landed drop, and a whole frame while both pipes pour.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using TintoryGame::Managers::LevelManager;

struct Scene {
  fs::path dir = fs::temp_directory_path() / "tintory-bench";
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<TintoryContent::GameContent> content;
  std::unique_ptr<engine::HeadlessRunner> run;
  Scene() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.sqlite");
    engine::PlayerPrefs::Use(store.get());
    engine::Log::SetEcho(false);
    world = std::make_unique<engine::World>();
    content = TintoryContent::GameContent::Load(*world, TintoryContent::DefaultContentDir());
    content->testBuild = true;
    content->RegisterScenes(*world);
    world->LoadSceneNow(TintoryContent::kGameScene);
    run = std::make_unique<engine::HeadlessRunner>(*world);
    run->Step();
  }
  ~Scene() {
    run.reset();
    world.reset();
    content.reset();
    engine::PlayerPrefs::Use(nullptr);
    store.reset();
    fs::remove_all(dir);
  }
};

// One landed drop on a vessel that never fills (the bench measures the steady state).
void BM_OnFlowCollision(benchmark::State& state) {
  Scene scene;
  LevelManager* lm = LevelManager::Instance();
  lm->liquid->vesselHeight = 1e9f;
  lm->compareColorsManually = true;
  for (auto _ : state) lm->liquid->OnFlowCollision({}, lm->leftFlow);
}
BENCHMARK(BM_OnFlowCollision);

// A frame of the real scene with both pipes pouring; reported as a share of a 60 Hz frame.
void BM_FrameWhileBothPipesPour(benchmark::State& state) {
  Scene scene;
  LevelManager* lm = LevelManager::Instance();
  lm->liquid->vesselHeight = 1e9f;
  engine::Transform* liquid = lm->liquid->transform();
  const glm::vec3 startScale = liquid->localScale();
  const glm::vec3 startPosition = liquid->position();
  lm->leftFlow->Emit();
  lm->rightFlow->Emit();
  scene.run->Step(120);  // streams at full length
  for (auto _ : state) {
    scene.run->Step();
    if (liquid->localScale().y > 0.5f) {  // keep pouring into a half-empty vessel
      liquid->SetLocalScale(startScale);
      liquid->SetPosition(startPosition);
      lm->leftFlow->SetVolume(1.0f);
      lm->rightFlow->SetVolume(1.0f);
      lm->leftFlow->Emit();
      lm->rightFlow->Emit();
    }
  }
}
BENCHMARK(BM_FrameWhileBothPipesPour);

}  // namespace
