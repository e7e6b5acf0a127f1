// Slider: a value between a minimum and a maximum, shown as a bar with a handle. Data only; the
// UI toolkit moves it on drags and game code may set it directly.
#pragma once

#include "platform/Event.h"
#include "platform/Object.h"

namespace engine::ui {

class Slider : public Component {
 public:
  Event<float> onValueChanged;  // raised with the new value whenever it changes

  float value() const { return value_; }
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }

  // Each keeps the value inside the range (re-clamping it when a bound moves) and raises
  // onValueChanged when that changes the value. NaN is refused with a log line.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetMinValue(float v);
  void SetMaxValue(float v);

 private:
  bool Store(float v);  // true when the stored value changed
  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
};

}  // namespace engine::ui
