// The painting stage's part of the scene: the brush with its fly-in and the camera move it
// plays, the tutorial brush and its demonstration stroke, the paint brush settings and the bonus
// turntable with its five stands.
#pragma once

namespace TintoryGame::Managers {
class LevelManager;
}

namespace TintoryContent {

void AddPaintingStage(TintoryGame::Managers::LevelManager& lm);

}  // namespace TintoryContent
