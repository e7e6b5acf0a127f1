/*
 * Builds meshes from plain lists of positions, texture coordinates and triangles. Turned shapes
 * are given as a profile that Lathe sweeps round the y axis, while Box and Quad list their corners
 * themselves; both ways end in Finish, which fills the mesh. Front faces wind clockwise seen from
 * outside, so a profile has to run from bottom to top: reversed, it would turn the surface inside
 * out.
 */
#include "content/meshes/Primitives.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace TintoryContent::Meshes {

// Entry i of the positions and of the uv list describe the same vertex, so callers fill the two in
// step.
std::shared_ptr<engine::Mesh> Finish(std::string name, std::vector<glm::vec3> positions,
                                     std::vector<glm::vec2> uv, std::vector<glm::uvec3> triangles) {
  auto mesh = std::make_shared<engine::Mesh>(std::move(name));
  mesh->SetPositions(std::move(positions));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  // Comes last because it needs both the positions and the triangles.
  mesh->RecalculateNormals();
  return mesh;
}

// Makes one row of segments + 1 vertices per profile point and two triangles per cell: 4 points
// and 20 segments give 84 vertices and 120 triangles. `segments` must be at least 1, as it
// divides.
std::shared_ptr<engine::Mesh> Lathe(std::string name, const std::vector<glm::vec2>& profile,
                                    int segments) {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  std::vector<glm::uvec3> triangles;
  // Texture v follows the profile's length so stripes keep their width on steep and flat parts.
  std::vector<float> along(profile.size(), 0.0f);
  for (size_t i = 1; i < profile.size(); ++i)
    along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
  // An empty profile, or one whose points all coincide, has no length; 1 avoids dividing by zero.
  const float total = along.empty() || along.back() <= 0.0f ? 1.0f : along.back();
  const int ring = segments + 1;  // a seam column duplicated so u runs 0..1
  for (size_t i = 0; i < profile.size(); ++i) {
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * glm::two_pi<float>();
      positions.push_back({profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a)});
      uv.push_back({u, along[i] / total});
    }
  }
  // Written as i + 1 < size because size() - 1 would wrap round for an empty profile.
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      // With 4 segments a row holds 5 vertices, so i = 1, s = 2 gives a = 7, b = 8 and, one row
      // up, c = 12, d = 13.
      const unsigned a = static_cast<unsigned>(i * ring + s), b = a + 1;
      const unsigned c = a + static_cast<unsigned>(ring), d = c + 1;
      // Clockwise seen from outside (left-handed front faces).
      triangles.push_back({a, c, b});
      triangles.push_back({b, c, d});
    }
  }
  return Finish(std::move(name), std::move(positions), std::move(uv), std::move(triangles));
}

// Caps are just more profile, so they share v with the wall: radius 1 and height 2 put the points
// at v 0, 0.25, 0.75 and 1.
std::shared_ptr<engine::Mesh> Cylinder(std::string name, float radius, float height, int segments,
                                       bool capped) {
  std::vector<glm::vec2> profile;
  if (capped) profile.push_back({0.0f, 0.0f});
  profile.push_back({radius, 0.0f});
  profile.push_back({radius, height});
  if (capped) profile.push_back({0.0f, height});
  return Lathe(std::move(name), profile, segments);
}

// The parts overlap by 0.02 in height (0.14 to 0.16, then 0.38 to 0.4) to leave no gap at the
// joints. The tip lies at y = -0.17, not at 0.
BrushParts Brush(const std::string& name) {
  BrushParts parts;
  parts.bristles = Lathe(name + "_bristles",
                         {{0.0f, -0.17f},
                          {0.012f, -0.165f},
                          {0.04f, -0.11f},
                          {0.066f, -0.02f},
                          {0.076f, 0.08f},
                          {0.074f, 0.16f},
                          {0.0f, 0.16f}},
                         20);
  parts.ferrule = Lathe(name + "_ferrule",
                        {{0.0f, 0.14f},
                         {0.079f, 0.14f},
                         {0.082f, 0.2f},
                         {0.08f, 0.34f},
                         {0.066f, 0.4f},
                         {0.0f, 0.4f}},
                        20);
  parts.handle = Lathe(name + "_handle",
                       {{0.0f, 0.38f},
                        {0.052f, 0.38f},
                        {0.04f, 0.6f},
                        {0.05f, 0.95f},
                        {0.056f, 1.06f},
                        {0.046f, 1.12f},
                        {0.0f, 1.14f}},
                       16);
  return parts;
}

// Steps from the bottom pole to the top one in equal angles; `rings` counts the bands between
// points and must be at least 1.
std::shared_ptr<engine::Mesh> Sphere(std::string name, float radius, int segments, int rings) {
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float t = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::sin(t), -radius * std::cos(t)});
  }
  return Lathe(std::move(name), profile, segments);
}

// Faces share no vertices, 24 in all, so each one can span the whole unit square of the texture.
std::shared_ptr<engine::Mesh> Box(std::string name, glm::vec3 size) {
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  std::vector<glm::uvec3> triangles;
  // Each face: origin corner, the two edge directions (clockwise seen from outside).
  const glm::vec3 faces[6][3] = {
      {{-h.x, -h.y, -h.z}, {0, size.y, 0}, {size.x, 0, 0}},  // front (-z)
      {{h.x, -h.y, h.z}, {0, size.y, 0}, {-size.x, 0, 0}},   // back (+z)
      {{-h.x, -h.y, h.z}, {0, size.y, 0}, {0, 0, -size.z}},  // left (-x)
      {{h.x, -h.y, -h.z}, {0, size.y, 0}, {0, 0, size.z}},   // right (+x)
      {{-h.x, h.y, -h.z}, {0, 0, size.z}, {size.x, 0, 0}},   // top (+y)
      {{-h.x, -h.y, h.z}, {0, 0, -size.z}, {size.x, 0, 0}},  // bottom (-y)
  };
  for (const auto& f : faces) {
    const unsigned base = static_cast<unsigned>(positions.size());
    positions.push_back(f[0]);
    positions.push_back(f[0] + f[1]);
    positions.push_back(f[0] + f[1] + f[2]);
    positions.push_back(f[0] + f[2]);
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    triangles.push_back({base, base + 1, base + 2});
    triangles.push_back({base, base + 2, base + 3});
  }
  return Finish(std::move(name), std::move(positions), std::move(uv), std::move(triangles));
}

// Same corner order as the front face of Box.
std::shared_ptr<engine::Mesh> Quad(std::string name, glm::vec2 size) {
  const glm::vec2 h = size * 0.5f;
  return Finish(std::move(name), {{-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}},
                {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

}  // namespace TintoryContent::Meshes
