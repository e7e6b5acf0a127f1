// SafeArea: keeps an element that fills its parent clear of the screen's unsafe bands: a notch
// or camera cut-out at the top and a home bar at the bottom of tall phones, plus any strip the
// game reserves itself (a banner ad). The insets follow a simple model of portrait phones:
// shapes up to 18:9 have none; taller ones get bands proportional to the height.
#pragma once

#include <glm/vec2.hpp>

#include "platform/Object.h"

namespace engine::ui {

struct SafeInsets {
  float top = 0.0f;
  float bottom = 0.0f;
};

// The unsafe bands of a `width` x `height` portrait screen, in the same units.
SafeInsets PortraitSafeInsets(float width, float height);

// An element's own laid-out size, from its anchors and the sizes of its parents (the root
// canvas's size is its sizeDelta).
glm::vec2 LaidOutSize(const RectTransform& rt);

class SafeArea : public Component {
 public:
  float extraTop = 0.0f;     // reserved by the game, canvas units
  float extraBottom = 0.0f;  // e.g. the banner ad's strip

  SafeInsets insets() const { return insets_; }
  // Sets the element's rect from its parent's size now (also done every frame).
  void Apply();

 protected:
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  SafeInsets insets_;
};

}  // namespace engine::ui
