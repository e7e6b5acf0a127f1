// The level scene's heads-up display: the overlay canvas with every panel, button and bar, and
// the UIManager that runs them. Comes after the paint controller and the brush in the scene so
// that the HUD finds both when it is created.
#pragma once

#include "platform/Assets.h"

namespace TintoryGame::Managers {
class LevelManager;
}

namespace TintoryContent {

void AddHud(engine::AssetStore& assets, TintoryGame::Managers::LevelManager& lm);

}  // namespace TintoryContent
