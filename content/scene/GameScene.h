// The game scene's assembly: the authored objects in their order, wired as the game expects.
#pragma once

#include <memory>

#include "game/core/CatalogueLoader.h"
#include "platform/Assets.h"

namespace TintoryContent {

struct SceneKit;  // meshes, materials and templates the scene is made of (built once)

void DestroySceneKit(SceneKit* kit);
struct SceneKitDeleter {
  void operator()(SceneKit* kit) const { DestroySceneKit(kit); }
};
using SceneKitPtr = std::unique_ptr<SceneKit, SceneKitDeleter>;

SceneKitPtr MakeSceneKit(engine::AssetStore& assets);

// Builds the scene into the current world. `testBuild` marks a test build.
void BuildGameScene(SceneKit& kit, TintoryGame::Catalogues& catalogues, bool testBuild);

}  // namespace TintoryContent
