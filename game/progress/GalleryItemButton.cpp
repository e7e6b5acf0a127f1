/*
 * Turns a picture's float progress into a whole percentage and shows it on a filling image and a
 * text, so both carry the same rounded number. The button hands its own widgets to that shared
 * function and looks up its Button in Awake or, failing that, when a click listener is added.
 */
#include "game/progress/GalleryItemButton.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.h"

namespace TintoryGame::UI {

namespace {
// Well above the rounding error of a hundred summed shares, far below a visible percent.
constexpr float kProgressNoise = 0.001f;
}  // namespace

int GalleryPercentage(float value) {
  // NaN would pass through the clamp unchanged, and converting it to int is undefined.
  if (std::isnan(value)) return 0;
  const float up = std::ceil(std::clamp(value, 0.0f, 100.0f) - kProgressNoise);
  return static_cast<int>(std::clamp(up, 0.0f, 100.0f));
}

void ShowGalleryPercentage(engine::ui::Image* fill, engine::ui::Text* text, float value) {
  const int percent = GalleryPercentage(value);
  if (fill) fill->SetFillAmount(static_cast<float>(percent) * 0.01f);
  if (text) text->text = std::to_string(percent) + "%";
}

void GalleryItemButton::Awake() {
  if (!buttonComponent) buttonComponent = GetComponent<engine::ui::Button>();
}

void GalleryItemButton::SetItemImage(const engine::Sprite* itemSprite) {
  if (auto* own = GetComponent<engine::ui::Image>()) own->sprite = itemSprite;
  if (itemImage) itemImage->sprite = itemSprite;
}

void GalleryItemButton::SetCompletionPercentage(float value) {
  ShowGalleryPercentage(itemImage, completionText, value);
}

void GalleryItemButton::AddButtonClickListener(std::function<void()> call) {
  // Repeats the lookup of Awake, so a listener can be added before Awake has run.
  if (!buttonComponent) buttonComponent = GetComponent<engine::ui::Button>();
  if (!buttonComponent) {
    engine::Log::Error("GalleryItemButton '", name(), "' has no Button: its click does nothing");
    return;
  }
  buttonComponent->onClick.Add(std::move(call));
}

}  // namespace TintoryGame::UI
