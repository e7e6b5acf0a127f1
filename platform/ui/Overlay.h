// Overlay: the UI toolkit's side of the frame. The host calls Layout before the frame's input
// is dispatched and Build when it renders; both walk every active canvas of the current world.
#pragma once

#include "platform/render/DrawList2D.h"

namespace engine::ui {

class Overlay {
 public:
  // Fills `out` with every active canvas's elements, back to front, in screen pixels.
  static void Build(DrawList2D& out);
};

}  // namespace engine::ui
