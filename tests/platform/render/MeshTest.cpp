// Mesh data rules, per-object mesh copies and renderer bounds.
#include <gtest/gtest.h>

#include "platform/GeometryTestHelpers.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using test_geometry::ExpectVec;
using test_geometry::Quad;

namespace {

// Each row applies one bad change to a fresh quad of four vertices and two triangles. A refusal
// must be complete: the setter returns false, the log names the mesh and the reason, and counts,
// texture coordinates and revision stay as they were.
TEST(MeshTest, RefusesDataThatBreaksItsArraysAndKeepsWhatItHad) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    // std::function lets a row hold a lambda with a capture, which the NaN case needs and a plain
    // function pointer could not store.
    std::function<bool(Mesh&)> change;
    const char* message;  // part of the log line
  } cases[] = {
      {"index past the vertices",
       [](Mesh& m) {
         // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
         return m.SetTriangles({{0, 1, 4}});
       },
       "triangle 0 uses vertex 4"},
      {"fewer positions than used",
       [](Mesh& m) {
         // Two positions would leave the existing triangles pointing at vertices that are gone.
         return m.SetPositions({{0, 0, 0}, {1, 0, 0}});
       },
       "fewer than the triangles"},
      {"non-finite position",
       [nan](Mesh& m) {
         return m.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 1, nan}, {1, 0, 0}});
       },
       "vertex 2 is not a finite"},
      {"uv count",
       [](Mesh& m) {
         return m.SetUV({{0, 0}});
       },
       "1 texture coordinates for 4"},
      {"normal count",
       [](Mesh& m) {
         return m.SetNormals({{0, 0, 1}});
       },
       "1 normals for 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mesh = Quad();
    // Taken before the change, so an unchanged revision proves that the refused data did not count
    // as a geometry edit.
    const uint64_t revision = mesh->geometryRevision();
    Log::SetEcho(false);
    const bool accepted = c.change(*mesh);
    Log::SetEcho(true);
    EXPECT_FALSE(accepted);
    EXPECT_NE(Log::LastLine().find("\"Quad\""), std::string::npos);
    EXPECT_NE(Log::LastLine().find(c.message), std::string::npos) << Log::LastLine();
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangleCount(), 2);
    EXPECT_EQ(mesh->uv().size(), 4u);
    EXPECT_EQ(mesh->geometryRevision(), revision);
  }
}

// Growing from four to five vertices keeps the first four texture coordinates and fills the new
// one with (0, 0), so the array always has one entry per vertex here. Shrinking is not covered.
TEST(MeshTest, ANewVertexCountKeepsUvPerVertex) {
  auto mesh = Quad();
  mesh->SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}});
  ASSERT_EQ(mesh->uv().size(), 5u);
  EXPECT_EQ(mesh->uv()[2], glm::vec2(1, 1));
  EXPECT_EQ(mesh->uv()[4], glm::vec2(0, 0));
}

TEST(MeshTest, NormalsFaceTheSideTheFaceIsSeenClockwiseFrom) {
  auto mesh = Quad();
  mesh->RecalculateNormals();
  ASSERT_EQ(mesh->normals().size(), 4u);
  for (const glm::vec3& n : mesh->normals()) ExpectVec(n, {0, 0, -1});

  // A vertex shared by two faces at a right angle gets the area-weighted blend.
  Mesh bent;
  bent.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}});
  bent.SetTriangles({{0, 1, 2}, {0, 3, 1}});  // faces -z (area 0.5) and -x (area 1)
  bent.RecalculateNormals();
  // The raw cross products are (0, 0, -1) and (-2, 0, 0), each twice its face's area long. Their
  // sum (-2, 0, -1) normalises to about (-0.894, 0, -0.447); unweighted normals would give equal x
  // and z.
  ExpectVec(bent.normals()[0], glm::normalize(glm::vec3(-2, 0, -1)));
  // Vertex 2 belongs to the first face only, so nothing is blended into its normal.
  ExpectVec(bent.normals()[2], {0, 0, -1});
}

// The box must be up to date after every change of positions, without a separate recalculation
// call, and fall back to the default box once the mesh is cleared.
TEST(MeshTest, BoundsFollowThePositions) {
  auto mesh = Quad();
  ExpectVec(mesh->bounds().center, {0, 0, 0});
  ExpectVec(mesh->bounds().size(), {1, 1, 0});
  mesh->SetPositions({{0, 0, 0}, {0, 3, 0}, {2, 3, 1}, {2, 0, 0}});
  ExpectVec(mesh->bounds().min(), {0, 0, 0});
  ExpectVec(mesh->bounds().max(), {2, 3, 1});
  mesh->Clear();
  EXPECT_EQ(mesh->bounds(), Bounds());
}

TEST(MeshFilterTest, MeshIsAPrivateCopyMadeOnFirstRead) {
  World world;
  auto shared = Quad();
  auto* a = GameObject::Create("A")->AddComponent<MeshFilter>();
  auto* b = GameObject::Create("B")->AddComponent<MeshFilter>();
  a->SetSharedMesh(shared);
  b->SetSharedMesh(shared);

  Mesh* own = a->mesh();
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(a->mesh(), own);
  // The copy replaces the shared mesh inside this filter, so both accessors now give the same
  // object.
  EXPECT_EQ(a->sharedMesh().get(), own);
  // Enlarging the copy to 5 by 5 must leave the shared quad at 1 by 1 and the other filter still
  // pointing at it.
  own->SetPositions({{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}});
  ExpectVec(shared->bounds().size(), {1, 1, 0});
  EXPECT_EQ(b->sharedMesh(), shared);

  // Assigning a mesh counts as shared again; so does an empty filter's first read.
  a->SetMesh(shared);
  EXPECT_NE(a->mesh(), shared.get());
  auto* empty = GameObject::Create("C")->AddComponent<MeshFilter>();
  // A filter without a mesh makes an empty one on first read, so callers get an object they can
  // fill rather than null.
  ASSERT_NE(empty->mesh(), nullptr);
  EXPECT_EQ(empty->mesh()->vertexCount(), 0);
}

TEST(RendererBoundsTest, WorldBoxOfTheMeshThroughTheTransform) {
  World world;
  GameObject* go = GameObject::Create("Cube");
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions({{-1, -1, -1}, {1, 1, 1}});  // bounds only need the corners
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto* renderer = go->AddComponent<MeshRenderer>();
  go->transform()->SetPosition({10, 0, 0});
  go->transform()->SetLocalScale({1, 2, 3});
  go->transform()->SetEulerAngles({0, 90, 0});  // local z (3 wide) now lies along world x
  const Bounds b = renderer->bounds();
  ExpectVec(b.center, {10, 0, 0});
  // Half sizes of 1 scaled by (1, 2, 3) become (1, 2, 3); the quarter turn about y swaps x and z,
  // giving (3, 2, 1).
  ExpectVec(b.extents, {3, 2, 1});

  // Without a mesh: an empty box where the object is.
  auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
  bare->transform()->SetPosition({1, 2, 3});
  EXPECT_EQ(bare->bounds(), Bounds(glm::vec3(1, 2, 3), glm::vec3(0.0f)));
}

TEST(RendererBoundsTest, SpriteQuadMeasuresItsTextureInPixelsPerUnit) {
  World world;
  Texture tex;
  tex.width = 200;
  tex.height = 50;
  Sprite sprite{"Ripple", &tex};
  auto* r = GameObject::Create("Ripple")->AddComponent<SpriteRenderer>();
  r->sprite = &sprite;
  r->transform()->SetLocalScale({2, 2, 2});
  // At 100 pixels per unit, 200 by 50 pixels make 2 by 0.5 units, and the scale of 2 doubles that
  // to 4 by 1. A sprite is flat, so its depth stays 0 despite the z scale.
  ExpectVec(r->bounds().size(), {4, 1, 0});
}

}  // namespace
