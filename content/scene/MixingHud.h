// The mixing stage's overlay: the two pour buttons (held to pour), the compare button and the
// level caption. The full heads-up display grows from here.
#pragma once

#include "platform/Assets.h"

namespace TintoryGame::Managers {
class LevelManager;
}

namespace TintoryContent {

void AddMixingHud(engine::AssetStore& assets, TintoryGame::Managers::LevelManager& lm);

}  // namespace TintoryContent
