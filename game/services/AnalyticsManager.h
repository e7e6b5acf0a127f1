// AnalyticsManager: reports the game's moments to the analytics service. For now every report
// is a log line and is kept in `sent` so tests and the autoplay report can read it.
#pragma once

#include <string>
#include <vector>

#include "game/core/GenericSingletonClass.h"

namespace TintoryGame::Managers {

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  void OnLevelCompleted();                       // a painting (or a bonus level's time) is done
  void SendEvent(const std::string& eventName);  // a design event
  void OnBonusObjectPainted(int objectIndex);    // one object of a bonus level is done
  std::vector<std::string> sent;                 // names reported this run, in order
};

}  // namespace TintoryGame::Managers
