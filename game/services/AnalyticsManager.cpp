#include "game/services/AnalyticsManager.h"

#include "platform/Log.h"

namespace TintoryGame::Managers {

void AnalyticsManager::OnLevelCompleted() {
  sent.push_back("level_completed");
  engine::Log::Debug("analytics: level completed");
}

void AnalyticsManager::SendEvent(const std::string& eventName) {
  sent.push_back(eventName);
  engine::Log::Debug("analytics: ", eventName);
}

}  // namespace TintoryGame::Managers
