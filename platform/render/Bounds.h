// Bounds: an axis-aligned box given by its centre and half-size (extents), as meshes, renderers
// and colliders report their extent.
#pragma once

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  Bounds() = default;
  Bounds(glm::vec3 center_, glm::vec3 size) : center(center_), extents(size * 0.5f) {}

  static Bounds FromMinMax(glm::vec3 lo, glm::vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }

  void Encapsulate(glm::vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  bool Contains(glm::vec3 p) const {
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }

  // The box that holds this one after an affine transform (rotation grows it, never shrinks it).
  Bounds Transformed(const glm::mat4& m) const {
    const glm::vec3 c(m * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    for (int col = 0; col < 3; ++col) e += glm::abs(glm::vec3(m[col])) * extents[col];
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
  }

  bool operator==(const Bounds&) const = default;
};

}  // namespace engine
