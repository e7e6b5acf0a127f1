/*
 * Fits an element into its parent between a top and a bottom band. Apply finds the parent's size
 * by walking up to the root, turns it into insets, then overwrites the element's anchors, pivot,
 * size and position.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

namespace engine::ui {

SafeInsets PortraitSafeInsets(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return {};
  const float aspect = height / width;
  if (aspect <= 2.0f + 1e-3f) return {};
  // 19.5:9 and taller: a notch band and a home-bar band, growing in over the first steps past
  // 18:9 so that nearly-18:9 shapes lose little.
  const float k = std::clamp((aspect - 2.0f) / 0.15f, 0.0f, 1.0f);
  // At 1000 x 2100 the aspect is 2.1 and k is 2/3, so top is 63 and bottom 35.
  return {0.045f * height * k, 0.025f * height * k};
}

glm::vec2 LaidOutSize(const RectTransform& rt) {
  const auto* parent = dynamic_cast<const RectTransform*>(rt.parent());
  if (!parent) return rt.sizeDelta;
  const glm::vec2 parentSize = LaidOutSize(*parent);
  return (rt.anchorMax - rt.anchorMin) * parentSize + rt.sizeDelta;
}

void SafeArea::Apply() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  const auto* parent = dynamic_cast<const RectTransform*>(rt->parent());
  const glm::vec2 size = parent ? LaidOutSize(*parent) : rt->sizeDelta;
  insets_ = PortraitSafeInsets(size.x, size.y);
  const float top = insets_.top + extraTop;
  const float bottom = insets_.bottom + extraBottom;
  rt->anchorMin = {0.0f, 0.0f};
  rt->anchorMax = {1.0f, 1.0f};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {0.0f, -(top + bottom)};
  // With top 108 and bottom 60 the centre drops by 24, which leaves the full 108 free above and 60
  // below.
  rt->anchoredPosition = {0.0f, 0.5f * (bottom - top)};
}

}  // namespace engine::ui
