// AdsManager: the game's only door to the ad service. Keeps one interstitial and one rewarded
// ad loaded, shows them at named placements and runs the caller's continuation by the
// service's rules, shows the banner, and shows an interstitial by itself after 20 s without a
// touch.
#pragma once

#include <functional>
#include <string>

#include "game/core/GenericSingletonClass.h"
#include "platform/ads/AdsBackend.h"

namespace engine {
struct Scene;
}

namespace TintoryGame::Managers {

enum class AdType { Interstitial = 0, Rewarded = 1, Banner = 2 };

class AdsManager : public GenericSingletonClass<AdsManager> {
 public:
  using Callback = std::function<void()>;

  // Seconds without a touch before the facade shows an interstitial by itself.
  static constexpr float kIdleSeconds = 20.0f;

  bool useDebugger = false;
  std::string sdkKey;
  std::string androidInterstitialAdUnitId = "ANDROID_INTERSTITIAL_AD_UNIT_ID";
  std::string androidRewardedAdUnitId = "ANDROID_REWARDED_AD_UNIT_ID";
  std::string androidBannerAdUnitId = "ANDROID_BANNER_AD_UNIT_ID";
  std::string iOSInterstitialAdUnitId = "IOS_INTERSTITIAL_AD_UNIT_ID";
  std::string iOSRewardedAdUnitId = "IOS_REWARDED_AD_UNIT_ID";
  std::string iOSBannerAdUnitId = "IOS_BANNER_AD_UNIT_ID";
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::string currentPlacement;  // recorded only; the service never sees it
  float timer = 0.0f;            // unscaled seconds since the last touch
  bool countEnabled = true;
  int32_t retryAttempt = 0;  // consecutive failed loads, shared by both formats
  bool bannerShown = false;

  // The continuation runs exactly once: when a shown ad closes or fails to show, or at once
  // when none is shown (no ads, nothing ready, the service refused).
  void ShowInterstitialAd(const std::string& placement, Callback callback);
  // The continuation runs only when the reward is earned, at most once per request; with
  // nothing ready nothing happens.
  void ShowRewardedVideo(const std::string& placement, Callback callback);
  void ShowBanner(const std::string& placement = {}, Callback callback = {});
  void HideBanner();

  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();

  bool HasPendingInterstitialCallback() const { return static_cast<bool>(interstitialCallback); }
  bool HasRewardedVideoCallback() const { return static_cast<bool>(rewardedVideoCallback); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;  // connects to the service
  void Update() override;

 private:
  void LoadInterstitial();
  void LoadRewardedAd();
  void RunInterstitialCallback();
  void ScheduleRetry(const char* method);
  void OnSceneLoaded(const engine::Scene& scene);

  void OnInterstitialLoadedEvent();
  void OnInterstitialFailedEvent();
  void InterstitialFailedToDisplayEvent();
  void OnInterstitialDismissedEvent();
  void OnInterstitialDisplayedEvent();
  void OnInterstitialClickedEvent();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdFailedEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdDismissedEvent();
  void OnRewardedAdReceivedRewardEvent();

  engine::AdsListener listener_;
  Callback interstitialCallback;
  Callback rewardedVideoCallback;
};

}  // namespace TintoryGame::Managers
