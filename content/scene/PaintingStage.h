// The painting stage's part of the scene: the brush with its fly-in and the camera move it
// plays, the tutorial brush and its demonstration stroke, the paint brush settings and the bonus
// turntable with its five stands.
#pragma once

#include <memory>

namespace engine {
class Material;
}  // namespace engine

namespace TintoryGame::Managers {
class LevelManager;
}

namespace TintoryContent {

// `handle` is the brushes' handle material.
void AddPaintingStage(TintoryGame::Managers::LevelManager& lm,
                      const std::shared_ptr<engine::Material>& handle);

}  // namespace TintoryContent
