// Collider: a shape rays can hit, attached to a scene object and moving with its transform.
// Only enabled colliders on active objects are hit. A ray that starts inside a shape does not
// hit that shape (it only reports surfaces it enters through).
#pragma once

#include <limits>
#include <string>

#include "platform/Object.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Bounds.h"

namespace engine {

class Collider : public Component {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Triggers take part in ray casts unless Physics::queriesHitTriggers is off.
  bool isTrigger = false;

  const std::string& tag() const;  // of the attached object

  // Casts against this collider alone, up to maxDistance (the whole ray when infinite).
  // On a miss, `hit` is reset and false returned. A ray without a usable direction is refused
  // with a warning.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity) const;

  virtual Bounds bounds() const = 0;  // world space

 protected:
  // The shape's own test: the ray is valid and maxDistance > 0. Fills point, normal, distance
  // (and the mesh fields) on a hit; the caller sets `collider`.
  virtual bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
};

}  // namespace engine
