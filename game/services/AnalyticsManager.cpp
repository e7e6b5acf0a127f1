/*
 * Reports game moments to up to three services, any of which may be absent and is then skipped.
 * Start brings the services up once, while enabling subscribes to scene loads so that each load
 * moves the two event subscriptions to the current level controller; the remaining reports are
 * called directly. A report goes out twice: as a design or progression event to the analytics
 * service and as an app event to the social one. Level reports first read the number from the
 * controller on screen and send nothing when there is none.
 */
#include "game/services/AnalyticsManager.h"

#include "game/core/LevelManager.h"
#include "game/progress/PlayerData.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/analytics/AnalyticsBackend.h"

namespace TintoryGame::Managers {

namespace {

using engine::ProgressionStatus;
using Parameters = engine::SocialBackend::Parameters;

// With no social service the event is dropped, not queued for later.
void AppEvent(const std::string& name, const Parameters& parameters) {
  if (engine::SocialBackend* social = engine::Analytics::Social())
    social->LogAppEvent(name, parameters);
}

}  // namespace

void AnalyticsManager::OnEnable() {
  engine::SceneManager::sceneLoaded().Add(this, &AnalyticsManager::OnSceneLoaded);
  // Enabled again within a scene: pick that scene's controller back up.
  if (IsRegisteredInstance()) Follow(LevelManager::Instance());
}

// Undoes both subscriptions of OnEnable, so neither the scene manager nor a level controller goes
// on calling a disabled manager.
void AnalyticsManager::OnDisable() {
  engine::SceneManager::sceneLoaded().Remove(this, &AnalyticsManager::OnSceneLoaded);
  Follow(nullptr);
}

void AnalyticsManager::OnSceneLoaded(const engine::Scene&) {
  if (!IsRegisteredInstance()) return;  // a reloaded scene's copy, on its way out
  Follow(LevelManager::Instance());
}

// Detaches from the old controller before attaching to the new one, so only one controller's
// completions are reported at a time. Passing null just detaches.
void AnalyticsManager::Follow(LevelManager* controller) {
  if (followed_.Get() == controller) return;  // never twice to the same controller
  if (LevelManager* old = followed_.Get()) {
    old->MixingCompleted.Remove(this, &AnalyticsManager::OnMixingCompleted);
    old->BonusTimerOver.Remove(this, &AnalyticsManager::OnLevelCompleted);
  }
  followed_ = controller;
  if (!controller) return;
  controller->MixingCompleted.Add(this, &AnalyticsManager::OnMixingCompleted);
  controller->BonusTimerOver.Add(this, &AnalyticsManager::OnLevelCompleted);
}

void AnalyticsManager::Start() {
  if (!IsRegisteredInstance() || analyticsInitialized) return;
  if (engine::SocialBackend* social = engine::Analytics::Social()) {
    // A service that is already up is activated at once; otherwise activation waits for
    // InitCallback.
    if (social->IsInitialized()) {
      social->ActivateApp();
    } else {
      // The service may answer after this scene (or this manager) is gone.
      engine::Ref<AnalyticsManager> self = this;
      social->Initialize(
          [self] {
            if (AnalyticsManager* analytics = self.Get()) analytics->InitCallback();
          },
          [self](bool shown) {
            if (AnalyticsManager* analytics = self.Get()) analytics->OnGameVisibilityChanged(shown);
          });
    }
  }
  if (engine::AttributionBackend* attribution = engine::Analytics::Attribution())
    attribution->Connect(attributionKey);
  if (engine::AnalyticsBackend* service = engine::Analytics::Service()) service->Initialize();
  // Set even when a service is absent or has yet to answer, so a later Start neither initialises
  // nor connects again.
  analyticsInitialized = true;
}

// The service's answer carries no result, so its state is asked again before anything is sent to
// it.
void AnalyticsManager::InitCallback() {
  engine::SocialBackend* social = engine::Analytics::Social();
  if (social && social->IsInitialized()) {
    social->ActivateApp();
    SendBuildTypeEvent();
  } else {
    engine::Log::Error("analytics: the social service failed to initialise");
  }
}

void AnalyticsManager::OnGameVisibilityChanged(bool shown) {
  // The social overlay covering the game holds the game clock.
  engine::Time::SetTimeScale(shown ? 1.0f : 0.0f);
}

// Acts on the return from a pause, not on its start, connecting attribution again with the same
// key.
void AnalyticsManager::OnApplicationPause(bool paused) {
  if (paused || !IsRegisteredInstance()) return;
  if (engine::AttributionBackend* attribution = engine::Analytics::Attribution())
    attribution->Connect(attributionKey);
}

// ------------------------------------------------------------------ reports

void AnalyticsManager::Design(const std::string& eventId) {
  // Logged before the service is looked up, so the event appears in the log even when no service
  // receives it.
  engine::Log::Debug("analytics: ", eventId);
  if (engine::AnalyticsBackend* service = engine::Analytics::Service())
    service->NewDesignEvent(eventId);
}

bool AnalyticsManager::LevelName(std::string& numbered) const {
  const LevelManager* lm = LevelManager::Instance();
  if (!lm) {
    engine::Log::Warning("analytics: a level report without a level on screen was not sent");
    return false;
  }
  // The two strings are joined without a separator: "3" and "2" give "32", which OnMixingCompleted
  // turns into "level_32_mixing".
  numbered = lm->LevelNumberString() + lm->SublevelNumberString();
  return true;
}

namespace {

void Progression(ProgressionStatus status, const std::string& progression) {
  engine::Log::Debug("analytics: ", progression);
  if (engine::AnalyticsBackend* service = engine::Analytics::Service())
    service->NewProgressionEvent(status, progression);
}

}  // namespace

void AnalyticsManager::SendBuildTypeEvent() {
  // Asking for the profile creates one if none exists yet. A build type of 2 is sent as
  // "build_type2" and "build:type:2".
  const std::string number = std::to_string(PlayerData::Instance()->buildType);
  AppEvent("build_type" + number, {{"build_type", number}});
  Design("build:type:" + number);
}

void AnalyticsManager::OnMixingCompleted() {
  std::string number;
  if (!LevelName(number)) return;
  Progression(ProgressionStatus::Complete, "level_" + number + "_mixing");
  AppEvent("complete", {{"level_number", number}, {"type", "mixing"}});
}

void AnalyticsManager::OnLevelCompleted() {
  std::string number;
  if (!LevelName(number)) return;
  Progression(ProgressionStatus::Complete, "level_" + number + "_painting");
  AppEvent("complete", {{"level_number", number}, {"type", "painting"}});
}

// The failure's progression name has no stage suffix, unlike the completions; only the app event
// carries a type, which is fixed to "mixing".
void AnalyticsManager::OnLevelFailed() {
  std::string number;
  if (!LevelName(number)) return;
  Progression(ProgressionStatus::Fail, "level_" + number);
  AppEvent("level_fail", {{"level_number", number}, {"type", "mixing"}});
}

void AnalyticsManager::OnNextLevelButtonClicked() {
  Design("UI:nextLevelButton:Clicked");
  AppEvent("buttonClicked", {{"button", "nextLevelButton"}});
}

void AnalyticsManager::OnNoThanksButtonClicked() {
  Design("UI:noThanksButton:Clicked");
  AppEvent("buttonClicked", {{"button", "noThanksButton"}});
}

void AnalyticsManager::OnBonusObjectPainted(int objectNumber) {
  const std::string number = std::to_string(objectNumber);
  Design("bonus:object:" + number);
  AppEvent("bonus_object_painted", {{"object_number", number}});
}

// The name goes unchanged to both services, and the app event repeats it as its parameter.
void AnalyticsManager::SendEvent(const std::string& eventName) {
  Design(eventName);
  AppEvent(eventName, {{"event", eventName}});
}

}  // namespace TintoryGame::Managers
