// WinPanel: the panel of a won level. A level that pays offers a rewarded video for a multiple
// of its reward and shows the gallery progress it earned; every level leaves through it to the
// next one, usually by way of an interstitial.
#pragma once

#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

class GalleryProgressIndicator;

class WinPanel : public engine::Component {
 public:
  engine::ui::Button* watchVideoButton = nullptr;
  engine::ui::Button* noThanksButton = nullptr;
  engine::ui::Button* nextLevelButton = nullptr;
  engine::ui::Text* levelRewardText = nullptr;
  engine::ui::Text* videoRewardText = nullptr;
  engine::ui::Text* videoRewardMultiplierText = nullptr;
  GalleryProgressIndicator* galleryProgressIndicator = nullptr;
  float showNoThanksButtonDelay = 3.0f;
  float videoRewardMultiplier = 4.0f;
  bool adWatched = false;  // the video reward was paid

  WinPanel();

  void ShowNoThanksButton();
  void OnVideoAdButtonClick();
  void OnNoThanksButtonClick();
  void OnNextLevelButtonClick();
  void MultiplyReward();
  void Reward(int rewardValue);
  void NoThanksInterstitialCallback();
  void NextLevelInterstitialCallback();
  void StartMoneyCounter();
  // Moves on: the next running level number, saved, and the scene reloaded. Only the first
  // way out of a scene counts.
  static void NextLevel();

  // The video reward for a level reward: the multiple, truncated towards zero.
  static int VideoReward(float multiplier, int reward);

 protected:
  void OnEnable() override;  // each time the HUD shows the panel

 private:
  void ShowGalleryIndicator(int itemIndex);
  // A scene counts its level towards the gallery once, however often the panel is shown.
  bool galleryStepTaken_ = false;
};

}  // namespace TintoryGame::UI
