/*
 * Keeps a number inside two bounds and mirrors it in the anchors of a fill and a handle. Value
 * changes end in Store, which clamps, saves and redraws; SetValue then raises the event if Store
 * reports a change. Pointer input takes the same road, first becoming a fraction of the track and
 * then a value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/ui/Overlay.h"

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
  // Stopping here on an equal value keeps a listener that sets the same value again from causing
  // endless events.
  if (clamped == value_) return false;
  value_ = clamped;
  UpdateVisuals();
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
  // Clamps the current value again under the new bound, raising the event only if it had to move.
  SetValue(value_);
  // The fraction shifts with the bound even when the value stays: 5 is half of 0 to 10 but a
  // quarter of 0 to 20. SetValue redraws only on a change, so the redraw is repeated here.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) {
    Log::Warning("Slider '", name(), "': maximum NaN refused, keeping ", maxValue_);
    return;
  }
  maxValue_ = v;
  SetValue(value_);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  const float span = maxValue_ - minValue_;
  if (span == 0.0f) return 0.0f;
  // Bounds in reverse order work too, as both signs cancel: minimum 10, maximum 0 and value 7.5
  // give -2.5 / -10 = 0.25.
  return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) {
    Log::Warning("Slider '", name(), "': normalized value NaN refused, keeping ", value_);
    return;
  }
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() const {
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  const float v = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    if (reversed)
      lo[axis] = 1.0f - v;
    else
      hi[axis] = v;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    // Both anchors meet at one point along the axis, so the handle moves without stretching;
    // across the axis they still span the parent.
    lo[axis] = hi[axis] = reversed ? 1.0f - v : v;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

void Slider::SetFromPointer(const PointerEventData& data) {
  // The track is the area the handle (else the fill) moves in: its parent's rectangle.
  const RectTransform* track = nullptr;
  // The handle's parent is preferred, then the fill's; the slider's own rectangle serves when
  // neither gives a track.
  for (const Ref<RectTransform>* part : {&handleRect, &fillRect}) {
    if (RectTransform* rt = part->Get(); rt && rt->parent())
      if ((track = dynamic_cast<const RectTransform*>(rt->parent()))) break;
  }
  if (!track) track = dynamic_cast<const RectTransform*>(transform());
  glm::vec2 local, rectMin, rectSize;
  if (!track || !Overlay::ScreenPointToLocal(*track, data.position, local) ||
      !Overlay::GetLocalRect(*track, rectMin, rectSize))
    return;
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  // A track with no length would divide by zero below, so the value is left alone.
  if (rectSize[axis] <= 0.0f) return;
  // With the track starting at -100 and 200 long, a pointer at 50 gives 0.75, or 0.25 when
  // reversed.
  float n = std::clamp((local[axis] - rectMin[axis]) / rectSize[axis], 0.0f, 1.0f);
  if (reversed) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data);
}

}  // namespace engine::ui
