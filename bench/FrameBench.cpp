// A whole headless frame of the real scene while the player paints: the finger sweeps over the
// object, every frame paints a stamp and moves the brush, and the painted share is counted on
// a worker after each noticeable movement (the headless runner waits for it within the frame).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchScene.h"
#include "game/core/LevelManager.h"
#include "game/painting/MousePainter.h"
#include "platform/Input.h"
#include "platform/painting/PaintSurface.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"

namespace {

using TintoryGame::MousePainter;
using TintoryGame::Managers::LevelManager;

void BM_FrameWhilePainting(benchmark::State& state) {
  // Build type 3 resuming at its fifth level, a single object that is not the tutorial.
  bench::Scene scene(R"({"buildType":3,"lastLevel":4})");
  LevelManager* lm = LevelManager::Instance();
  lm->SkipMixing();
  MousePainter* painter = MousePainter::Instance();
  for (int i = 0; i < 600 && !painter->paintingEnabled; ++i) scene.run->Step();
  if (!painter->paintingEnabled) {
    state.SkipWithError("painting never started");
    return;
  }
  painter->threshold = 1e9f;  // never completes, so every frame is a painting frame

  // The object's screen rectangle; the finger sits brushOffsetCoef of the screen below the paint.
  engine::Camera* cam = engine::Camera::main();
  const engine::Bounds b = painter->paintObject()
                               ->gameObject()
                               ->GetComponentInChildren<engine::MeshRenderer>()
                               ->bounds();
  const glm::vec3 c = cam->WorldToScreenPoint(b.center);
  const float rx =
      std::fabs(cam->WorldToScreenPoint(b.center + glm::vec3(b.extents.x, 0, 0)).x - c.x) * 0.9f;
  const float ry =
      std::fabs(cam->WorldToScreenPoint(b.center + glm::vec3(0, b.extents.y, 0)).y - c.y) * 0.9f;
  const float offset = painter->brushOffsetCoef * static_cast<float>(engine::Screen::height());
  engine::InputState& in = scene.world->input();
  int counts = 0;
  painter->ObjectPainted.Add([&counts](float) { ++counts; });
  in.PointerDown({c.x - rx, c.y - ry - offset});
  int64_t frame = 0;
  for (auto _ : state) {
    // Rows of 30 frames each, 12 rows, back and forth.
    const float along = static_cast<float>(frame % 30) / 29.0f;
    const float row = static_cast<float>((frame / 30) % 12) / 11.0f;
    const float x = (frame / 30) % 2 == 0 ? c.x - rx + 2 * rx * along : c.x + rx - 2 * rx * along;
    in.PointerMove({x, c.y - ry + 2 * ry * row - offset});
    scene.run->Step();
    ++frame;
  }
  in.PointerUp({c.x, c.y});
  state.counters["counts/frame"] = static_cast<double>(counts) / static_cast<double>(frame);
}
BENCHMARK(BM_FrameWhilePainting)->Unit(benchmark::kMicrosecond);

}  // namespace
