// ShopPanel: the vessel shop. Lists every vessel of the catalogue as a button; tapping one puts
// it on the level's vessel at once as a preview, and the purchase button then selects an owned
// vessel or buys a locked one for its price. A rewarded video pays a fixed sum of coins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

struct VesselData;

namespace TintoryGame::UI {

class ShopButton;

class ShopPanel : public engine::Component {
 public:
  ShopPanel();

  const engine::Template* buttonPrefab = nullptr;  // a root carrying a ShopButton
  engine::Transform* buttonsPanelTransform = nullptr;
  engine::ui::Button* purchaseButton = nullptr;  // its child text is the purchase label
  engine::ui::Image* purchaseCoinIcon = nullptr;
  engine::ui::Button* watchVideoButton = nullptr;
  engine::ui::Text* videoRewardText = nullptr;
  int32_t rewardValue = 100;

  std::vector<engine::Ref<ShopButton>> buttons;  // one per vessel, in catalogue order
  int32_t selectedIndex = 0;  // highlighted in the shop; may be a locked vessel on preview
  bool initialized = false;

  void OnShopButtonClick(int buttonIndex);
  void OnPurchaseButtonClick();
  void OnWatchVideoButtonClick();
  void ShopRewardCallBack();
  void Reward(int32_t value);
  void StartMoneyCounter();

  // The purchase button's label as shown ("SELECT" or "UNLOCK\n<price>").
  std::string PurchaseLabel() const;

 protected:
  void Start() override;     // builds the buttons
  void OnEnable() override;  // every later showing starts on the selected vessel

 private:
  static const VesselData* Vessel(int index);
  static bool Owned(int index);
  void ShowPurchaseState(int index);
  engine::ui::Text* PurchaseText() const;
  ShopButton* ButtonAt(int index) const;
};

}  // namespace TintoryGame::UI
