#include "content/GameContent.h"

#include "content/ContentAssets.h"
#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"

namespace TintoryContent {

using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::PlayerData;

std::unique_ptr<GameContent> GameContent::Load(engine::World& world,
                                               const std::string& contentDir) {
  RegisterPlaceholderAssets(world.assets());
  auto content = std::unique_ptr<GameContent>(new GameContent());
  content->contentDir_ = contentDir;
  content->catalogues_ = TintoryGame::LoadCatalogues(contentDir, world.assets());
  return content;
}

void GameContent::RegisterScenes(engine::World& world) {
  world.RegisterScene(kGameScene, [this] { BuildGameScene(); });
}

// The game scene in authored order: the persistent managers first (GameManager before the
// profile, whose enabling asks for it), then the per-scene controllers.
void GameContent::BuildGameScene() {
  GameManager* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  gm->testBuild = testBuild;
  gm->vesselsData = &catalogues_.vesselsData;
  for (int k = 0; k < TintoryGame::kBuildTypeCount; ++k) {
    gm->levelsDataVariants.push_back(&catalogues_.levelsDataVariants[static_cast<size_t>(k)]);
    gm->bonusObjectsVariants.push_back(&catalogues_.bonusObjectsVariants[static_cast<size_t>(k)]);
    gm->galleryItemsVariants.push_back(&catalogues_.galleryItemsVariants[static_cast<size_t>(k)]);
  }
  // In force until the profile selects its build type's variant.
  gm->levelsData = gm->levelsDataVariants[0];
  gm->bonusObjectsData = gm->bonusObjectsVariants[0];
  gm->galleryItemsData = gm->galleryItemsVariants[0];

  engine::GameObject::Create("PlayerData")->AddComponent<PlayerData>();
}

}  // namespace TintoryContent
