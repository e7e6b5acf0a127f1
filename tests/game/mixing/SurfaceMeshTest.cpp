// The two vertex-animated surfaces: the generated water grid and the waves on an existing mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/mixing/WaterController.h"
#include "game/mixing/Waves.h"
#include "platform/HeadlessRunner.h"
#include "platform/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using TintoryGame::WaterController;
using TintoryGame::Waves;

namespace {

// Drives WaterController and Waves on real mesh components in a headless world and reads the
// vertices back after a number of frames. The water tests check the generated grid, then the
// heights with and without a tagged source; the Waves test checks that only a private copy of the
// mesh moves. The noise test at the end needs no world and samples Waves::PerlinNoise directly.
class SurfaceMeshTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::HeadlessRunner runner{world, 1.0f / 60.0f};

  // The filter and renderer go on before the controller, and callers read the generated mesh from
  // the filter straight away, before any frame has run.
  WaterController* MakeWater() {
    engine::GameObject* go = engine::GameObject::Create("Water");
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    return go->AddComponent<WaterController>();
  }
  // Call this before MakeWater when the water should react: the ring test expects the source to be
  // listed as soon as the controller has been added.
  engine::GameObject* MakeSource(glm::vec3 position) {
    engine::GameObject* go = engine::GameObject::Create("Drop");
    go->SetTag("wavesource");
    go->transform()->SetPosition(position);
    return go;
  }
};

TEST_F(SurfaceMeshTest, TheWaterGridStopsShortOfItsFarEdgesAndFacesUp) {
  WaterController* water = MakeWater();
  const engine::Mesh* mesh = water->GetComponent<engine::MeshFilter>()->sharedMesh().get();
  ASSERT_EQ(mesh, water->surfaceMesh());
  // 20 by 20 vertices, which leaves 19 by 19 cells of two triangles each, 722 in all.
  ASSERT_EQ(mesh->vertexCount(), 400);
  EXPECT_EQ(mesh->triangleCount(), 2 * 19 * 19);
  EXPECT_EQ(mesh->positions().front(), glm::vec3(-0.5f, 0.0f, -0.5f));
  // The spacing is 1/20, so the last vertex sits at -0.5 + 19 * 0.05 = 0.45 and not at 0.5.
  EXPECT_NEAR(mesh->positions().back().x, 0.45f, 1e-6f);
  EXPECT_NEAR(mesh->positions().back().z, 0.45f, 1e-6f);
  // Vertex 21 is one step in from the edge on both axes of a 20-wide grid. The uv is the raw x and
  // z, not shifted into 0 to 1.
  EXPECT_EQ(mesh->uv()[21], glm::vec2(mesh->positions()[21].x, mesh->positions()[21].z));
  for (const glm::vec3& n : mesh->normals()) ASSERT_GT(n.y, 0.99f);
}

TEST_F(SurfaceMeshTest, WithoutAWaveSourceTheWaterStaysFlatAtItsLevel) {
  WaterController* water = MakeWater();
  runner.Step(30);
  for (const glm::vec3& p : water->surfaceMesh()->positions()) ASSERT_EQ(p.y, 0.0f);
}

TEST_F(SurfaceMeshTest, WavesRingOutAroundASourceByPlanarDistanceAndStopWhenItIsGone) {
  engine::GameObject* source = MakeSource({0.2f, 5.0f, -0.1f});  // its height does not count
  WaterController* water = MakeWater();
  ASSERT_EQ(water->waveSources.size(), 1u);
  runner.Step(30);
  const glm::vec3 v = water->surfaceMesh()->positions()[0];  // (-0.5, y, -0.5)
  const float d = std::hypot(-0.5f - 0.2f, -0.5f + 0.1f);
  // With d about 0.806 and localTime about 1, this is sin(1.419) / 13.06, roughly 0.076. The
  // growing divisor flattens the rings with distance, and its + 5 keeps it above zero at the
  // source itself.
  EXPECT_NEAR(v.y, std::sin(3.0f * d - water->localTime) / (10.0f * d + 5.0f), 1e-5f);
  // Half a second of frames at a wave speed of 2.
  EXPECT_NEAR(water->localTime, 30.0f / 60.0f * 2.0f, 1e-4f);

  engine::Destroy(source);
  runner.Step(2);
  for (const glm::vec3& p : water->surfaceMesh()->positions()) ASSERT_EQ(p.y, 0.0f);
}

TEST_F(SurfaceMeshTest, WavesMoveOnlyHeightsOfTheObjectsOwnMeshCopy) {
  auto shared = std::make_shared<engine::Mesh>("plane");
  shared->SetPositions({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
  shared->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  engine::GameObject* go = engine::GameObject::Create("Sea");
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(shared);
  go->AddComponent<engine::MeshRenderer>();
  Waves* waves = go->AddComponent<Waves>();
  waves->waveHeight = 0.2f;
  waves->noiseStrength = 0.05f;
  runner.Step(20);

  for (const glm::vec3& p : shared->positions()) EXPECT_EQ(p.y, 0.0f);  // the asset is untouched
  const engine::Mesh* own = go->GetComponent<engine::MeshFilter>()->sharedMesh().get();
  ASSERT_NE(own, shared.get());
  ASSERT_EQ(own->vertexCount(), 4);
  bool moved = false;
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = own->positions()[static_cast<size_t>(i)];
    EXPECT_EQ(p.x, shared->positions()[static_cast<size_t>(i)].x);
    EXPECT_EQ(p.z, shared->positions()[static_cast<size_t>(i)].z);
    // The wave and the noise can add up, so the bound is the sum of both strengths.
    EXPECT_LE(std::fabs(p.y), 0.2f + 0.05f);
    // A mesh that never moved would pass every check above, so at least one height has to change.
    moved = moved || p.y != 0.0f;
  }
  EXPECT_TRUE(moved);
}

TEST(PerlinNoiseTest, StaysWithinZeroToOneAndChangesSmoothly) {
  // Both start at the opposite end of the range, so the samples pull them apart.
  float lo = 1.0f, hi = 0.0f;
  for (int i = -200; i < 200; ++i) {
    for (int j = -50; j < 50; ++j) {
      const float x = static_cast<float>(i) * 0.037f, y = static_cast<float>(j) * 0.053f;
      const float n = Waves::PerlinNoise(x, y);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
      // A step of 0.001 may change the value by less than 0.01, which also rules out jumps where x
      // crosses a whole number, negative ones included.
      ASSERT_LT(std::fabs(Waves::PerlinNoise(x + 0.001f, y) - n), 0.01f) << x << ", " << y;
    }
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 0.3f);  // it does vary
  EXPECT_GT(hi, 0.7f);
  // Gradient noise is zero at whole coordinates, which lands on the middle of the 0 to 1 range.
  EXPECT_FLOAT_EQ(Waves::PerlinNoise(3.0f, -7.0f), 0.5f);
}

}  // namespace
