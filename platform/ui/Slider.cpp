#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine::ui {

bool Slider::Store(float v) {
  if (std::isnan(v)) {
    Log::Warning("Slider '", name(), "': value NaN refused, keeping ", value_);
    return false;
  }
  // Bounds set in the wrong order still describe a range; never let clamp see lo > hi.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  const float clamped = std::clamp(v, lo, hi);
  if (clamped == value_) return false;
  value_ = clamped;
  return true;
}

void Slider::SetValue(float v) {
  if (Store(v)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  Store(v);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) {
    Log::Warning("Slider '", name(), "': minimum NaN refused, keeping ", minValue_);
    return;
  }
  minValue_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) {
    Log::Warning("Slider '", name(), "': maximum NaN refused, keeping ", maxValue_);
    return;
  }
  maxValue_ = v;
  SetValue(value_);
}

}  // namespace engine::ui
