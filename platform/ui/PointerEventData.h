// PointerEventData: what the UI event system knows about one pointer (mouse or finger) when it
// sends a pointer event. Screen pixels, origin bottom left, y up (as Input).
#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
  glm::vec2 position{0.0f};       // where the pointer is now
  glm::vec2 delta{0.0f};          // movement since the last event of this pointer
  glm::vec2 pressPosition{0.0f};  // where the current press began
  int pointerId = -1;             // touch finger id; -1 for the primary mouse button
  PointerButton button = PointerButton::Left;
};

}  // namespace engine::ui
