// AdsManager: the game's only door to the ad service. Shows interstitials and rewarded videos
// at named placements and runs the caller's continuation by the service's rules.
#pragma once

#include <functional>
#include <string>

#include "game/core/GenericSingletonClass.h"
#include "platform/ads/AdsBackend.h"

namespace TintoryGame::Managers {

class AdsManager : public GenericSingletonClass<AdsManager> {
 public:
  using Callback = std::function<void()>;

  std::string interstitialAdUnitId = "ANDROID_INTERSTITIAL_AD_UNIT_ID";
  std::string rewardedAdUnitId = "ANDROID_REWARDED_AD_UNIT_ID";
  std::string bannerAdUnitId = "ANDROID_BANNER_AD_UNIT_ID";
  std::string currentPlacement;
  bool bannerShown = false;

  // The continuation runs exactly once: when a shown ad closes or fails to show, or at once
  // when none is shown (no ads, nothing ready).
  void ShowInterstitialAd(const std::string& placement, Callback callback);
  // The continuation runs only when the reward is earned; with nothing ready nothing happens.
  void ShowRewardedVideo(const std::string& placement, Callback callback);
  void ShowBanner(const std::string& placement = {}, Callback callback = {});
  void HideBanner();

 protected:
  void Start() override;  // connects to the back end

 private:
  void RunInterstitialCallback();

  engine::AdsListener listener_;
  Callback interstitialCallback_;
  Callback rewardedVideoCallback_;
};

}  // namespace TintoryGame::Managers
