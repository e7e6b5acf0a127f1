// RaycastHit: where a ray met a collider.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

class Collider;

struct RaycastHit {
  glm::vec3 point{0.0f};   // world space
  glm::vec3 normal{0.0f};  // world space, unit length, facing back along the ray
  float distance = 0.0f;   // from the ray's origin, world units
  Collider* collider = nullptr;
  // Mesh colliders only: the hit triangle (index into the mesh's triangles), the weights of its
  // three vertices at the hit, and the texture coordinate blended from the vertices' uv with
  // them. Other colliders leave -1 and zeros.
  int triangleIndex = -1;
  glm::vec3 barycentricCoordinate{0.0f};
  glm::vec2 textureCoord{0.0f};
};

}  // namespace engine
