// InstantAds: a stand-in ad service for tests that want every ad to complete at once (the game
// itself runs on HouseAds). Every ad is ready; showing one writes a log line and at once
// reports it displayed and closed, a rewarded one with its reward first. Notifications come
// inside the show call, on the caller's (main) thread.
#pragma once

#include <string>

#include "platform/Log.h"
#include "platform/ads/AdsBackend.h"

namespace engine {

class InstantAds : public AdsBackend {
 public:
  void Initialize(const std::string&, AdsListener* l) override {
    listener_ = l;
    Notify(&AdsListener::sdkInitialized);
  }
  void LoadInterstitial(const std::string&) override { Notify(&AdsListener::interstitialLoaded); }
  bool IsInterstitialReady(const std::string&) override { return true; }
  void ShowInterstitial(const std::string& adUnit) override {
    Log::Info("Ad: interstitial ", adUnit, " shown and closed");
    Notify(&AdsListener::interstitialDisplayed);
    Notify(&AdsListener::interstitialHidden);
  }
  void LoadRewarded(const std::string&) override { Notify(&AdsListener::rewardedLoaded); }
  bool IsRewardedReady(const std::string&) override { return true; }
  void ShowRewarded(const std::string& adUnit) override {
    Log::Info("Ad: rewarded ", adUnit, " watched to the end");
    Notify(&AdsListener::rewardedDisplayed);
    Notify(&AdsListener::rewardedReceivedReward);
    Notify(&AdsListener::rewardedHidden);
  }
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}

 private:
  void Notify(std::function<void()> AdsListener::*field) {
    if (listener_ && listener_->*field) (listener_->*field)();
  }
  AdsListener* listener_ = nullptr;
};

}  // namespace engine
