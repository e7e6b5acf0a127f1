// A real game scene, headless: a temporary save store, the shipped content and a profile chosen
// by the test. Tests drive it through the streams, the controller's operations and frames.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/progress/PlayerData.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/ads/AdsBackend.h"
#include "platform/storage/PlayerPrefs.h"

namespace harness {

namespace fs = std::filesystem;
using TintoryGame::Managers::LevelManager;
using TintoryGame::Managers::PlayerData;

// An ad service whose rewarded video is always ready and always pays.
class PayingAds : public engine::AdsBackend {
 public:
  void Initialize(const std::string&, engine::AdsListener* l) override { listener = l; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewarded(const std::string&) override {}
  bool IsRewardedReady(const std::string&) override { return true; }
  void ShowRewarded(const std::string&) override {
    ++rewardedShown;
    if (listener && listener->rewardedReceivedReward) listener->rewardedReceivedReward();
  }
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  engine::AdsListener* listener = nullptr;
  int rewardedShown = 0;
};

class Game {
 public:
  explicit Game(const std::string& profileJson = {}) {
    dir_ = fs::temp_directory_path() / ("tintory-game-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    store_ = std::make_unique<engine::KeyValueStore>(dir_ / "prefs.sqlite");
    engine::PlayerPrefs::Use(store_.get());
    if (!profileJson.empty()) {
      store_->SetString(PlayerData::kSaveKey, PlayerData::cipherSettings().Encrypt(profileJson));
      store_->Save();
    }
    engine::Log::SetEcho(false);
    world_ = std::make_unique<engine::World>();
    content_ = TintoryContent::GameContent::Load(*world_, TintoryContent::DefaultContentDir());
    content_->testBuild = true;
    content_->RegisterScenes(*world_);
    runner_ = std::make_unique<engine::HeadlessRunner>(*world_, 1.0f / 60.0f);
  }
  ~Game() {
    runner_.reset();
    world_.reset();
    content_.reset();
    engine::Ads::Use(nullptr);
    engine::PlayerPrefs::Use(nullptr);
    store_.reset();
    engine::Log::SetEcho(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  TintoryGame::Catalogues& catalogues() { return content_->catalogues(); }
  LevelData* Level(int buildType, int index) {
    return catalogues().levelsDataVariants[static_cast<size_t>(buildType - 1)].levels[index];
  }
  void Load() {
    world_->LoadSceneNow(TintoryContent::kGameScene);
    Step();  // first frame: the level loads
  }
  void Step(int frames = 1) { runner_->Step(frames); }
  void Seconds(double s) { runner_->StepSeconds(s); }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    return runner_->RunUntil(done, static_cast<int>(maxSeconds * 60.0));
  }
  LevelManager* lm() { return LevelManager::Instance(); }
  PlayerData* profile() { return PlayerData::Instance(); }
  engine::World& world() { return *world_; }

  // Holds both pipes until the liquid reaches `level`, then lets the last drops land.
  void PourBoth(float level) {
    lm()->leftFlow->Emit();
    lm()->rightFlow->Emit();
    RunUntil([&] { return lm()->liquid->LiquidLevel() >= level || lm()->MixingComplete(); }, 60);
    lm()->leftFlow->StopEmitting();
    lm()->rightFlow->StopEmitting();
    Seconds(2.0);
  }

 private:
  fs::path dir_;
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<TintoryContent::GameContent> content_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
};

// A profile of build type `buildType` resuming at running level `level`.
inline std::string Profile(int buildType, int level, bool compareManually = true) {
  return "{\"buildType\":" + std::to_string(buildType) + ",\"lastLevel\":" + std::to_string(level) +
         ",\"compareColorsManually\":" + (compareManually ? "true" : "false") + "}";
}

}  // namespace harness
