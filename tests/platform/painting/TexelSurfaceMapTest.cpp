// The texel-to-surface map behind 3D painting: which texels belong to the object, where they sit
// on it, and that one map serves every surface of the same mesh and texture size.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/painting/PaintTestMeshes.h"
#include "platform/painting/TexelSurfaceMap.h"

using namespace engine;

namespace {

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(TexelSurfaceMapTest, CoversTheIslandAndATwoTexelGutterAtItsEdge) {
  // A unit quad whose uv island spans texels 4..11 of a 16 x 16 texture; texture u maps to
  // object x = 2u - 1 and v to y = 2v - 1.
  const TexelSurfaceMap map(*paint_test::Quad(1.0f, {0.25f, 0.25f}, {0.75f, 0.75f}), 16, 16);
  struct Case {
    int x, y;
    bool mapped;
    glm::vec3 position;
  } cases[] = {
      {6, 9, true, {6.5f / 8 - 1, 9.5f / 8 - 1, 0}},  // inside: the point under the texel centre
      {4, 4, true, {4.5f / 8 - 1, 4.5f / 8 - 1, 0}},  // first texel inside the corner
      {3, 8, true, {-0.5f, 8.5f / 8 - 1, 0}},         // edge gutter: moved onto the edge
      {2, 8, true, {-0.5f, 8.5f / 8 - 1, 0}},         // 1.5 texels out, still gutter
      {13, 8, true, {0.5f, 8.5f / 8 - 1, 0}},
      {3, 3, true, {-0.5f, -0.5f, 0}},  // diagonal next to the corner: the corner itself
      {1, 8, false, {}},                // 2.5 texels out
      {2, 2, false, {}},                // 2.1 texels from the corner
      {0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "texel " << c.x << "," << c.y);
    glm::vec3 p;
    EXPECT_EQ(map.IsMapped(c.x, c.y), c.mapped);
    EXPECT_EQ(map.PositionOf(c.x, c.y, p), c.mapped);
    if (c.mapped) ExpectVec(p, c.position);
  }
  EXPECT_EQ(map.mappedTexelCount(), 12u * 12u - 4u);  // 8 + 2 + 2 wide, corners cut
  EXPECT_NEAR(map.uvArea(), 0.25f, 1e-6f);
  EXPECT_NEAR(map.surfaceArea(), 1.0f, 1e-6f);
  EXPECT_FALSE(map.IsMapped(-1, 0));
  EXPECT_FALSE(map.IsMapped(16, 0));
}

TEST(TexelSurfaceMapTest, SeamTexelsOfBothIslandsSitTogetherOnTheObject) {
  // The tube's u = 0 and u = 1 columns are the same edge on the object.
  const TexelSurfaceMap map(*paint_test::Cylinder(0.5f, 1.0f, 32), 64, 16);
  glm::vec3 first, last;
  ASSERT_TRUE(map.PositionOf(0, 8, first));
  ASSERT_TRUE(map.PositionOf(63, 8, last));
  EXPECT_LT(glm::length(first - last), 2.0f * 3.1416f * 0.5f / 64.0f * 1.01f);
  EXPECT_EQ(map.mappedTexelCount(), 64u * 16u);
}

TEST(TexelSurfaceMapTest, NearbyQueryVisitsEveryTexelInTheBoxOnce) {
  const TexelSurfaceMap map(*paint_test::Sphere(0.5f, 24, 12), 64, 64);
  const glm::vec3 lo(0.1f, -0.2f, -0.5f), hi(0.5f, 0.2f, 0.0f);
  std::vector<int> seen(64 * 64, 0);
  size_t inside = 0;
  map.ForEachNear(lo, hi, [&](const TexelSurfaceMap::Entry& e) {
    ++seen[e.texel];
    const glm::vec3 p = e.position;
    if (p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z)
      ++inside;
  });
  size_t expected = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      glm::vec3 p;
      if (!map.PositionOf(x, y, p)) continue;
      EXPECT_LE(seen[y * 64 + x], 1);
      if (p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z)
        ++expected;
    }
  }
  EXPECT_GT(expected, 0u);
  EXPECT_EQ(inside, expected);
  // Far away or not a number: nothing.
  int visits = 0;
  map.ForEachNear(glm::vec3(50.0f), glm::vec3(51.0f), [&](const auto&) { ++visits; });
  map.ForEachNear(glm::vec3(NAN), glm::vec3(NAN), [&](const auto&) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST(TexelSurfaceMapTest, NearestSurfacePointLiesOnTheClosestTriangle) {
  const TexelSurfaceMap map(*paint_test::Quad(), 8, 8);
  TexelSurfaceMap::SurfacePoint sp;
  ASSERT_TRUE(map.NearestSurfacePoint({0.2f, -0.1f, -0.7f}, sp));
  ExpectVec(sp.position, {0.2f, -0.1f, 0.0f});
  EXPECT_NEAR(std::abs(sp.normal.z), 1.0f, 1e-6f);
  ASSERT_TRUE(map.NearestSurfacePoint({3.0f, 0.25f, 1.0f}, sp));  // beyond the right edge
  ExpectVec(sp.position, {0.5f, 0.25f, 0.0f});

  const TexelSurfaceMap empty(engine::Mesh("Empty"), 8, 8);
  EXPECT_FALSE(empty.NearestSurfacePoint({0, 0, 0}, sp));
  EXPECT_EQ(empty.mappedTexelCount(), 0u);
}

TEST(TexelSurfaceMapTest, OneMapPerMeshGeometryAndTextureSize) {
  auto mesh = paint_test::Quad();
  auto a = TexelSurfaceMap::For(mesh, 32, 32);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(TexelSurfaceMap::For(mesh, 32, 32), a);
  EXPECT_NE(TexelSurfaceMap::For(mesh, 64, 32), a);
  EXPECT_NE(TexelSurfaceMap::For(paint_test::Quad(), 32, 32), a);  // an equal but other mesh

  // Edited texture coordinates or geometry: a fresh map; the old one stays valid for its users.
  mesh->SetUV({{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}});
  auto b = TexelSurfaceMap::For(mesh, 32, 32);
  EXPECT_NE(b, a);
  EXPECT_LT(b->mappedTexelCount(), a->mappedTexelCount());
  mesh->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  EXPECT_NE(TexelSurfaceMap::For(mesh, 32, 32), b);

  EXPECT_EQ(TexelSurfaceMap::For(nullptr, 32, 32), nullptr);
  EXPECT_EQ(TexelSurfaceMap::For(mesh, 0, 32), nullptr);
}

}  // namespace
