// OfflineRewardPanel: the once-a-day coin bonus for coming back. The HUD shows the panel at the
// first level start of every local calendar day on which nothing was collected yet; the player
// takes the plain amount, or a multiple of it after a rewarded video. Collecting pays, stamps
// today's date into the profile, saves, and hides the panel 0.7 s later while the coins fly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace TintoryGame::UI {

class OfflineRewardPanel : public engine::Component {
 public:
  OfflineRewardPanel();

  // Set by the scene assembly; the two buttons' clicks are bound there to the handlers below.
  engine::ui::Button* rewardButton = nullptr;      // the plain amount
  engine::ui::Button* watchVideoButton = nullptr;  // the multiplied amount, after a video
  engine::ui::Text* rewardText = nullptr;
  engine::ui::Text* rewardButtonText = nullptr;
  engine::ui::Text* videoRewardText = nullptr;
  engine::ui::Text* videoRewardMultiplierText = nullptr;
  float videoRewardMultiplier = 4.0f;
  int32_t defaulRewardValue = 100;  // coins

  static constexpr float kHideDelay = 0.7f;  // seconds from a collection to the hide
  static constexpr const char* kVideoPlacement = "rewarded_video";
  static constexpr const char* kVideoRewardEvent = "rewarded_daily_bonus";

  // True when `now`'s local date is later than the date of the last collection: the panel is
  // due. A clock set back before the stored date keeps it away until that date has passed.
  static bool RewardDue(int64_t lastRewardTime, engine::DateTime now);
  // The video reward: the whole part of multiplier x amount (247 for 2.5 x 99).
  int32_t VideoRewardValue() const;
  // How the texts write the multiplier and the video reward: the shortest decimal form.
  static std::string ShortestDecimal(float value);

  void OnRewardButtonClick();
  void OnVideoAdButtonClick();
  void OfflineRewardCallBack();  // the video was watched to its reward
  // Pays once per showing of the panel; a second collection is refused with a log line.
  void Reward(int32_t rewardValue, bool adWatched);
  void StartMoneyCounter();  // the HUD counts up to the new balance; the panel hides

  bool collected() const { return collected_; }

 protected:
  void OnEnable() override;  // fills the texts

 private:
  engine::Routine HideAfterCollection();

  bool collected_ = false;
};

}  // namespace TintoryGame::UI
