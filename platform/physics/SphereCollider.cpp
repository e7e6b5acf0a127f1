/*
 * Finds where a ray first enters a sphere placed by the object's transform; a ray that starts
 * inside reports no hit.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {

glm::vec3 SphereCollider::worldCenter() const {
  return transform()->TransformPoint(center);
}

float SphereCollider::worldRadius() const {
  const glm::vec3 s = glm::abs(transform()->lossyScale());
  return std::max(radius, 0.0f) * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
  return Bounds(worldCenter(), glm::vec3(2.0f * worldRadius()));
}

bool SphereCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const float r = worldRadius();
  if (r <= 0.0f) return false;
  const glm::vec3 c = worldCenter();
  const glm::vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float q = glm::dot(oc, oc) - r * r;
  if (q < 0.0f) return false;  // starts inside
  const float disc = b * b - q;
  if (disc < 0.0f || b > 0.0f) return false;  // passes by, or points away
  // The nearer root of t*t + 2*b*t + q = 0, with no leading factor because the direction has unit
  // length. From (0, 0, -5) along +z, with radius 0.5 around the origin, b = -5, q = 24.75, disc =
  // 0.25 and t = 4.5.
  const float t = -b - std::sqrt(disc);
  if (t > maxDistance) return false;
  hit.distance = std::max(t, 0.0f);
  hit.point = ray.GetPoint(hit.distance);
  hit.normal = glm::normalize(hit.point - c);
  return true;
}

}  // namespace engine
