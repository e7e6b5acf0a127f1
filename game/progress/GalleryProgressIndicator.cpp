/*
 * Passes sprites and a progress value on to the widgets that are set, with the same rounding as
 * the gallery buttons, so both places show the same percentage.
 */
#include "game/progress/GalleryProgressIndicator.h"

#include "game/progress/GalleryItemButton.h"

namespace TintoryGame::UI {

void GalleryProgressIndicator::SetBackgroundImage(const engine::Sprite* itemSprite) {
  if (backgroundImage) backgroundImage->sprite = itemSprite;
}

void GalleryProgressIndicator::SetItemImage(const engine::Sprite* itemSprite) {
  if (itemImage) itemImage->sprite = itemSprite;
  if (itemBackImage) itemBackImage->sprite = itemSprite;
}

void GalleryProgressIndicator::SetCompletionPercentage(float value) {
  ShowGalleryPercentage(itemImage, completionText, value);
}

}  // namespace TintoryGame::UI
