// Procedural meshes for the authored game: every shape has clean texture coordinates (u around,
// v up for turned shapes; the unit square for flat ones) so painting reads as colouring in.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace TintoryContent::Meshes {

// A mesh from its lists, normals worked out from its triangles.
std::shared_ptr<engine::Mesh> Finish(std::string name, std::vector<glm::vec3> positions,
                                     std::vector<glm::vec2> uv, std::vector<glm::uvec3> triangles);

// A surface of revolution about +y: `profile` holds (radius, height) points from bottom to
// top; `segments` slices around. A radius of 0 closes the shape at that end.
std::shared_ptr<engine::Mesh> Lathe(std::string name, const std::vector<glm::vec2>& profile,
                                    int segments);
std::shared_ptr<engine::Mesh> Cylinder(std::string name, float radius, float height, int segments,
                                       bool capped = true);  // base at y = 0
std::shared_ptr<engine::Mesh> Sphere(std::string name, float radius, int segments, int rings);
std::shared_ptr<engine::Mesh> Box(std::string name, glm::vec3 size);  // centred
// A paint brush standing on its bristles' tip, the handle up +y (about 1.3 units long), in three
// parts so each takes its own material: the lacquered handle, the metal ferrule and the
// tapered bristles that carry the paint.
struct BrushParts {
  std::shared_ptr<engine::Mesh> handle, ferrule, bristles;
};
BrushParts Brush(const std::string& name);
std::shared_ptr<engine::Mesh> Quad(std::string name, glm::vec2 size);  // x-y plane, facing -z

}  // namespace TintoryContent::Meshes
