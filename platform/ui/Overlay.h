// Overlay: the UI toolkit's side of the frame, for the current world.
//
// Frame integration: the first active Canvas to run its Update in a frame calls ProcessInput,
// which lays the overlay out and then dispatches the pointer input of the frame (the engine's
// Input state after the frame's input step), so presses reach buttons and triggers headless as
// well as in the window. Should no canvas update in a frame (all inactive), the same step runs
// after LateUpdate. While an object holds the input capture (platform/Input.h) pointers reach
// only the elements under it; presses held elsewhere end with a pointer-up and no click. The
// renderer calls Build when it draws; Build, Raycast and the rectangle
// queries lay out again first, so they see elements moved earlier in the frame.
//
// Layout: an element's rectangle follows from its parent's rectangle, its anchors (fractions
// of the parent), sizeDelta (added to the anchored span) and pivot; anchoredPosition places the
// pivot relative to the anchors' reference point. Layout writes the element's local position,
// so Transform::position() reads screen pixels. Moving an element through its transform (for
// example SetPosition) is kept: the next layout derives anchoredPosition from it. When both
// changed since the last layout, anchoredPosition wins. Local scale and rotation are left to
// the element (the canvas root's scale is the canvas scale).
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/Object.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/EventSystem.h"

namespace engine::ui {

class Overlay {
 public:
  // Lays out every active canvas.
  static void Layout();
  // Fills `out` with every active canvas's graphics, back to front, in screen pixels. Once the
  // list and the widgets' caches have grown to the overlay's size, a frame allocates nothing.
  static void Build(DrawList2D& out);
  // The elements whose raycast-target graphics contain the point, topmost first.
  static void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& hits);
  // Layout, then this frame's pointer dispatch; runs once per frame however often it is called.
  static void ProcessInput();

  // Queries on laid-out elements; false when the element is not under an active canvas.
  // The element's rectangle in its local space (min corner and size, canvas units).
  static bool GetLocalRect(const RectTransform& rect, glm::vec2& min, glm::vec2& size);
  // Its corners in screen pixels: bottom left, top left, top right, bottom right.
  static bool GetScreenCorners(const RectTransform& rect, glm::vec2 (&corners)[4]);
  // A screen point in the element's local space.
  static bool ScreenPointToLocal(const RectTransform& rect, glm::vec2 screenPoint,
                                 glm::vec2& local);
};

}  // namespace engine::ui
