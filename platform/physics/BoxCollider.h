// BoxCollider: a box in the object's local space (so it turns and scales with the object).
#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  // local
  glm::vec3 size{1.0f};    // local, full edge lengths

  Bounds bounds() const override;

 protected:
  bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
