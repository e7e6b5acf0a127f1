/*
 * Reads the attached object's tag and screens ray casts before handing them to the shape's own
 * Intersect.
 */
#include "platform/physics/Collider.h"

#include "platform/Log.h"

namespace engine {

const std::string& Collider::tag() const {
  return gameObject()->tag();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  hit = RaycastHit();
  if (!ray.IsValid()) {
    Log::Warning("Raycast on ", TypeName(), " of \"", name(),
                 "\": the ray has no usable origin or direction");
    return false;
  }
  if (!(maxDistance > 0.0f) || !isActiveAndEnabled()) return false;
  // The shape fills a local record, so a failed test cannot leave partial results in `hit`.
  RaycastHit found;
  if (!Intersect(ray, maxDistance, found)) return false;
  found.collider = const_cast<Collider*>(this);
  hit = found;
  return true;
}

}  // namespace engine
