// SphereCollider: a sphere around a local centre. It stays round under non-uniform scale: its
// radius grows with the largest axis of the object's scale.
#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  // local
  float radius = 0.5f;     // local

  glm::vec3 worldCenter() const;
  float worldRadius() const;
  Bounds bounds() const override;

 protected:
  bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
