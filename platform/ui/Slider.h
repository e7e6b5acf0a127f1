// Slider: a value between a minimum and a maximum, shown as a fill bar and a handle whose
// anchors follow the value. Pressing or dragging on it moves the value when interactable;
// game code may set it directly.
#pragma once

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;  // raised with the new value whenever it changes
  // The fill stretches from the start edge to the value; the handle sits at the value. Both
  // are laid out inside their parents, which span the slider's track.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;

  float value() const { return value_; }
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // 0 at the minimum, 1 at the maximum (0 when the range is empty).
  float normalizedValue() const;

  // Each keeps the value inside the range (re-clamping it when a bound moves) and raises
  // onValueChanged when that changes the value. NaN is refused with a log line.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetNormalizedValue(float n);

  // Places the fill and handle anchors for the current value (done at every layout too).
  void UpdateVisuals() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  bool Store(float v);  // true when the stored value changed
  void SetFromPointer(const PointerEventData& data);
  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
};

}  // namespace engine::ui
