// The real game scene for benchmarks: a scratch save store, the shipped content and, when
// given, a stored profile to resume from. The first frame (the level load) has run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "game/progress/PlayerData.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace bench {

struct Scene {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tintory-bench";
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<TintoryContent::GameContent> content;
  std::unique_ptr<engine::HeadlessRunner> run;

  explicit Scene(const std::string& profileJson = {}) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.sqlite");
    engine::PlayerPrefs::Use(store.get());
    if (!profileJson.empty()) {
      using TintoryGame::Managers::PlayerData;
      store->SetString(PlayerData::kSaveKey, PlayerData::cipherSettings().Encrypt(profileJson));
      store->Save();
    }
    engine::Log::SetEcho(false);
    world = std::make_unique<engine::World>();
    content = TintoryContent::GameContent::Load(*world, TintoryContent::DefaultContentDir());
    content->testBuild = true;
    content->RegisterScenes(*world);
    world->LoadSceneNow(TintoryContent::kGameScene);
    run = std::make_unique<engine::HeadlessRunner>(*world);
    run->Step();
  }
  ~Scene() {
    run.reset();
    world.reset();
    content.reset();
    engine::PlayerPrefs::Use(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace bench
