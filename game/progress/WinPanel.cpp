/*
 * Drives the panel of a won level: enabling it picks the pieces to show, and the buttons lead to a
 * video payout or to the next level. A watched video runs MultiplyReward and then Reward, which
 * saves the money first and refreshes the displayed amount a second later. Both exits pass
 * AdsManager a continuation that logs an event and ends in NextLevel. adWatched ties these paths
 * together: it blocks a second payout and keeps the no-thanks button hidden.
 */
#include "game/progress/WinPanel.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/hud/UIManager.h"
#include "game/progress/GalleryProgress.h"
#include "game/progress/GalleryProgressIndicator.h"
#include "game/progress/PlayerData.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"

namespace TintoryGame::UI {

using Managers::AdsManager;
using Managers::AnalyticsManager;
using Managers::GameManager;
using Managers::LevelManager;
using Managers::PlayerData;

namespace {

void Show(engine::Component* piece, bool shown) {
  if (piece) piece->gameObject()->SetActive(shown);
}

void SetText(engine::ui::Text* text, const std::string& value) {
  if (text) text->text = value;
}

// The shortest text that reads back as the same float: 4 -> "4", 37.5 -> "37.5".
std::string Shortest(float value) {
  char buffer[32];
  // to_chars writes no terminator, so the string is built from the end pointer it returns.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

WinPanel::WinPanel() {
  // Invoke and CancelInvoke refer to these methods by name, so the strings here and at those calls
  // must match.
  RegisterMethod("ShowNoThanksButton", &WinPanel::ShowNoThanksButton);
  RegisterMethod("StartMoneyCounter", &WinPanel::StartMoneyCounter);
}

void WinPanel::OnEnable() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  engine::Audio::Cue("WinPanel");
  const LevelData& level = *lm->level;
  Show(noThanksButton, false);
  // Bonus levels and stages before the last offer no video and no gallery progress, so the next
  // button is available immediately.
  if (level.isBonusLevel || !LevelManager::IsLastStage(level)) {
    Show(watchVideoButton, false);
    Show(levelRewardText, false);
    Show(nextLevelButton, true);
    Show(galleryProgressIndicator, false);
    return;
  }
  // After a paid video the way on stays open, should the panel be shown again.
  Show(nextLevelButton, adWatched);
  SetText(levelRewardText, std::to_string(level.reward));
  SetText(videoRewardMultiplierText, "\u00d7" + Shortest(videoRewardMultiplier));
  SetText(videoRewardText, Shortest(videoRewardMultiplier * static_cast<float>(level.reward)));
  // A timer left from an earlier showing would bring the button up too soon, so it is cancelled
  // before a new one starts.
  CancelInvoke("ShowNoThanksButton");
  Invoke("ShowNoThanksButton", showNoThanksButtonDelay);

  const GalleryItemsData* gallery = GameManager::Instance()->galleryItemsData;
  const int item = level.galleryItemIndex;
  if (lm->PaintingComplete() && gallery && item >= 0 && item < gallery->galleryItems.Count())
    ShowGalleryIndicator(item);
  else
    Show(galleryProgressIndicator, false);
}

// Expects a loaded gallery and an index within it; OnEnable checks both before calling, and the
// lookup below does not.
void WinPanel::ShowGalleryIndicator(int itemIndex) {
  const GalleryItemData& item = *GameManager::Instance()->galleryItemsData->galleryItems[itemIndex];
  PlayerData* profile = PlayerData::Instance();
  Show(galleryProgressIndicator, true);
  if (galleryProgressIndicator) {
    galleryProgressIndicator->SetItemImage(item.indicatorIcon);
    galleryProgressIndicator->SetBackgroundImage(item.indicatorBackground);
  }
  if (!galleryStepTaken_) {
    galleryStepTaken_ = true;
    GalleryProgressStep(itemIndex);
    // Saved at once: the level is already recorded as won, so progress kept only in memory
    // would be lost for good if the app closed on this panel.
    profile->SaveData();
  }
  // Read after the step above, so the percentage includes this level. The saved list can be
  // shorter than the gallery, and an item beyond its end counts as 0.
  const float progress = itemIndex < static_cast<int>(profile->galleryItemProgress.size())
                             ? profile->galleryItemProgress[static_cast<size_t>(itemIndex)]
                             : 0.0f;
  if (galleryProgressIndicator) galleryProgressIndicator->SetCompletionPercentage(progress);
  if (IsGalleryItemComplete(progress))
    if (UIManager* hud = UIManager::Instance()) hud->ShowGalleryPanel(itemIndex);
}

void WinPanel::ShowNoThanksButton() {
  // The timer can fire after the video was paid, and then the button must stay hidden.
  if (!adWatched) Show(noThanksButton, true);
}

void WinPanel::OnVideoAdButtonClick() {
  engine::Ref<WinPanel> self = this;  // the video may pay after this scene is gone
  AdsManager::Instance()->ShowRewardedVideo("multiply_reward", [self] {
    if (WinPanel* panel = self.Get()) panel->MultiplyReward();
  });
}

int WinPanel::VideoReward(float multiplier, int reward) {
  // The float product, as the panel shows it: 1.3 x 10 shows 13 and pays 13 (in double it
  // would be 12.99...).
  const double value = std::trunc(static_cast<double>(multiplier * static_cast<float>(reward)));
  // NaN fails every comparison below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // Casting a double outside the int range is undefined, so the value is limited first: 4 x
  // 1000000000 pays 2147483647.
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

void WinPanel::MultiplyReward() {
  if (adWatched) return;  // one video reward per panel
  LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  Reward(VideoReward(videoRewardMultiplier, lm->level->reward));
}

// Pays without looking at adWatched; the guard against paying twice is in MultiplyReward.
void WinPanel::Reward(int rewardValue) {
  PlayerData* profile = PlayerData::Instance();
  profile->money += rewardValue;
  profile->SaveData();
  Invoke("StartMoneyCounter", 1.0f);
  // The button stays visible but inert until StartMoneyCounter hides it, and the coins take its
  // transform as their origin.
  if (watchVideoButton) watchVideoButton->interactable = false;
  Show(noThanksButton, false);
  Show(nextLevelButton, true);
  if (UIManager* hud = UIManager::Instance())
    hud->ShowRewardCoins(watchVideoButton ? watchVideoButton->transform() : transform());
  AnalyticsManager::Instance()->SendEvent("rewarded_x2");
  adWatched = true;
}

void WinPanel::StartMoneyCounter() {
  Show(watchVideoButton, false);
  if (UIManager* hud = UIManager::Instance()) hud->OnMoneyValueChanged();
}

void WinPanel::OnNoThanksButtonClick() {
  AnalyticsManager::Instance()->OnNoThanksButtonClicked();
  engine::Ref<WinPanel> self = this;
  // When no interstitial can be shown, AdsManager runs the continuation before this call returns,
  // so the scene reload may already have been requested by then.
  AdsManager::Instance()->ShowInterstitialAd("no_thanks", [self] {
    if (WinPanel* panel = self.Get()) panel->NoThanksInterstitialCallback();
  });
}

void WinPanel::OnNextLevelButtonClick() {
  AnalyticsManager::Instance()->OnNextLevelButtonClicked();
  engine::Ref<WinPanel> self = this;
  AdsManager::Instance()->ShowInterstitialAd("no_thanks", [self] {
    if (WinPanel* panel = self.Get()) panel->NextLevelInterstitialCallback();
  });
}

void WinPanel::NoThanksInterstitialCallback() {
  AnalyticsManager::Instance()->SendEvent("interstitial_no_thanks");
  NextLevel();
}

void WinPanel::NextLevelInterstitialCallback() {
  AnalyticsManager::Instance()->SendEvent("interstitial_next_level");
  NextLevel();
}

void WinPanel::NextLevel() {
  // If both exits fire, the second is turned away here and curLevel rises by just one. Without a
  // LevelManager there is no such guard and the level still advances.
  if (LevelManager* lm = LevelManager::Instance())
    if (!lm->BeginLeaving()) return;
  PlayerData* profile = PlayerData::Instance();
  ++profile->curLevel;
  profile->SaveData();
  engine::SceneManager::ReloadActiveScene();
}

}  // namespace TintoryGame::UI
