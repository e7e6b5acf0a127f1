// Ray: a half-line from an origin along a direction of unit length.
#pragma once

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  // The direction is normalised; a zero one stays zero and the ray then hits nothing.
  Ray(glm::vec3 origin_, glm::vec3 direction_) : origin(origin_), direction(direction_) {
    const float len = glm::length(direction_);
    if (len > 0.0f) direction = direction_ / len;
  }

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

  // A ray that can be cast: finite origin and a finite, non-zero direction.
  bool IsValid() const {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
           std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z) &&
           glm::dot(direction, direction) > 0.0f;
  }
};

}  // namespace engine
