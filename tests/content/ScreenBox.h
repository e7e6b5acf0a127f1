// Rectangles on the screen, in pixels, for the layout tests: a HUD element's own rectangle and
// the boxes the tests grow around what is drawn.
#pragma once

#include <glm/glm.hpp>

#include "platform/ui/SafeArea.h"

namespace harness {

struct Box {
  glm::vec2 min{1e9f}, max{-1e9f};
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  void Add(const Box& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
  }
};

// An element's own rectangle on the screen, turned and scaled as it is laid out.
inline Box ScreenBox(const engine::RectTransform& rt) {
  const glm::vec2 size = engine::ui::LaidOutSize(rt);
  const glm::vec2 lo = -rt.pivot * size;
  const glm::mat4 m = rt.localToWorldMatrix();
  Box b;
  for (const glm::vec2 corner :
       {lo, lo + size, glm::vec2(lo.x, lo.y + size.y), glm::vec2(lo.x + size.x, lo.y)}) {
    const glm::vec2 p(m * glm::vec4(corner, 0.0f, 1.0f));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

}  // namespace harness
