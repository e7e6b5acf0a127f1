#include "game/services/AnalyticsManager.h"

#include "platform/Log.h"

namespace TintoryGame::Managers {

void AnalyticsManager::OnLevelCompleted() {
  sent.push_back("level_completed");
  engine::Log::Debug("analytics: level completed");
}

void AnalyticsManager::OnBonusObjectPainted(int objectIndex) {
  sent.push_back("bonus_object_painted_" + std::to_string(objectIndex));
}

void AnalyticsManager::SendEvent(const std::string& eventName) {
  sent.push_back(eventName);
  engine::Log::Debug("analytics: ", eventName);
}

}  // namespace TintoryGame::Managers
