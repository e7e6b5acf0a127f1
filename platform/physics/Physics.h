// Physics: ray queries over the loaded scenes' colliders (enabled colliders on active objects).
#pragma once

#include <glm/vec3.hpp>
#include <limits>
#include <vector>

#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Query settings, as in the authoring engine: triggers are hit, mesh back faces are not.
  static inline bool queriesHitTriggers = true;
  static inline bool queriesHitBackfaces = false;

  // The nearest hit within maxDistance. On a miss `hit` is reset and false returned.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
  // Every collider hit within maxDistance, nearest first (one hit per collider).
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
  // The nearest hit on the segment from start to end (a particle's step).
  static bool Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit);
  static bool Linecast(glm::vec3 start, glm::vec3 end);
};

}  // namespace engine
