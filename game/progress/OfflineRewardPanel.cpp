#include "game/progress/OfflineRewardPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/hud/UIManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

using Managers::AdsManager;
using Managers::AnalyticsManager;
using Managers::PlayerData;

OfflineRewardPanel::OfflineRewardPanel() {
  RegisterMethod("StartMoneyCounter", &OfflineRewardPanel::StartMoneyCounter);
}

bool OfflineRewardPanel::RewardDue(int64_t lastRewardTime, engine::DateTime now) {
  // Both sides over the same ticks per day: comparing day counts is comparing ticks, and the
  // integers are exact where doubles of today's ticks are not.
  return now.Date().ticks > lastRewardTime;
}

int32_t OfflineRewardPanel::VideoRewardValue() const {
  // The float product, as the panel shows it.
  const double value = std::trunc(
      static_cast<double>(videoRewardMultiplier * static_cast<float>(defaulRewardValue)));
  // Content values that overflow (or are not numbers) must not wrap into a debt.
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::string OfflineRewardPanel::ShortestDecimal(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void OfflineRewardPanel::OnEnable() {
  const std::string amount = std::to_string(defaulRewardValue);
  if (rewardButtonText) rewardButtonText->text = amount;
  if (rewardText) rewardText->text = amount;
  if (videoRewardMultiplierText)
    videoRewardMultiplierText->text = "\u00d7" + ShortestDecimal(videoRewardMultiplier);
  if (videoRewardText)
    videoRewardText->text =
        ShortestDecimal(videoRewardMultiplier * static_cast<float>(defaulRewardValue));
}

void OfflineRewardPanel::OnRewardButtonClick() {
  Reward(defaulRewardValue, false);
  if (rewardButton) rewardButton->interactable = false;
}

void OfflineRewardPanel::OnVideoAdButtonClick() {
  if (collected_) return;
  if (watchVideoButton) watchVideoButton->interactable = false;
  // The video may end after this panel is gone (a reload under the ad); then nothing is paid
  // here, and the day's reward stays available at the next start.
  engine::Ref<OfflineRewardPanel> self = this;
  AdsManager::Instance()->ShowRewardedVideo(kVideoPlacement, [self] {
    if (OfflineRewardPanel* panel = self.Get()) panel->OfflineRewardCallBack();
  });
}

void OfflineRewardPanel::OfflineRewardCallBack() {
  Reward(VideoRewardValue(), true);
}

void OfflineRewardPanel::Reward(int32_t rewardValue, bool adWatched) {
  if (collected_) {
    engine::Log::Warning("Offline reward already collected; ", rewardValue, " more coins refused");
    return;
  }
  collected_ = true;
  // Until the panel hides, neither button may pay a second time.
  if (rewardButton) rewardButton->interactable = false;
  if (watchVideoButton) watchVideoButton->interactable = false;

  PlayerData* profile = PlayerData::Instance();
  const int64_t balance = static_cast<int64_t>(profile->money) + rewardValue;
  profile->money =
      static_cast<int32_t>(std::min<int64_t>(balance, std::numeric_limits<int32_t>::max()));
  profile->lastRewardTime = engine::Clock::Now().Date().ticks;
  profile->SaveData();
  engine::Audio::Cue("DailyReward");

  // On real time: the panel comes up at a level start, when build type 2 may have stopped the
  // game clock until the first pour; a hide on the game clock would leave it on screen with
  // both buttons dead until then.
  StartCoroutine(HideAfterCollection());

  engine::ui::Button* from = adWatched ? watchVideoButton : rewardButton;
  if (adWatched) AnalyticsManager::Instance()->SendEvent(kVideoRewardEvent);
  if (UIManager* hud = UIManager::Instance(); hud && from) hud->ShowRewardCoins(from->transform());
}

engine::Routine OfflineRewardPanel::HideAfterCollection() {
  co_await engine::WaitForSecondsRealtime{kHideDelay};
  StartMoneyCounter();
}

void OfflineRewardPanel::StartMoneyCounter() {
  if (UIManager* hud = UIManager::Instance()) hud->OnMoneyValueChanged();
  gameObject()->SetActive(false);
}

}  // namespace TintoryGame::UI
