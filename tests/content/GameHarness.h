// A real game scene, headless: a temporary save store, the shipped content and a profile chosen
// by the test. Tests drive it through the streams, the controller's operations and frames.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ContentPaths.h"
#include "content/GameContent.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/progress/PlayerData.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/ads/AdsBackend.h"
#include "platform/analytics/AnalyticsBackend.h"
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

// Records the names the analytics service is sent (design ids and progression texts), in order,
// while it is installed; the social and attribution services stay as they were.
class SentEvents : public engine::AnalyticsBackend {
 public:
  SentEvents()
      : social_(engine::Analytics::Social()), attribution_(engine::Analytics::Attribution()) {
    engine::Analytics::Use(this, social_, attribution_);
  }
  ~SentEvents() override { engine::Analytics::Use(nullptr, social_, attribution_); }
  SentEvents(const SentEvents&) = delete;
  SentEvents& operator=(const SentEvents&) = delete;
  void Initialize() override {}
  void NewDesignEvent(const std::string& eventId) override { names.push_back(eventId); }
  void NewProgressionEvent(engine::ProgressionStatus, const std::string& progression) override {
    names.push_back(progression);
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& sent : names) n += sent == name;
    return n;
  }
  std::vector<std::string> names;

 private:
  engine::SocialBackend* social_;
  engine::AttributionBackend* attribution_;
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
// Its daily reward is collected far ahead, so that no modal card stands over the level.
inline std::string Profile(int buildType, int level, bool compareManually = true) {
  return "{\"buildType\":" + std::to_string(buildType) + ",\"lastLevel\":" + std::to_string(level) +
         ",\"compareColorsManually\":" + (compareManually ? "true" : "false") +
         ",\"lastRewardTime\":3000000000000000000}";
}

// The shipped level records of build type `buildType`, read from its catalogue file, so that a
// test finds its level by name or kind before it writes the profile that starts there.
inline nlohmann::json ShippedLevels(int buildType) {
  const fs::path file = fs::path(TintoryContent::DefaultContentDir()) / "catalogues" /
                        ("levels_" + std::to_string(buildType) + ".json");
  std::ifstream in(file);
  return nlohmann::json::parse(in).at("levels");
}

// The index of the first shipped level of `buildType` that `match` accepts. A catalogue without
// one throws, which fails the test with `what` in its message.
inline int FirstLevel(int buildType, const std::function<bool(const nlohmann::json&)>& match,
                      const std::string& what) {
  const nlohmann::json levels = ShippedLevels(buildType);
  for (size_t i = 0; i < levels.size(); ++i)
    if (match(levels[i])) return static_cast<int>(i);
  throw std::runtime_error("levels_" + std::to_string(buildType) + ".json has no " + what);
}

inline int LevelNamed(int buildType, const std::string& name) {
  return FirstLevel(
      buildType, [&](const nlohmann::json& l) { return l.value("name", "") == name; },
      "level named \"" + name + "\"");
}

inline int FirstBonusLevel(int buildType) {
  return FirstLevel(
      buildType, [](const nlohmann::json& l) { return l.value("isBonusLevel", false); },
      "bonus level");
}

inline int FirstAutoFlowLevel(int buildType) {
  return FirstLevel(
      buildType, [](const nlohmann::json& l) { return l.value("addAutoFlow", false); },
      "level with the automatic centre pipe");
}

// The first main level with exactly `subLevels` sub-levels (a sub-level belongs to the first
// level that carries its main level's name).
inline int FirstFamily(int buildType, int subLevels) {
  const nlohmann::json levels = ShippedLevels(buildType);
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string name = levels[i].value("name", "");
    bool first = !levels[i].value("isSubLevel", false);
    for (size_t j = 0; j < i && first; ++j) first = levels[j].value("name", "") != name;
    if (!first) continue;
    int n = 0;
    for (const nlohmann::json& l : levels)
      n += l.value("isSubLevel", false) && l.value("mainLevelName", "") == name;
    if (n == subLevels) return static_cast<int>(i);
  }
  throw std::runtime_error("levels_" + std::to_string(buildType) + ".json has no family of " +
                           std::to_string(subLevels + 1) + " stages");
}

// The level number shown for catalogue level `index` in the first cycle: the levels before it
// that are not sub-levels, plus one (a family counts once).
inline int FirstCycleNumber(int buildType, int index) {
  const nlohmann::json levels = ShippedLevels(buildType);
  int number = 1;
  for (int i = 0; i < index; ++i)
    number += !levels.at(static_cast<size_t>(i)).value("isSubLevel", false);
  return number;
}

inline int LevelCount(int buildType) {
  return static_cast<int>(ShippedLevels(buildType).size());
}

}  // namespace harness
