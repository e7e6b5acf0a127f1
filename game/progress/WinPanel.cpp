#include "game/progress/WinPanel.h"

#include "game/core/LevelManager.h"
#include "game/progress/PlayerData.h"
#include "platform/World.h"

namespace TintoryGame::UI {

void WinPanel::NextLevel() {
  if (Managers::LevelManager* lm = Managers::LevelManager::Instance())
    if (!lm->BeginLeaving()) return;
  Managers::PlayerData* profile = Managers::PlayerData::Instance();
  ++profile->curLevel;
  profile->SaveData();
  engine::SceneManager::ReloadActiveScene();
}

}  // namespace TintoryGame::UI
