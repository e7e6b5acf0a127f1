// GameContent: the authored game as the engine receives it. Loads the assets and catalogues for
// the run and registers the game scene, whose objects it creates in authored order.
#pragma once

#include <memory>
#include <string>

#include "content/scene/GameScene.h"
#include "game/core/CatalogueLoader.h"
#include "platform/World.h"

namespace TintoryContent {

inline constexpr const char* kGameScene = "Game";

class GameContent {
 public:
  // Registers the assets in world.assets() and reads the catalogues from contentDir.
  // Throws TintoryGame::CatalogueError naming the file, record and field at fault.
  static std::unique_ptr<GameContent> Load(engine::World& world, const std::string& contentDir);

  // Registers the game scene with the world; the content must outlive the world's scenes.
  void RegisterScenes(engine::World& world);

  TintoryGame::Catalogues& catalogues() { return catalogues_; }
  const std::string& contentDir() const { return contentDir_; }

  bool testBuild = false;  // the shipped game is not a test build

 private:
  TintoryGame::Catalogues catalogues_;
  std::string contentDir_;
  SceneKitPtr kit_;
};

}  // namespace TintoryContent
