// Image: an overlay picture with a tint and a fill amount (radial or bar fills show that share).
// Data only; the UI renderer draws it.
#pragma once

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Object.h"

namespace engine::ui {

class Image : public Component {
 public:
  const Sprite* sprite = nullptr;  // owned by the asset store
  Color color = Color::White();

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1. NaN is refused with a log line and the fill stays as it was.
  void SetFillAmount(float value);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
