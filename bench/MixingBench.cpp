// The mixing stage's hot paths: one landed drop, a whole frame while both pipes pour, and
// cutting the fill line's band from the vessel.
#include <benchmark/benchmark.h>

#include "bench/BenchScene.h"
#include "content/scene/FillLine.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Projector.h"

namespace {

using TintoryGame::Managers::LevelManager;

using bench::Scene;

// One landed drop on a vessel that never fills (the bench measures the steady state).
void BM_OnFlowCollision(benchmark::State& state) {
  Scene scene;
  LevelManager* lm = LevelManager::Instance();
  lm->liquid->vesselHeight = 1e9f;
  lm->compareColorsManually = true;
  for (auto _ : state) lm->liquid->OnFlowCollision({}, lm->leftFlow);
}
BENCHMARK(BM_OnFlowCollision);

// A particle landing as the stream hands it over: the liquid's part above, then the pipe drains
// a little and tells its listeners (the HUD's pipe gauge). Refilled before it runs dry.
void BM_ParticleLanding(benchmark::State& state) {
  Scene scene;
  LevelManager* lm = LevelManager::Instance();
  lm->liquid->vesselHeight = 1e9f;
  lm->compareColorsManually = true;
  TintoryGame::Flow* flow = lm->leftFlow;
  for (auto _ : state) {
    lm->liquid->OnFlowCollision({}, flow);
    const float left = flow->Volume() - flow->outflowSpeed;
    flow->SetVolume(left > 0.0f ? left : 1.0f);
  }
}
BENCHMARK(BM_ParticleLanding);

// A frame of the real scene with both pipes pouring (as holding both pour buttons does).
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

// The fill line's band cut from the vessel's walls: once per vessel, and on each frame of the
// vessel growing into place at a level's start (about half a second).
void BM_CutFillBand(benchmark::State& state) {
  Scene scene;
  LevelManager* lm = LevelManager::Instance();
  const engine::Projector& projector = *lm->lineProjector;
  const engine::Mesh& vessel = *lm->vessel->GetComponent<engine::MeshFilter>()->sharedMesh();
  TintoryContent::FillBandFrame frame;
  frame.worldToEye = projector.viewMatrix();
  frame.farPlane = projector.farClipPlane;
  frame.halfBox = glm::vec2(projector.orthographicSize);
  engine::Mesh band;
  for (auto _ : state) {
    TintoryContent::BuildFillBand(vessel, lm->vessel->transform()->localToWorldMatrix(), frame,
                                  projector.transform()->worldToLocalMatrix(), band);
    benchmark::DoNotOptimize(band.triangleCount());
  }
  state.counters["triangles"] = static_cast<double>(band.triangleCount());
}
BENCHMARK(BM_CutFillBand);

}  // namespace
