// ShopButton: one vessel of the shop. Shows the vessel's picture, greyed out while it is locked,
// and a frame around it while it is the one highlighted in the shop.
#pragma once

#include <functional>

#include "platform/Assets.h"
#include "platform/Object.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace TintoryGame::UI {

class ShopButton : public engine::Component {
 public:
  engine::ui::Image* itemImage = nullptr;
  engine::ui::Image* frameImage = nullptr;
  engine::ui::Button* buttonComponent = nullptr;  // the button on this object, found when created

  bool Selected() const { return selected_; }
  void SetSelected(bool value);  // the frame shows exactly while selected
  bool ItemPurchased() const { return itemPurchased_; }
  void SetItemPurchased(bool value);  // full colour when owned, grey while locked

  // Shows the picture at its own pixel size.
  void SetItemImage(const engine::Sprite* itemSprite);
  void AddButtonClickListener(std::function<void()> call);

 protected:
  void Awake() override;

 private:
  bool selected_ = false;
  bool itemPurchased_ = false;
};

}  // namespace TintoryGame::UI
