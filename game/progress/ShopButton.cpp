/*
 * Keeps the selected and purchased flags of one shop entry and applies each to its image as it is
 * set; a missing image is skipped but the flag is still stored.
 */
#include "game/progress/ShopButton.h"

#include <utility>

#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace TintoryGame::UI {

void ShopButton::Awake() {
  buttonComponent = GetComponent<engine::ui::Button>();
}

void ShopButton::SetSelected(bool value) {
  selected_ = value;
  if (frameImage) frameImage->gameObject()->SetActive(value);
}

void ShopButton::SetItemPurchased(bool value) {
  itemPurchased_ = value;
  if (itemImage)
    itemImage->color = value ? engine::Color::White() : engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
}

void ShopButton::SetItemImage(const engine::Sprite* itemSprite) {
  if (!itemImage) return;
  itemImage->sprite = itemSprite;
  // Must follow the sprite assignment, since the size is taken from the current sprite.
  itemImage->SetNativeSize();
}

void ShopButton::AddButtonClickListener(std::function<void()> call) {
  // Awake fills this field, so listeners can be added only after it has run.
  if (!buttonComponent) {
    engine::Log::Error("ShopButton \"", name(), "\" has no button to listen to");
    return;
  }
  buttonComponent->onClick.Add(std::move(call));
}

}  // namespace TintoryGame::UI
