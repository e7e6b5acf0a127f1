// AdsBackend: what the ad mediation service offers the game's advertising facade. The facade
// talks only to this interface; the host installs a real back end, tests install fakes.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct AdsListener {
  std::function<void()> interstitialLoaded, interstitialFailedToLoad, interstitialFailedToDisplay,
      interstitialDisplayed, interstitialHidden, interstitialClicked;
  std::function<void()> rewardedLoaded, rewardedFailedToLoad, rewardedFailedToDisplay,
      rewardedDisplayed, rewardedHidden, rewardedClicked, rewardedReceivedReward;
};

class AdsBackend {
 public:
  virtual ~AdsBackend() = default;
  virtual void Initialize(const std::string& sdkKey, AdsListener* listener) = 0;
  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnit) = 0;
  virtual void ShowInterstitial(const std::string& adUnit) = 0;
  virtual void LoadRewarded(const std::string& adUnit) = 0;
  virtual bool IsRewardedReady(const std::string& adUnit) = 0;
  virtual void ShowRewarded(const std::string& adUnit) = 0;
  virtual void ShowBanner(const std::string& adUnit) = 0;
  virtual void HideBanner(const std::string& adUnit) = 0;
};

// The back end in use (none: no ad is ever ready). Non-owning; set by the host.
class Ads {
 public:
  static void Use(AdsBackend* backend) { Slot() = backend; }
  static AdsBackend* Backend() { return Slot(); }

 private:
  static AdsBackend*& Slot() {
    static AdsBackend* backend = nullptr;
    return backend;
  }
};

}  // namespace engine
