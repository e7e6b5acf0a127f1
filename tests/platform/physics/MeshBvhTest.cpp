// The ray-cast tree must find exactly the triangle a test of every triangle finds, and must not
// outlive the geometry it was built from.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <random>

#include "platform/World.h"
#include "platform/physics/MeshBvh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"

using namespace engine;

namespace {

// Nearest front-face hit over every triangle, written independently of the tree.
struct BruteHit {
  bool found = false;
  float distance = std::numeric_limits<float>::infinity();
  int triangle = -1;
};
BruteHit BruteForce(const Mesh& mesh, glm::vec3 o, glm::vec3 d) {
  BruteHit best;
  const auto& p = mesh.positions();
  for (int i = 0; i < mesh.triangleCount(); ++i) {
    const glm::uvec3 t = mesh.triangles()[i];
    const glm::vec3 a = p[t.x], b = p[t.y], c = p[t.z];
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float facing = glm::dot(d, n);
    if (facing >= 0.0f) continue;  // back face or edge-on
    const float dist = glm::dot(a - o, n) / facing;
    if (dist < 0.0f || dist >= best.distance) continue;
    const glm::vec3 x = o + d * dist;
    // Inside when x is on the inner side of all three edges.
    if (glm::dot(glm::cross(b - a, x - a), n) < 0.0f ||
        glm::dot(glm::cross(c - b, x - b), n) < 0.0f ||
        glm::dot(glm::cross(a - c, x - c), n) < 0.0f)
      continue;
    best = {true, dist, i};
  }
  return best;
}

std::shared_ptr<Mesh> RandomMesh(std::mt19937& rng, int triangles) {
  std::uniform_real_distribution<float> pos(-5.0f, 5.0f), jitter(-0.6f, 0.6f);
  std::vector<glm::vec3> positions;
  std::vector<glm::uvec3> tris;
  for (int i = 0; i < triangles; ++i) {
    const glm::vec3 c(pos(rng), pos(rng), pos(rng));
    const uint32_t base = static_cast<uint32_t>(positions.size());
    for (int k = 0; k < 3; ++k)
      positions.push_back(c + glm::vec3(jitter(rng), jitter(rng), jitter(rng)));
    tris.push_back({base, base + 1, base + 2});
  }
  auto mesh = std::make_shared<Mesh>("Random");
  mesh->SetPositions(std::move(positions));
  mesh->SetTriangles(std::move(tris));
  return mesh;
}

TEST(MeshBvhTest, FindsTheSameNearestTriangleAsTestingEveryOne) {
  std::mt19937 rng(20240611);
  auto mesh = RandomMesh(rng, 3000);
  auto tree = MeshBvh::For(*mesh);
  EXPECT_GT(tree->nodeCount(), 100);

  std::uniform_real_distribution<float> coord(-8.0f, 8.0f);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    const glm::vec3 origin(coord(rng), coord(rng), coord(rng));
    // Aim at a random point inside the cloud, so most rays cross it.
    const glm::vec3 target(coord(rng) * 0.5f, coord(rng) * 0.5f, coord(rng) * 0.5f);
    const glm::vec3 dir = glm::normalize(target - origin);
    SCOPED_TRACE(testing::Message() << "ray " << i);
    const BruteHit expected = BruteForce(*mesh, origin, dir);
    MeshBvh::Hit got;
    const bool found = tree->Raycast(origin, dir, std::numeric_limits<float>::infinity(),
                                     MeshBvh::Faces::Front, got);
    ASSERT_EQ(found, expected.found);
    if (!found) continue;
    ++hits;
    EXPECT_NEAR(got.distance, expected.distance, 1e-3f);
    EXPECT_EQ(static_cast<int>(got.triangle), expected.triangle);
  }
  EXPECT_GT(hits, 200);  // the table really exercises hits, not just misses
}

TEST(MeshBvhTest, OneTreePerGeometrySharedByCollidersAndRebuiltAfterAChange) {
  World world;
  auto mesh = std::make_shared<Mesh>("Plate");
  mesh->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  mesh->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  auto* a = GameObject::Create("A")->AddComponent<MeshCollider>();
  auto* b = GameObject::Create("B")->AddComponent<MeshCollider>();
  a->SetSharedMesh(mesh);
  b->SetSharedMesh(mesh);
  const Ray ray({0.5f, 0.5f, -5}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(a->Raycast(ray, hit));
  const auto tree = MeshBvh::For(*mesh);
  ASSERT_TRUE(b->Raycast(ray, hit));
  EXPECT_EQ(MeshBvh::For(*mesh), tree);

  // The surface moves (a wave step): casts must see the new positions, not the cached tree.
  mesh->SetPositions({{-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}});
  ASSERT_TRUE(a->Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
  EXPECT_NE(MeshBvh::For(*mesh), tree);

  // A copy shares the tree until it changes.
  Mesh copy = *mesh;
  EXPECT_EQ(MeshBvh::For(copy), MeshBvh::For(*mesh));
}

// A template's mesh lives for the whole run while the level using it comes and goes: its tree
// must go with the last collider that casts against it, or every level played keeps one more.
TEST(MeshBvhTest, TreeGoesWithTheLastColliderUsingIt) {
  World world;
  auto mesh = std::make_shared<Mesh>("Template");
  mesh->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  mesh->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  for (GameObject* go : {a, b}) go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  const Ray ray({0.5f, 0.5f, -5}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(a->GetComponent<MeshCollider>()->Raycast(ray, hit));
  ASSERT_TRUE(b->GetComponent<MeshCollider>()->Raycast(ray, hit));
  const std::weak_ptr<const MeshBvh> tree = MeshBvh::For(*mesh);
  DestroyImmediate(a);
  world.Frame(0.02f);
  EXPECT_FALSE(tree.expired()) << "B still casts against it";
  DestroyImmediate(b);
  world.Frame(0.02f);
  EXPECT_TRUE(tree.expired());
  ASSERT_NE(MeshBvh::For(*mesh), nullptr);  // built again when next needed
}

TEST(MeshBvhTest, FlatAndEmptyMeshesAreHandled) {
  // Every triangle at one spot (no spread to split on) and no triangles at all.
  Mesh same;
  std::vector<glm::vec3> positions;
  std::vector<glm::uvec3> tris;
  for (uint32_t i = 0; i < 50; ++i) {
    positions.insert(positions.end(), {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    tris.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  same.SetPositions(positions);
  same.SetTriangles(tris);
  MeshBvh::Hit hit;
  EXPECT_TRUE(
      MeshBvh::For(same)->Raycast({0.2f, 0.2f, -1}, {0, 0, 1}, 10.0f, MeshBvh::Faces::Front, hit));
  EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);

  Mesh empty;
  EXPECT_FALSE(
      MeshBvh::For(empty)->Raycast({0, 0, -1}, {0, 0, 1}, 10.0f, MeshBvh::Faces::Both, hit));
}

}  // namespace
