// Canvas: the root of an overlay tree. Its element covers the whole screen; everything under it
// is laid out in canvas units, which the canvas scales to screen pixels. World positions of
// overlay elements are therefore screen pixels (origin bottom left, y up), so movers and speeds
// measured in pixels work on them directly.
//
// Scaling: with ScaleWithScreenSize the canvas behaves as if the screen were
// `referenceResolution` (1080 x 1920), matching the screen's width (0), height (1) or a blend
// in between (log-space, like a canvas scaler). The scale lives in the canvas element's local
// scale only, so an object re-parented under the canvas with its world scale kept is not scaled
// a second time.
//
// Canvases draw in ascending `sortOrder` (equal orders in the order they were enabled); later
// ones are on top for pointers too. A Canvas below another canvas's element is an ordinary
// element of that tree.
#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "platform/Object.h"

namespace engine::ui {

class OverlayModule;

class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  int sortOrder = 0;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;   // 0: width, 1: height
  float constantScaleFactor = 1.0f;  // ConstantPixelSize

  // Canvas units to screen pixels for the current screen size.
  float scaleFactor() const;
  // True when no ancestor element carries a canvas.
  bool isRootCanvas() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Lays the overlay out and dispatches this frame's pointer input (once per frame, whichever
  // canvas runs first).
  void Update() override;

 private:
  std::weak_ptr<OverlayModule> module_;
};

}  // namespace engine::ui
