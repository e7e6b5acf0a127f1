// GalleryProgressIndicator: the small picture on the win panel that shows how far the level's
// gallery picture has come.
#pragma once

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

class GalleryProgressIndicator : public engine::Component {
 public:
  engine::ui::Image* backgroundImage = nullptr;
  engine::ui::Image* itemImage = nullptr;  // fills up with progress
  engine::ui::Image* itemBackImage = nullptr;
  engine::ui::Text* completionText = nullptr;

  void SetBackgroundImage(const engine::Sprite* itemSprite);
  // The same picture on the filling part and behind it.
  void SetItemImage(const engine::Sprite* itemSprite);
  void SetCompletionPercentage(float value);
};

}  // namespace TintoryGame::UI
