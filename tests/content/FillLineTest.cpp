// The fill line as a band cut from the vessel's walls: it stays inside the slab at the
// projector's far plane, keeps off surfaces facing along the axis, breaks into the dashes round
// the axis with their faces turned as the walls', and in the scene follows the vessel it is
// drawn on.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <vector>

#include "GameHarness.h"
#include "content/scene/FillLine.h"
#include "platform/World.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Projector.h"

using harness::Game;
using harness::Profile;

namespace {

constexpr float kPi = 3.14159265f;

// An open cup: an outer wall of radius 1 and an inner one of 0.9, 1 high in rows of 0.1, and a
// flat ledge joining them at y = 0.5 (facing up, so the band must keep off it). Faces wind
// clockwise seen from where their normal points.
std::shared_ptr<engine::Mesh> Cup(int segments) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::uvec3> triangles;
  auto wall = [&](float r, bool outward) {
    const auto base = static_cast<unsigned>(positions.size());
    for (int row = 0; row <= 10; ++row)
      for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        positions.push_back({r * std::cos(a), 0.1f * static_cast<float>(row), r * std::sin(a)});
        normals.push_back(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (outward ? 1.0f : -1.0f));
      }
    const auto cols = static_cast<unsigned>(segments + 1);
    for (unsigned row = 0; row < 10; ++row)
      for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
        const unsigned a = base + row * cols + s, b = a + 1, c = a + cols, d = c + 1;
        if (outward) {
          triangles.push_back({a, c, b});
          triangles.push_back({b, c, d});
        } else {
          triangles.push_back({a, b, c});
          triangles.push_back({b, d, c});
        }
      }
  };
  wall(1.0f, true);
  wall(0.9f, false);
  const auto base = static_cast<unsigned>(positions.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    for (float r : {0.9f, 1.0f}) {
      positions.push_back({r * std::cos(a), 0.5f, r * std::sin(a)});
      normals.push_back({0.0f, 1.0f, 0.0f});
    }
  }
  for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
    const unsigned a = base + 2 * s, b = a + 1, c = a + 2, d = a + 3;
    triangles.push_back({a, c, b});
    triangles.push_back({b, c, d});
  }
  auto mesh = std::make_shared<engine::Mesh>("cup");
  mesh->SetPositions(positions);
  mesh->SetNormals(normals);
  mesh->SetTriangles(triangles);
  return mesh;
}

TEST(FillLineTest, TheBandIsCutFromTheWallsIntoDashesInsideTheSlab) {
  engine::World world;
  engine::GameObject* eye = engine::GameObject::Create("FillLine");
  eye->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  eye->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});  // looking down
  auto* projector = eye->AddComponent<engine::Projector>();
  TintoryContent::FillBandFrame frame;
  frame.worldToEye = projector->viewMatrix();
  frame.farPlane = 1.5f;  // the band at y = 0.5
  frame.halfWidth = 0.025f;
  frame.halfBox = glm::vec2(1.2f);
  frame.dashes = 24;
  const float period = 2.0f * kPi / 24.0f;

  struct Case {
    const char* name;
    int segments;
    glm::vec3 scale;
  } cases[] = {
      {"a round cup", 64, {1, 1, 1}},
      {"faceted, wider than a dash", 8, {1, 1, 1}},
      {"mirrored", 64, {-1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cup = Cup(c.segments);
    engine::Mesh band;
    TintoryContent::BuildFillBand(*cup, glm::scale(glm::mat4(1.0f), c.scale), frame,
                                  glm::mat4(1.0f), band);
    ASSERT_GT(band.triangleCount(), 0);
    std::set<int> outerDashes, innerDashes;
    for (size_t i = 0; i < band.positions().size(); ++i) {
      const glm::vec3 p = band.positions()[i];
      EXPECT_NEAR(p.y, 0.5f, 0.025f + 1e-4f);
      const float r = std::hypot(p.x, p.z);
      // On a wall (a facet's middle comes nearer the axis), never on the ledge between them.
      const float middle = std::cos(kPi / static_cast<float>(c.segments)) - 1e-4f;
      const bool outer = r > 0.91f;
      EXPECT_TRUE(outer ? r >= middle && r <= 1.0001f : r >= 0.9f * middle && r <= 0.9001f)
          << "radius " << r;
      // Inside a dash: within 0.32 of a period of its centre.
      const float along = std::atan2(p.z, p.x) / period;
      EXPECT_LE(std::abs(along - std::round(along)), 0.32f + 1e-3f);
      const int dash = (static_cast<int>(std::lround(along)) + 24) % 24;
      (outer ? outerDashes : innerDashes).insert(dash);
      const glm::vec2 uv = band.uv()[i];
      EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f);
    }
    EXPECT_EQ(outerDashes.size(), 24u);
    EXPECT_EQ(innerDashes.size(), 24u);
    // Each face turned as the wall it lies on: the renderer culls by winding, so the band shows
    // only the side of the glass towards the eye.
    for (const glm::uvec3& t : band.triangles()) {
      const auto& q = band.positions();
      const glm::vec3 face = glm::cross(q[t.y] - q[t.x], q[t.z] - q[t.x]);
      if (glm::length(face) < 1e-9f) continue;
      EXPECT_GT(glm::dot(face, band.normals()[t.x]), 0.0f);
    }
  }
}

TEST(FillLineTest, TheSceneDrawsTheLineOnTheVesselWithoutAProjectorMaterial) {
  Game game(Profile(3, 1));
  game.Load();
  game.Seconds(1.0);  // the vessel has grown into place
  engine::Projector* projector = game.lm()->lineProjector;
  ASSERT_NE(projector, nullptr);
  EXPECT_EQ(projector->material, nullptr);  // nothing cast over the meshes in its box
  auto* filter = projector->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->sharedMesh(), nullptr);
  const engine::Mesh& band = *filter->sharedMesh();
  ASSERT_GT(band.triangleCount(), 0);
  const glm::mat4 toWorld = projector->transform()->localToWorldMatrix();
  const float lineY = projector->transform()->position().y - projector->farClipPlane;
  auto spread = [&](const engine::Mesh& m) {
    float most = 0.0f;
    for (const glm::vec3& p : m.positions()) {
      const glm::vec3 w(toWorld * glm::vec4(p, 1.0f));
      EXPECT_NEAR(w.y, lineY, 0.026f);
      most = std::max(most, std::hypot(w.x, w.z));
    }
    return most;
  };
  const float beaker = spread(band);

  // Another vessel: the band is cut again from its walls.
  const auto before = band.geometryRevision();
  game.lm()->ChangeVessel(2);  // the flask
  game.Step();
  EXPECT_NE(filter->sharedMesh()->geometryRevision(), before);
  EXPECT_GT(filter->sharedMesh()->triangleCount(), 0);
  EXPECT_NE(spread(*filter->sharedMesh()), beaker);
}

}  // namespace
