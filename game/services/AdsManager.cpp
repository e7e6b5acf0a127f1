#include "game/services/AdsManager.h"

#include <cmath>
#include <exception>

#include "game/progress/PlayerData.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace TintoryGame::Managers {

namespace {

std::string Reason(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Any finger on the screen, or the mouse held, counts as the player being there.
bool PlayerTouching() {
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::TouchPhase phase = engine::Input::GetTouch(i).phase;
    if (phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved ||
        phase == engine::TouchPhase::Stationary)
      return true;
  }
  return engine::Input::GetMouseButton(0);
}

}  // namespace

void AdsManager::Awake() {
  GenericSingletonClass::Awake();
  // Retries of failed loads come back by name after a delay.
  RegisterMethod("LoadInterstitial", &AdsManager::LoadInterstitial);
  RegisterMethod("LoadRewardedAd", &AdsManager::LoadRewardedAd);
}

void AdsManager::OnEnable() {
  engine::SceneManager::sceneLoaded().Add(this, &AdsManager::OnSceneLoaded);
}

void AdsManager::OnDisable() {
  engine::SceneManager::sceneLoaded().Remove(this, &AdsManager::OnSceneLoaded);
}

void AdsManager::OnDestroy() {
  // The service may still hold the listener; leave it nothing to call into.
  listener_ = {};
}

void AdsManager::Start() {
  if (!IsRegisteredInstance()) return;  // a reloaded scene's copy, on its way out
  interstitialAdUnitId = androidInterstitialAdUnitId;
  rewardedAdUnitId = androidRewardedAdUnitId;
  bannerAdUnitId = androidBannerAdUnitId;
  engine::AdsBackend* backend = engine::Ads::Backend();
  if (!backend) return;  // no service: nothing is ever ready
  listener_.sdkInitialized = [this] {
    if (!useDebugger) return;
    if (engine::AdsBackend* b = engine::Ads::Backend()) b->ShowMediationDebugger();
  };
  backend->Initialize(sdkKey, &listener_);
  // The loads do not wait for the initialisation; the service queues them.
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
}

void AdsManager::InitializeInterstitialAds() {
  listener_.interstitialLoaded = [this] { OnInterstitialLoadedEvent(); };
  listener_.interstitialFailedToLoad = [this] { OnInterstitialFailedEvent(); };
  listener_.interstitialFailedToDisplay = [this] { InterstitialFailedToDisplayEvent(); };
  listener_.interstitialHidden = [this] { OnInterstitialDismissedEvent(); };
  listener_.interstitialDisplayed = [this] { OnInterstitialDisplayedEvent(); };
  listener_.interstitialClicked = [this] { OnInterstitialClickedEvent(); };
  LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
  listener_.rewardedLoaded = [this] { OnRewardedAdLoadedEvent(); };
  listener_.rewardedFailedToLoad = [this] { OnRewardedAdFailedEvent(); };
  listener_.rewardedFailedToDisplay = [this] { OnRewardedAdFailedToDisplayEvent(); };
  listener_.rewardedDisplayed = [this] { OnRewardedAdDisplayedEvent(); };
  listener_.rewardedClicked = [this] { OnRewardedAdClickedEvent(); };
  listener_.rewardedHidden = [this] { OnRewardedAdDismissedEvent(); };
  listener_.rewardedReceivedReward = [this] { OnRewardedAdReceivedRewardEvent(); };
  LoadRewardedAd();
}

void AdsManager::InitializeBannerAds() {
  engine::AdsBackend* backend = engine::Ads::Backend();
  if (!backend) return;
  backend->CreateBanner(bannerAdUnitId, engine::BannerPosition::BottomCenter);
  backend->SetBannerBackgroundColor(bannerAdUnitId, engine::Color::White());
  // Banner notifications need no reaction.
  listener_.bannerClicked = [] {};
  listener_.bannerCollapsed = [] {};
  listener_.bannerExpanded = [] {};
  listener_.bannerLoaded = [] {};
  listener_.bannerFailedToLoad = [] {};
}

void AdsManager::LoadInterstitial() {
  if (engine::AdsBackend* backend = engine::Ads::Backend())
    backend->LoadInterstitial(interstitialAdUnitId);
}

void AdsManager::LoadRewardedAd() {
  if (engine::AdsBackend* backend = engine::Ads::Backend()) backend->LoadRewarded(rewardedAdUnitId);
}

// Both formats share the counter, so a failure of one lengthens the next wait of the other.
void AdsManager::ScheduleRetry(const char* method) {
  ++retryAttempt;
  const float delay = std::ldexp(1.0f, retryAttempt);
  engine::Log::Info("Ad load failed; ", method, " again in ", delay, " s");
  Invoke(method, delay);
}

void AdsManager::OnInterstitialLoadedEvent() {
  retryAttempt = 0;
}
void AdsManager::OnInterstitialFailedEvent() {
  ScheduleRetry("LoadInterstitial");
}
void AdsManager::InterstitialFailedToDisplayEvent() {
  RunInterstitialCallback();
}
void AdsManager::OnInterstitialDismissedEvent() {
  LoadInterstitial();
  RunInterstitialCallback();
}
void AdsManager::OnInterstitialDisplayedEvent() {
  LoadInterstitial();
}
void AdsManager::OnInterstitialClickedEvent() {
  LoadInterstitial();
}
void AdsManager::OnRewardedAdLoadedEvent() {
  retryAttempt = 0;
}
void AdsManager::OnRewardedAdFailedEvent() {
  ScheduleRetry("LoadRewardedAd");
}
void AdsManager::OnRewardedAdFailedToDisplayEvent() {
  LoadRewardedAd();
}
void AdsManager::OnRewardedAdDisplayedEvent() {}
void AdsManager::OnRewardedAdClickedEvent() {}
void AdsManager::OnRewardedAdDismissedEvent() {
  LoadRewardedAd();
}

// One reward, one payment: the callback is forgotten before it runs, so a repeated reward
// notification (or one arriving after a reload) pays nothing.
void AdsManager::OnRewardedAdReceivedRewardEvent() {
  Callback cb = std::move(rewardedVideoCallback);
  rewardedVideoCallback = nullptr;
  if (!cb) return;
  try {
    cb();
  } catch (...) {
    engine::Log::Error("Rewarded video callback failed: ", Reason(std::current_exception()));
  }
}

// The pending request is over: its continuation runs once and is forgotten first, so one
// that asks for another interstitial starts a new request.
void AdsManager::RunInterstitialCallback() {
  Callback cb = std::move(interstitialCallback);
  interstitialCallback = nullptr;
  if (cb) cb();
}

void AdsManager::ShowInterstitialAd(const std::string& placement, Callback callback) {
  interstitialCallback = std::move(callback);
  timer = 0.0f;
  countEnabled = false;
  currentPlacement = placement;
  engine::AdsBackend* backend = engine::Ads::Backend();
  try {
    if (!PlayerData::Instance()->noAds && backend &&
        backend->IsInterstitialReady(interstitialAdUnitId)) {
      backend->ShowInterstitial(interstitialAdUnitId);
      return;  // the hidden or failed-to-display notification ends the request
    }
  } catch (...) {
    engine::Log::Info("Failed to Show Interstitial: ", Reason(std::current_exception()));
    timer = 0.0f;
    countEnabled = true;
  }
  RunInterstitialCallback();
}

void AdsManager::ShowRewardedVideo(const std::string& placement, Callback callback) {
  currentPlacement = placement;
  engine::AdsBackend* backend = engine::Ads::Backend();
  if (!backend) return;
  try {
    if (!backend->IsRewardedReady(rewardedAdUnitId)) return;
    rewardedVideoCallback = std::move(callback);
    backend->ShowRewarded(rewardedAdUnitId);
  } catch (...) {
    // Nothing was shown, so nothing may be paid later for this request.
    rewardedVideoCallback = nullptr;
    engine::Log::Error("Failed to Show Rewarded: ", Reason(std::current_exception()));
    timer = 0.0f;
    countEnabled = true;
  }
}

void AdsManager::ShowBanner(const std::string&, Callback) {
  bannerShown = true;
  if (engine::AdsBackend* backend = engine::Ads::Backend()) backend->ShowBanner(bannerAdUnitId);
}

void AdsManager::HideBanner() {
  bannerShown = false;
  if (engine::AdsBackend* backend = engine::Ads::Backend()) backend->HideBanner(bannerAdUnitId);
}

void AdsManager::Update() {
  if (PlayerTouching()) {
    timer = 0.0f;
    countEnabled = true;
  }
  if (!countEnabled) return;
  // Unscaled: the clock may be stopped (time scale 0) while the player looks at the screen.
  timer += engine::Time::unscaledDeltaTime();
  if (timer > kIdleSeconds) {
    timer = 0.0f;
    ShowInterstitialAd("", {});
  }
}

// The old scene's components are gone: an interstitial's continuation into them is dropped,
// and the idle count starts over. A rewarded video's continuation is kept: a reward earned
// while the scene reloaded is still the player's, and the continuation (which holds its
// requester by reference) knows what is left to pay.
void AdsManager::OnSceneLoaded(const engine::Scene&) {
  timer = 0.0f;
  countEnabled = true;
  interstitialCallback = nullptr;
}

}  // namespace TintoryGame::Managers
