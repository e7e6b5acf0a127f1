// Ray casts as the paint stroke does them every frame: against a finely tessellated object of
// about 50k triangles, alone and through a scene with other colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <random>
#include <vector>

#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshBvh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace {

// A UV sphere of radius 1 with 2 * stacks * slices triangles, front faces outward.
std::shared_ptr<engine::Mesh> Sphere(int stacks, int slices) {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  for (int i = 0; i <= stacks; ++i) {
    const float theta = 3.14159265f * static_cast<float>(i) / static_cast<float>(stacks);
    for (int j = 0; j <= slices; ++j) {
      const float phi = 6.2831853f * static_cast<float>(j) / static_cast<float>(slices);
      positions.emplace_back(std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi));
      uv.emplace_back(static_cast<float>(j) / slices, 1.0f - static_cast<float>(i) / stacks);
    }
  }
  std::vector<glm::uvec3> triangles;
  const auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (slices + 1) + j); };
  for (int i = 0; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>("Sphere");
  mesh->SetPositions(std::move(positions));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// Rays from a camera-like distance towards points spread over the object and around it.
std::vector<engine::Ray> Rays(int count) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> spread(-1.2f, 1.2f);
  std::vector<engine::Ray> rays;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 origin(spread(rng), spread(rng), -10.0f);
    const glm::vec3 target(spread(rng), spread(rng), 0.0f);
    rays.emplace_back(origin, target - origin);
  }
  return rays;
}

constexpr int kStacks = 125, kSlices = 200;  // 50,000 triangles

void BM_MeshColliderRaycast(benchmark::State& state) {
  engine::World world;
  auto* collider = engine::GameObject::Create("Object")->AddComponent<engine::MeshCollider>();
  collider->SetSharedMesh(Sphere(kStacks, kSlices));
  collider->transform()->SetEulerAngles({15, 30, 0});
  collider->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
  const std::vector<engine::Ray> rays = Rays(1024);
  engine::RaycastHit hit;
  collider->Raycast(rays[0], hit);  // builds the tree outside the timing
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += collider->Raycast(rays[i++ & 1023], hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["triangles"] = collider->sharedMesh()->triangleCount();
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MeshColliderRaycast);

// The same object among a level's worth of simple colliders, through the scene query.
void BM_PhysicsRaycastScene(benchmark::State& state) {
  engine::World world;
  auto* collider = engine::GameObject::Create("Object")->AddComponent<engine::MeshCollider>();
  collider->SetSharedMesh(Sphere(kStacks, kSlices));
  for (int i = 0; i < 60; ++i) {
    auto* box = engine::GameObject::Create("Box")->AddComponent<engine::BoxCollider>();
    box->transform()->SetPosition({static_cast<float>(i % 10) - 5.0f, -4.0f - i / 10, 3.0f});
  }
  const std::vector<engine::Ray> rays = Rays(1024);
  engine::RaycastHit hit;
  engine::Physics::Raycast(rays[0], hit);
  size_t i = 0;
  for (auto _ : state) {
    engine::Physics::Raycast(rays[i++ & 1023], hit);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_PhysicsRaycastScene);

// What the first cast on a new mesh pays.
void BM_BuildMeshTree(benchmark::State& state) {
  auto mesh = Sphere(kStacks, kSlices);
  for (auto _ : state) {
    engine::MeshBvh tree(*mesh);
    benchmark::DoNotOptimize(tree.nodeCount());
  }
}
BENCHMARK(BM_BuildMeshTree)->Unit(benchmark::kMillisecond);

}  // namespace
