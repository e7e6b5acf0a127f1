#include "content/GameContent.h"

#include "content/ContentAssets.h"
#include "content/art/ContentArt.h"

namespace TintoryContent {

std::unique_ptr<GameContent> GameContent::Load(engine::World& world,
                                               const std::string& contentDir) {
  RegisterPlaceholderAssets(world.assets());
  auto content = std::unique_ptr<GameContent>(new GameContent());
  content->contentDir_ = contentDir;
  content->catalogues_ = TintoryGame::LoadCatalogues(contentDir, world.assets());
  // The pictures show the catalogues' levels, so their recipes follow the catalogues; each is
  // drawn when it is first shown.
  Art::PrepareContentArt(world, content->catalogues_);
  content->kit_ = MakeSceneKit(world.assets());
  return content;
}

void GameContent::RegisterScenes(engine::World& world) {
  world.RegisterScene(kGameScene, [this] { BuildGameScene(*kit_, catalogues_, testBuild); });
}

}  // namespace TintoryContent
