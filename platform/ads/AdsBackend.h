// AdsBackend: what the ad mediation service offers the game's advertising facade. The facade
// talks only to this interface; the host installs a real back end, tests install fakes.
//
// Threads: a back end calls the listener only on the engine's main thread (an SDK that calls
// back on its own threads queues the notifications and delivers them from the frame loop), so
// the facade needs no locks.
#pragma once

#include <functional>
#include <string>

#include "platform/Color.h"

namespace engine {

// The service's notifications. The facade fills the fields it wants, in any order, before or
// after Initialize; the back end keeps the pointer and calls a field only while it is set.
struct AdsListener {
  std::function<void()> sdkInitialized;
  std::function<void()> interstitialLoaded, interstitialFailedToLoad, interstitialFailedToDisplay,
      interstitialDisplayed, interstitialHidden, interstitialClicked;
  std::function<void()> rewardedLoaded, rewardedFailedToLoad, rewardedFailedToDisplay,
      rewardedDisplayed, rewardedHidden, rewardedClicked, rewardedReceivedReward;
  std::function<void()> bannerClicked, bannerCollapsed, bannerExpanded, bannerLoaded,
      bannerFailedToLoad;
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdsBackend {
 public:
  virtual ~AdsBackend() = default;
  // Hands over the SDK key and starts the initialisation; `listener->sdkInitialized` runs once
  // it is done. Loads may be asked for before then.
  virtual void Initialize(const std::string& sdkKey, AdsListener* listener) = 0;
  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnit) = 0;
  virtual void ShowInterstitial(const std::string& adUnit) = 0;
  virtual void LoadRewarded(const std::string& adUnit) = 0;
  virtual bool IsRewardedReady(const std::string& adUnit) = 0;
  virtual void ShowRewarded(const std::string& adUnit) = 0;
  // A banner is created once (hidden), then shown and hidden.
  virtual void CreateBanner(const std::string& /*adUnit*/, BannerPosition /*position*/) {}
  virtual void SetBannerBackgroundColor(const std::string& /*adUnit*/, Color /*colour*/) {}
  virtual void ShowBanner(const std::string& adUnit) = 0;
  virtual void HideBanner(const std::string& adUnit) = 0;
  // The service's own diagnostic screen, for checking the mediation set-up on a device.
  virtual void ShowMediationDebugger() {}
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
