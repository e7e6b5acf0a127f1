// GalleryItemButton: one picture's button in the gallery. Its picture fills up with the
// picture's progress and a text shows the percentage.
#pragma once

#include <functional>
#include <string>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

// The whole percentage shown for a progress value: rounded up, within 0..100. Float noise of
// the progress steps is forgiven first, so six steps of 16.666668 show 50 %, not 51 %, while
// 33.333336 still shows 34 %. NaN shows 0.
int GalleryPercentage(float value);

// Shows a progress value on a pair of widgets: `fill` filled to the percentage, `text` reading
// it followed by "%". Either may be absent.
void ShowGalleryPercentage(engine::ui::Image* fill, engine::ui::Text* text, float value);

class GalleryItemButton : public engine::Component {
 public:
  engine::ui::Image* itemImage = nullptr;  // the picture that fills up with progress
  engine::ui::Text* completionText = nullptr;
  engine::ui::Button* buttonComponent = nullptr;  // looked up on this object when created

  // The same picture on the button's own image (the background) and on the filling part.
  void SetItemImage(const engine::Sprite* itemSprite);
  void SetCompletionPercentage(float value);
  void AddButtonClickListener(std::function<void()> call);

 protected:
  void Awake() override;
};

}  // namespace TintoryGame::UI
