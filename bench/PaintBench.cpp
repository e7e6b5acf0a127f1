// Painting as the paint stroke does it: one stamp per frame on a 512 x 512 paint texture of the
// stand-in ball, at a ray-cast hit, a world point and the nearest surface point, and the
// one-off texel-map build each mesh needs when its first surface appears.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/meshes/Primitives.h"
#include "platform/World.h"
#include "platform/painting/PaintSurface.h"
#include "platform/painting/TexelSurfaceMap.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr float kRadius = 0.55f;  // the stand-in level object

struct Ball {
  engine::World world;
  engine::Texture main;
  engine::PaintSurface* surface = nullptr;
  std::vector<engine::RaycastHit> hits;

  Ball(int textureSize, int segments, int rings) {
    main = engine::Texture("main", textureSize, textureSize, engine::Color::White());
    auto mesh = TintoryContent::Meshes::Sphere("ball", kRadius, segments, rings);
    auto material = std::make_shared<engine::Material>("Paintable", "ball");
    material->SetMainTexture(&main);
    engine::GameObject* go = engine::GameObject::Create("Ball");
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    go->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
    surface = go->AddComponent<engine::PaintSurface>();
    // A drag across the front of the ball, as the camera sees it.
    for (int i = 0; i < 64; ++i) {
      const float t = static_cast<float>(i) / 63.0f;
      const glm::vec3 target(-0.4f + 0.8f * t, 0.3f * std::sin(6.0f * t), 0.0f);
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(engine::Ray({target.x, target.y, -5.0f}, {0, 0, 1}), hit))
        hits.push_back(hit);
    }
  }
};

engine::PaintBrushSettings Brush(float scale) {
  engine::PaintBrushSettings brush;
  brush.scale = scale;
  brush.color = engine::Color(0.9f, 0.3f, 0.2f, 1.0f);
  return brush;
}

// Arg 0: brush radius in thousandths of a world unit.
void BM_StampAtHit(benchmark::State& state) {
  Ball ball(512, 64, 32);
  const engine::PaintBrushSettings brush = Brush(static_cast<float>(state.range(0)) / 1000.0f);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ball.surface->Paint(brush, ball.hits[i++ % ball.hits.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StampAtHit)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_StampAtWorldPoint(benchmark::State& state) {
  Ball ball(512, 64, 32);
  const engine::PaintBrushSettings brush = Brush(0.1f);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ball.surface->PaintAtWorldPoint(brush, ball.hits[i++ % ball.hits.size()].point));
  }
}
BENCHMARK(BM_StampAtWorldPoint)->Unit(benchmark::kMicrosecond);

void BM_StampNearestSurface(benchmark::State& state) {
  Ball ball(512, 64, 32);
  const engine::PaintBrushSettings brush = Brush(0.1f);
  size_t i = 0;
  for (auto _ : state) {
    const engine::RaycastHit& hit = ball.hits[i++ % ball.hits.size()];
    benchmark::DoNotOptimize(
        ball.surface->PaintNearestTriangleSurface(brush, hit.point - hit.normal * 0.05f));
  }
}
BENCHMARK(BM_StampNearestSurface)->Unit(benchmark::kMicrosecond);

void BM_StampUV(benchmark::State& state) {
  Ball ball(512, 64, 32);
  const engine::PaintBrushSettings brush = Brush(0.1f);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ball.surface->PaintUVDirect(brush, ball.hits[i++ % ball.hits.size()].textureCoord));
  }
}
BENCHMARK(BM_StampUV)->Unit(benchmark::kMicrosecond);

// Args: texture size, sphere segments (rings are half of them).
void BM_TexelMapBuild(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int segments = static_cast<int>(state.range(1));
  auto mesh = TintoryContent::Meshes::Sphere("ball", kRadius, segments, segments / 2);
  for (auto _ : state) {
    engine::TexelSurfaceMap map(*mesh, size, size);
    benchmark::DoNotOptimize(map.mappedTexelCount());
  }
  state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_TexelMapBuild)
    ->Args({512, 64})
    ->Args({512, 256})
    ->Args({1024, 64})
    ->Unit(benchmark::kMillisecond);

}  // namespace
