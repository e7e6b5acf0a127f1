/*
 * Runs the shop on two indexes: selectedIndex, the vessel being previewed, and the profile's
 * selectedVessel, the one really chosen, which changes here only through the purchase button.
 * Start builds the buttons, and later showings go through OnEnable, which moves the highlight back
 * to the profile's choice. A tap moves selectedIndex and previews that vessel on the level.
 * Purchases and video rewards change the profile's money directly, save it and have the HUD update
 * its coin display.
 */
#include "game/progress/ShopPanel.h"

#include <memory>

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/VesselsData.h"
#include "game/hud/UIManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/ShopButton.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

using Managers::PlayerData;

namespace {

int VesselCount() {
  const Managers::GameManager* gm = Managers::GameManager::Instance();
  return gm && gm->vesselsData ? gm->vesselsData->vessels.Count() : 0;
}

}  // namespace

ShopPanel::ShopPanel() {
  // Reward passes this same string to Invoke, so the two names must stay identical.
  RegisterMethod("StartMoneyCounter", &ShopPanel::StartMoneyCounter);
}

const VesselData* ShopPanel::Vessel(int index) {
  // With no manager or catalogue the count is 0 and every index is refused here, which is why the
  // next line can dereference both without a check.
  if (index < 0 || index >= VesselCount()) return nullptr;
  return Managers::GameManager::Instance()->vesselsData->vessels[index];
}

bool ShopPanel::Owned(int index) {
  const std::vector<bool>& owned = PlayerData::Instance()->vesselsPurchased;
  // The owned list may be shorter than the catalogue; a vessel past its end counts as locked.
  return index >= 0 && static_cast<size_t>(index) < owned.size() &&
         owned[static_cast<size_t>(index)];
}

ShopButton* ShopPanel::ButtonAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(index)].Get();
}

engine::ui::Text* ShopPanel::PurchaseText() const {
  return purchaseButton ? purchaseButton->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}

std::string ShopPanel::PurchaseLabel() const {
  const engine::ui::Text* label = PurchaseText();
  return label ? label->text : std::string();
}

// An owned vessel is selected for nothing; a locked one shows its price beside a coin.
void ShopPanel::ShowPurchaseState(int index) {
  const VesselData* vessel = Vessel(index);
  // An index outside the catalogue is not locked, so it shows "SELECT" without the coin.
  const bool locked = vessel && !Owned(index);
  if (purchaseCoinIcon) purchaseCoinIcon->gameObject()->SetActive(locked);
  if (engine::ui::Text* label = PurchaseText())
    label->text = locked ? "UNLOCK\n" + std::to_string(vessel->cost) : "SELECT";
}

void ShopPanel::Start() {
  PlayerData* profile = PlayerData::Instance();
  const int count = VesselCount();
  // Every slot exists from the start, so a button's position equals its vessel's index, and slots
  // left unfilled after an error read as null in ButtonAt.
  buttons.assign(static_cast<size_t>(count), nullptr);
  if (!buttonPrefab || !buttonsPanelTransform) {
    engine::Log::Error("ShopPanel \"", name(), "\" has no button template or button panel");
  } else {
    for (int i = 0; i < count; ++i) {
      engine::GameObject* copy = engine::Instantiate(*buttonPrefab, buttonsPanelTransform);
      copy->transform()->SetLocalScale(glm::vec3(1.0f));
      auto* button = copy->GetComponent<ShopButton>();
      if (!button) {
        engine::Log::Error("ShopPanel: the button template \"", buttonPrefab->name,
                           "\" has no ShopButton");
        break;
      }
      button->SetItemImage(Vessel(i)->picture);
      button->SetItemPurchased(Owned(i));
      button->SetSelected(i == profile->selectedVessel);
      // The listener holds a Ref rather than a raw pointer, so a click that arrives after the
      // panel is gone does nothing.
      engine::Ref<ShopPanel> self(this);
      button->AddButtonClickListener([self, i] {
        if (ShopPanel* shop = self.Get()) shop->OnShopButtonClick(i);
      });
      buttons[static_cast<size_t>(i)] = button;
    }
  }
  selectedIndex = profile->selectedVessel;
  if (purchaseCoinIcon) purchaseCoinIcon->gameObject()->SetActive(false);
  if (engine::ui::Text* label = PurchaseText()) label->text = "SELECT";
  if (videoRewardText) videoRewardText->text = std::to_string(rewardValue);
  initialized = true;
}

void ShopPanel::OnEnable() {
  // The first showing can come before Start has built the buttons; Start then sets the same state
  // itself.
  if (!initialized) return;
  selectedIndex = PlayerData::Instance()->selectedVessel;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (ShopButton* button = buttons[i].Get())
      button->SetSelected(static_cast<int>(i) == selectedIndex);
  // The shop may have been closed on a locked preview: its price must not stay on the
  // selected (owned) vessel.
  ShowPurchaseState(selectedIndex);
}

void ShopPanel::OnShopButtonClick(int buttonIndex) {
  if (!Vessel(buttonIndex)) {
    engine::Log::Error("ShopPanel: there is no vessel ", buttonIndex);
    return;
  }
  // The old highlight is cleared before the index moves. Tapping the highlighted button again
  // clears and restores it, so it ends up selected.
  if (ShopButton* old = ButtonAt(selectedIndex)) old->SetSelected(false);
  selectedIndex = buttonIndex;
  if (ShopButton* now = ButtonAt(selectedIndex)) now->SetSelected(true);
  ShowPurchaseState(buttonIndex);
  if (Managers::LevelManager* lm = Managers::LevelManager::Instance())
    lm->ChangeVessel(buttonIndex);  // a preview, owned or not
}

void ShopPanel::OnPurchaseButtonClick() {
  const VesselData* vessel = Vessel(selectedIndex);
  if (!vessel) return;
  PlayerData* profile = PlayerData::Instance();
  UIManager* hud = UIManager::Instance();
  if (!Owned(selectedIndex)) {
    // An exact balance is enough: 200 coins buy a vessel costing 200 and leave 0.
    if (profile->money < vessel->cost) return;  // the shop and the preview stay as they are
    profile->money -= vessel->cost;
    // Grows a short list just far enough for the write below: with 3 entries and index 5 it
    // becomes 6 long, and entries 3 and 4 stay locked.
    if (profile->vesselsPurchased.size() <= static_cast<size_t>(selectedIndex))
      profile->vesselsPurchased.resize(static_cast<size_t>(selectedIndex) + 1, false);
    profile->vesselsPurchased[static_cast<size_t>(selectedIndex)] = true;
    if (ShopButton* button = ButtonAt(selectedIndex)) button->SetItemPurchased(true);
    ShowPurchaseState(selectedIndex);
    if (hud) hud->OnMoneyValueChanged();
    engine::Audio::Cue("Purchase");
  }
  // Reached by a vessel already owned and by one just bought, so buying also selects it.
  profile->selectedVessel = selectedIndex;
  // Coins were spent: the purchase must reach the store now, not with whatever saves next.
  profile->SaveData();
  if (hud) hud->CloseShopPanel();
}

void ShopPanel::OnWatchVideoButtonClick() {
  Managers::AdsManager* ads = Managers::AdsManager::Instance();
  if (!ads) return;
  // The facade keeps its callback after it ran; a second reward notice for the same video
  // must not pay again.
  auto paid = std::make_shared<bool>(false);
  engine::Ref<ShopPanel> self(this);
  // Copied now because the panel, and its rewardValue with it, may be gone when the video ends.
  const int32_t value = rewardValue;
  ads->ShowRewardedVideo("watch_video", [self, paid, value] {
    // The flag sits behind a shared pointer, so copies of this callback see the same one.
    if (*paid) return;
    *paid = true;
    if (ShopPanel* shop = self.Get()) {
      shop->ShopRewardCallBack();
    } else {
      // The scene went away during the video: the coins are still the player's.
      PlayerData* profile = PlayerData::Instance();
      profile->money += value;
      profile->SaveData();
      // The new scene's counter started from the old balance: it counts up to the new one.
      if (UIManager* hud = UIManager::Instance()) hud->OnMoneyValueChanged();
    }
  });
}

void ShopPanel::ShopRewardCallBack() {
  Reward(rewardValue);
}

void ShopPanel::Reward(int32_t value) {
  PlayerData* profile = PlayerData::Instance();
  profile->money += value;
  profile->SaveData();
  // The coins are already added and saved; only the counter on screen waits one second.
  Invoke("StartMoneyCounter", 1.0f);
  // Without a video button, the panel's own transform is passed as the coins' position.
  if (UIManager* hud = UIManager::Instance())
    hud->ShowRewardCoins(watchVideoButton ? watchVideoButton->transform() : transform());
  if (Managers::AnalyticsManager* analytics = Managers::AnalyticsManager::Instance())
    analytics->SendEvent("rewarded_coins");
}

void ShopPanel::StartMoneyCounter() {
  if (UIManager* hud = UIManager::Instance()) hud->OnMoneyValueChanged();
}

}  // namespace TintoryGame::UI
