// Small meshes with known texture coordinates for the painting tests.
#pragma once

#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace paint_test {

// A size × size quad in the x-y plane facing -z; uv runs from uvLo at the bottom left corner to
// uvHi at the top right one.
inline std::shared_ptr<engine::Mesh> Quad(float size = 1.0f, glm::vec2 uvLo = {0, 0},
                                          glm::vec2 uvHi = {1, 1}) {
  const float h = size * 0.5f;
  auto m = std::make_shared<engine::Mesh>("Quad");
  m->SetPositions({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}});
  m->SetUV({uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}});
  m->SetTriangles({{0, 1, 2}, {0, 2, 3}});
  return m;
}

// A surface turned about +y from (radius, height) points. u runs once around from the +x axis
// (angle = u × 2π towards +z), with the seam column at u = 0 and u = 1 duplicated; v follows the
// profile from 0 at its first point to 1 at its last. Front faces outward.
inline std::shared_ptr<engine::Mesh> Lathe(const std::vector<glm::vec2>& profile, int segments) {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  const int ring = segments + 1;
  for (size_t i = 0; i < profile.size(); ++i) {
    const float v = static_cast<float>(i) / static_cast<float>(profile.size() - 1);
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * 6.28318531f;
      positions.push_back({profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a)});
      uv.push_back({u, v});
    }
  }
  std::vector<glm::uvec3> triangles;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      const unsigned a = static_cast<unsigned>(i * ring + s), b = a + 1;
      const unsigned c = a + static_cast<unsigned>(ring), d = c + 1;
      triangles.push_back({a, c, b});
      triangles.push_back({b, c, d});
    }
  }
  auto m = std::make_shared<engine::Mesh>("Lathe");
  m->SetPositions(std::move(positions));
  m->SetUV(std::move(uv));
  m->SetTriangles(std::move(triangles));
  m->RecalculateNormals();
  return m;
}

// An open tube from y = 0 to y = height.
inline std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments) {
  return Lathe({{radius, 0.0f}, {radius, height}}, segments);
}

inline std::shared_ptr<engine::Mesh> Sphere(float radius, int segments, int rings) {
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float t = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::sin(t), -radius * std::cos(t)});
  }
  return Lathe(profile, segments);
}

}  // namespace paint_test
