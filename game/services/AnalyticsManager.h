// AnalyticsManager: reports the game's moments to the analytics, social and attribution
// services (platform/analytics). Starts them once, follows the level controller of every loaded
// scene for mixing and bonus-time completion, and offers the report operations other parts
// call. Nothing is kept per report: the services (or a recording back end in tests and the
// autoplay report) see the names.
#pragma once

#include <string>

#include "game/core/GenericSingletonClass.h"
#include "platform/Ref.h"

namespace engine {
struct Scene;
}

namespace TintoryGame::Managers {

class LevelManager;

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  std::string attributionKey;  // set in content
  bool analyticsInitialized = false;

  void OnMixingCompleted();
  void OnLevelCompleted();  // a painting (or a bonus level's time) is done
  void OnLevelFailed();
  void OnNextLevelButtonClicked();
  void OnNoThanksButtonClicked();
  void OnBonusObjectPainted(int objectNumber);   // one object of a bonus level is done
  void SendEvent(const std::string& eventName);  // an ad moment
  void SendBuildTypeEvent();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;  // starts the services
  void OnApplicationPause(bool paused) override;

 private:
  void InitCallback();
  void OnGameVisibilityChanged(bool shown);
  void OnSceneLoaded(const engine::Scene& scene);
  void Follow(LevelManager* controller);  // nullptr: follow none
  // "level_" L S and the L S of the level on screen; false when no level controller exists.
  bool LevelName(std::string& numbered) const;
  void Design(const std::string& eventId);

  engine::Ref<LevelManager> followed_;
};

}  // namespace TintoryGame::Managers
