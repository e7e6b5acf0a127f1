#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <limits>
#include <utility>

namespace engine {

Bounds BoxCollider::bounds() const {
  return Bounds(center, glm::abs(size)).Transformed(transform()->localToWorldMatrix());
}

bool BoxCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const glm::mat4 toWorld = transform()->localToWorldMatrix();
  const glm::mat3 linear(toWorld);
  // A box scaled flat to nothing has no surface to hit.
  if (std::abs(glm::determinant(linear)) < 1e-18f) return false;
  const glm::mat3 toLocal = glm::inverse(linear);
  // The local direction is not renormalised, so distances along it are world distances.
  const glm::vec3 o = toLocal * (ray.origin - glm::vec3(toWorld[3]));
  const glm::vec3 d = toLocal * ray.direction;
  const glm::vec3 half = glm::abs(size) * 0.5f;
  const glm::vec3 lo = center - half, hi = center + half;

  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    if (d[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) / d[axis];
    float t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      enterAxis = axis;
    }
    exit = std::min(exit, t1);
  }
  // enterAxis < 0 only for a direction that vanished in local space.
  if (enterAxis < 0 || enter > exit || enter < 0.0f || enter > maxDistance) return false;

  glm::vec3 localNormal(0.0f);
  localNormal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
  hit.distance = enter;
  hit.point = ray.GetPoint(enter);
  hit.normal = glm::normalize(glm::transpose(toLocal) * localNormal);
  return true;
}

}  // namespace engine
