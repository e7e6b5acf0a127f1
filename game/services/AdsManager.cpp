#include "game/services/AdsManager.h"

#include "game/progress/PlayerData.h"
#include "platform/Log.h"

namespace TintoryGame::Managers {

void AdsManager::Start() {
  engine::AdsBackend* backend = engine::Ads::Backend();
  if (!backend) return;
  listener_.interstitialHidden = [this] {
    engine::Ads::Backend()->LoadInterstitial(interstitialAdUnitId);
    RunInterstitialCallback();
  };
  listener_.interstitialFailedToDisplay = [this] { RunInterstitialCallback(); };
  listener_.rewardedHidden = [this] { engine::Ads::Backend()->LoadRewarded(rewardedAdUnitId); };
  listener_.rewardedReceivedReward = [this] {
    if (!rewardedVideoCallback_) return;
    Callback cb = rewardedVideoCallback_;
    try {
      cb();
    } catch (const std::exception& e) {
      engine::Log::Error("Rewarded video callback failed: ", e.what());
    }
  };
  backend->Initialize({}, &listener_);
  backend->LoadInterstitial(interstitialAdUnitId);
  backend->LoadRewarded(rewardedAdUnitId);
}

// The pending request is over: its continuation runs once and is forgotten.
void AdsManager::RunInterstitialCallback() {
  Callback cb = std::move(interstitialCallback_);
  interstitialCallback_ = nullptr;
  if (cb) cb();
}

void AdsManager::ShowInterstitialAd(const std::string& placement, Callback callback) {
  currentPlacement = placement;
  engine::AdsBackend* backend = engine::Ads::Backend();
  if (!PlayerData::Instance()->noAds && backend &&
      backend->IsInterstitialReady(interstitialAdUnitId)) {
    interstitialCallback_ = std::move(callback);
    backend->ShowInterstitial(interstitialAdUnitId);
    return;
  }
  if (callback) callback();
}

void AdsManager::ShowRewardedVideo(const std::string& placement, Callback callback) {
  currentPlacement = placement;
  engine::AdsBackend* backend = engine::Ads::Backend();
  if (!backend || !backend->IsRewardedReady(rewardedAdUnitId)) return;
  rewardedVideoCallback_ = std::move(callback);
  backend->ShowRewarded(rewardedAdUnitId);
}

void AdsManager::ShowBanner(const std::string&, Callback) {
  bannerShown = true;
  if (engine::AdsBackend* backend = engine::Ads::Backend()) backend->ShowBanner(bannerAdUnitId);
}

void AdsManager::HideBanner() {
  bannerShown = false;
  if (engine::AdsBackend* backend = engine::Ads::Backend()) backend->HideBanner(bannerAdUnitId);
}

}  // namespace TintoryGame::Managers
