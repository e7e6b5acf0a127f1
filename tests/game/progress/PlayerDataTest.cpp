// The profile: start-up, the save record and recovery from damaged saves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"
#include "platform/Clock.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace fs = std::filesystem;
using namespace engine;
using nlohmann::ordered_json;
using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::PlayerData;

namespace {

// Catalogues whose variants differ in length, so sizing mistakes show.
struct TestCatalogues {
  LevelsData levels[4];
  BonusObjectsData bonus[4];
  GalleryItemsData gallery[4];
  VesselsData vessels;
  TestCatalogues() {
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 2 + k; ++i) levels[k].AddLevel();  // 2, 3, 4, 5 levels
      for (int i = 0; i < 1 + k; ++i) gallery[k].AddGalleryItem();
    }
    for (int i = 0; i < 3; ++i) vessels.AddVessel();
  }
};

class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tintory-profile-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    Clock::SetOverride(DateTime::FromCivil(2026, 12, 23, 15, 30, 0));
    OpenStore();
    Log::SetEcho(false);
  }
  void TearDown() override {
    world.reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
    Clock::SetOverride(std::nullopt);
    Log::SetEcho(true);
    fs::remove_all(dir);
  }
  void OpenStore() {
    PlayerPrefs::Use(nullptr);
    store.reset();
    store = std::make_unique<KeyValueStore>(dir / "prefs.sqlite");
    PlayerPrefs::Use(store.get());
  }
  // A fresh application run: a new world whose scene holds the managers in authored order.
  PlayerData* StartRun(bool testBuild) {
    world.reset();
    world = std::make_unique<World>();
    world->RegisterScene("Game", [this, testBuild] {
      auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      gm->testBuild = testBuild;
      gm->vesselsData = &cat.vessels;
      for (int k = 0; k < 4; ++k) {
        gm->levelsDataVariants.push_back(&cat.levels[k]);
        gm->bonusObjectsVariants.push_back(&cat.bonus[k]);
        gm->galleryItemsVariants.push_back(&cat.gallery[k]);
      }
      gm->levelsData = &cat.levels[0];
      gm->bonusObjectsData = &cat.bonus[0];
      gm->galleryItemsData = &cat.gallery[0];
      GameObject::Create("PlayerData")->AddComponent<PlayerData>();
    });
    world->LoadSceneNow("Game");
    return PlayerData::Instance();
  }
  void StoreRecord(const std::string& json) {
    store->SetString(PlayerData::kSaveKey, PlayerData::cipherSettings().Encrypt(json));
    store->Save();
  }
  std::vector<std::string> BackupKeys() const {
    std::vector<std::string> out;
    for (const std::string& k : store->Keys())
      if (k.rfind("PlayerData.unreadable.", 0) == 0) out.push_back(k);
    return out;
  }

  fs::path dir;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<World> world;
  TestCatalogues cat;
};

TEST_F(PlayerDataTest, FirstStartMakesANewProfileAndSavesItOutsideTestBuilds) {
  PlayerData* p = StartRun(false);
  EXPECT_EQ(p->buildType, 3);
  EXPECT_EQ(p->skipsCount, 3);
  EXPECT_TRUE(p->compareColorsManually);
  EXPECT_TRUE(p->sound);
  EXPECT_TRUE(p->music);
  EXPECT_FALSE(p->vibration);
  EXPECT_EQ(p->money, 0);
  EXPECT_EQ(p->vesselsPurchased, (std::vector<bool>{true, false, false}));
  // Sized from the catalogues in force, then grown to build type 3's variant.
  EXPECT_EQ(p->levelsCompleted, std::vector<bool>(4, false));
  EXPECT_EQ(p->galleryItemProgress, std::vector<float>(3, 0.0f));
  EXPECT_EQ(p->lastRewardTime, DateTime::FromCivil(2026, 12, 23).ticks);
  EXPECT_EQ(GameManager::Instance()->levelsData, &cat.levels[2]);
  EXPECT_TRUE(store->HasKey("PlayerData"));
}

TEST_F(PlayerDataTest, TestBuildNeitherWritesANewProfileNorSavesOnQuit) {
  PlayerData* p = StartRun(true);
  EXPECT_EQ(p->buildType, 3);
  EXPECT_FALSE(store->HasKey("PlayerData"));
  p->money = 50;
  world->Quit();
  EXPECT_FALSE(store->HasKey("PlayerData"));
}

TEST_F(PlayerDataTest, QuitSavesOutsideTestBuilds) {
  PlayerData* p = StartRun(false);
  p->money = 77;
  world->Quit();
  OpenStore();
  EXPECT_EQ(StartRun(false)->money, 77);
}

TEST_F(PlayerDataTest, EveryFieldSurvivesASaveAndALoad) {
  PlayerData* p = StartRun(false);
  p->sound = false;
  p->music = true;
  p->vibration = true;
  p->noAds = true;
  p->failOnOverflow = true;
  p->compareColorsManually = false;
  p->curLevel = 9;
  p->lastLevel = 12;
  p->selectedVessel = 2;
  p->skipsCount = -4;
  p->buildType = 2;
  p->money = 2147483647;
  p->levelsCompleted = {true, false, true, true, false, true, true};  // longer than any variant
  p->vesselsPurchased = {true, true, false};
  p->galleryItemProgress = {100.0f / 3.0f, 0.1f, 12.5f, 1e-7f};
  p->lastRewardTime = 638705664000000000LL;
  p->SaveData();
  const ordered_json saved = p->ToJson();

  OpenStore();
  PlayerData* q = StartRun(false);
  EXPECT_EQ(q->curLevel, 12);  // resumes at lastLevel
  ordered_json loaded = q->ToJson();
  loaded["curLevel"] = 9;
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(q->galleryItemProgress[0], 100.0f / 3.0f);  // the same 32-bit value
  EXPECT_EQ(GameManager::Instance()->levelsData, &cat.levels[1]);
}

TEST_F(PlayerDataTest, SaveRecordIsCompactJsonWithKeysInFieldOrder) {
  PlayerData* p = StartRun(true);
  p->galleryItemProgress = {50.0f};
  const std::string text = p->ToJson().dump();
  EXPECT_EQ(text.find(' '), std::string::npos);
  const ordered_json record = p->ToJson();
  std::vector<std::string> keys;
  for (const auto& [k, v] : record.items()) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "sound", "music", "vibration", "noAds", "failOnOverflow", "compareColorsManually",
                "curLevel", "lastLevel", "selectedVessel", "skipsCount", "buildType", "money",
                "levelsCompleted", "vesselsPurchased", "galleryItemProgress", "lastRewardTime"}));
}

TEST_F(PlayerDataTest, AbsentKeysKeepConstructionValuesAndUnknownKeysAreIgnored) {
  StoreRecord(R"({"money":5,"lastLevel":3,"curLevel":1,"future":42,
                  "levelsCompleted":[true],"vesselsPurchased":[true],"galleryItemProgress":[]})");
  PlayerData* p = StartRun(true);
  EXPECT_EQ(p->buildType, 1);  // no "buildType": construction value
  EXPECT_EQ(p->skipsCount, 3);
  EXPECT_FALSE(p->sound);
  EXPECT_EQ(p->money, 5);
  EXPECT_EQ(p->curLevel, 3);
  EXPECT_EQ(GameManager::Instance()->levelsData, &cat.levels[0]);
  // Arrays replaced whole, then grown to the catalogue in force.
  EXPECT_EQ(p->levelsCompleted, (std::vector<bool>{true, false}));
  EXPECT_EQ(p->vesselsPurchased, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(p->galleryItemProgress, std::vector<float>(1, 0.0f));
}

TEST_F(PlayerDataTest, ReloadTakesAReplacedProfileAsAStartWouldNotOverTheOldOne) {
  PlayerData* p = StartRun(true);
  p->money = 900;
  p->skipsCount = 0;
  p->buildType = 3;
  p->levelsCompleted.assign(4, true);
  // An import replaced the stored profile with one that leaves most fields out.
  StoreRecord(R"({"money":5,"lastLevel":1,"curLevel":0})");
  EXPECT_TRUE(p->Reload());
  EXPECT_EQ(p->money, 5);
  EXPECT_EQ(p->curLevel, 1);                 // resumes at the furthest level, as a start does
  EXPECT_EQ(p->skipsCount, 3);               // left out: a fresh profile's value, not the old 0
  EXPECT_EQ(p->buildType, 1);                // likewise
  ASSERT_FALSE(p->levelsCompleted.empty());  // started anew, not the old profile's
  EXPECT_EQ(p->levelsCompleted, std::vector<bool>(p->levelsCompleted.size(), false));
  EXPECT_EQ(GameManager::Instance()->levelsData, &cat.levels[0]);
}

TEST_F(PlayerDataTest, RecordWithoutAnArrayKeepsItsOtherFieldsAndGetsTheArrayNew) {
  StoreRecord(R"({"money":40,"buildType":3,"levelsCompleted":[true,true]})");
  PlayerData* p = StartRun(true);
  EXPECT_EQ(p->money, 40);
  EXPECT_EQ(p->levelsCompleted, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(p->vesselsPurchased, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(p->galleryItemProgress.size(), 3u);
}

TEST_F(PlayerDataTest, WrongTypedFieldsAndOutOfRangeIndicesDoNotReachTheGame) {
  StoreRecord(R"({"money":"many","buildType":9,"selectedVessel":17,"curLevel":-5,"lastLevel":-2,
                  "levelsCompleted":[1,2],"vesselsPurchased":[false,true,true],"galleryItemProgress":[]})");
  PlayerData* p = StartRun(true);
  EXPECT_EQ(p->money, 0);
  EXPECT_EQ(p->buildType, 1);
  EXPECT_EQ(p->selectedVessel, 0);
  EXPECT_EQ(p->curLevel, 0);
  EXPECT_EQ(p->lastLevel, 0);
  EXPECT_EQ(p->levelsCompleted.size(), 2u);  // the bad array became a new one
}

TEST_F(PlayerDataTest, ASaveWithBadFieldsIsKeptBeforeTheirDefaultsReplaceIt) {
  StoreRecord(R"({"money":"many","levelsCompleted":[1,2],"vesselsPurchased":[true],
                  "galleryItemProgress":[],"lastLevel":4})");
  const std::string stored = store->GetString("PlayerData");
  EXPECT_EQ(StartRun(true)->lastLevel, 4);  // the good fields load
  const std::string line = Log::LastLine();
  StartRun(true);  // a second start keeps no second copy
  std::vector<std::string> kept;
  for (const std::string& k : store->Keys())
    if (k.rfind("PlayerData.damaged.", 0) == 0) kept.push_back(k);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(store->GetString(kept[0]), stored);
  for (const std::string& named :
       {std::string("\"money\""), std::string("\"levelsCompleted\""), kept[0]})
    EXPECT_NE(line.find(named), std::string::npos) << named << " in " << line;
}

// JSON has no infinity: a gallery value beyond the float range would load as one, save as null
// and then take the whole array down on the next load.
TEST_F(PlayerDataTest, GalleryValuesOutsideTheFloatRangeNeverReachOrLeaveTheProfile) {
  StoreRecord(R"({"money":8,"galleryItemProgress":[50,1e39]})");
  PlayerData* p = StartRun(true);
  EXPECT_EQ(p->money, 8);
  EXPECT_EQ(p->galleryItemProgress, std::vector<float>(1, 0.0f));  // refused, then a new one

  p->galleryItemProgress = {std::numeric_limits<float>::infinity(), std::nanf(""), 25.0f};
  p->SaveData();
  PlayerData* q = StartRun(true);  // the largest float is then brought within 0..100
  EXPECT_EQ(q->galleryItemProgress, (std::vector<float>{100.0f, 0.0f, 25.0f}));
}

TEST_F(PlayerDataTest, DamagedSavesStartANewProfileAndKeepTheOldValue) {
  const std::string notJson = PlayerData::cipherSettings().Encrypt("this is not json");
  const std::string array = PlayerData::cipherSettings().Encrypt("[1,2,3]");
  Assets::Scripts::Common::CipherSettings other;
  other.pass = "SOMETHINGELSE";
  const std::string wrongKey = other.Encrypt(R"({"money":5})");
  struct Case {
    const char* what;
    std::string stored;
  } cases[] = {{"empty", ""},
               {"not base64", "@@@not base64@@@"},
               {"truncated", notJson.substr(0, 10)},
               {"wrong key", wrongKey},
               {"not json", notJson},
               {"not an object", array}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& k : store->Keys()) store->DeleteKey(k);
    store->SetString("PlayerData", c.stored);
    store->Save();
    PlayerData* p = StartRun(false);
    EXPECT_EQ(p->buildType, 3);  // a complete new profile
    EXPECT_EQ(p->levelsCompleted.size(), 4u);
    std::vector<std::string> backups = BackupKeys();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(store->GetString(backups[0]), c.stored);
    EXPECT_NE(Log::LastLine().find(backups[0]), std::string::npos);
    // The new profile replaced it and reads back on the next start.
    p->money = 9;
    p->SaveData();
    EXPECT_EQ(StartRun(false)->money, 9);
  }
}

TEST_F(PlayerDataTest, AnUnreadableSaveInATestBuildIsKeptOnlyOnce) {
  store->SetString("PlayerData", "garbage!");
  store->Save();
  StartRun(true);
  StartRun(true);
  EXPECT_EQ(BackupKeys().size(), 1u);
  EXPECT_EQ(store->GetString("PlayerData"), "garbage!");
}

TEST_F(PlayerDataTest, DuplicateFromASceneReloadDoesNotRepeatTheStartUp) {
  PlayerData* p = StartRun(false);
  p->money = 123;  // not saved
  p->buildType = 2;
  HeadlessRunner run(*world);
  for (int i = 0; i < 3; ++i) {
    world->ReloadActiveScene();
    run.Step(2);
  }
  EXPECT_EQ(FindObjectsOfType<PlayerData>().size(), 1u);
  EXPECT_EQ(PlayerData::Instance(), p);
  EXPECT_EQ(p->money, 123);
  EXPECT_EQ(GameManager::Instance()->levelsData, &cat.levels[2]);  // not re-selected from 2
}

TEST_F(PlayerDataTest, AskingForTheInstanceFirstStillLoadsBeforeAnswering) {
  world = std::make_unique<World>();
  auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  gm->testBuild = true;
  gm->vesselsData = &cat.vessels;
  PlayerData* p = PlayerData::Instance();  // no profile in the scene: one is made and started
  EXPECT_EQ(p->gameObject()->name(), "PlayerData");
  EXPECT_EQ(p->buildType, 3);
  EXPECT_EQ(p->vesselsPurchased.size(), 3u);
}

TEST_F(PlayerDataTest, ValidateNamesEachProblem) {
  const auto problems = PlayerData::Validate(ordered_json::parse(
      R"({"money":1.5,"sound":true,"levelsCompleted":[true,3],"colour":"red","lastRewardTime":5})"));
  EXPECT_EQ(problems,
            (std::vector<std::string>{"field \"money\" must be a 32-bit whole number",
                                      "field \"levelsCompleted\" must be an array of true/false",
                                      "unknown field \"colour\""}));
  EXPECT_EQ(PlayerData::Validate(ordered_json::array()).size(), 1u);
}

// An import is refused when an array is longer than a profile may hold or a gallery value is
// not a percentage; a stored profile is kept playable instead: cut to the cap, brought within
// 0..100, with the other fields as they were.
TEST_F(PlayerDataTest, ArraysAreCappedAndGalleryValuesArePercentages) {
  ordered_json longArray = ordered_json::object();
  longArray["levelsCompleted"] = ordered_json::array();
  for (size_t i = 0; i < PlayerData::kMaxArrayLength + 1; ++i)
    longArray["levelsCompleted"].push_back(i == 0);
  const auto tooLong = PlayerData::Validate(longArray);
  ASSERT_EQ(tooLong.size(), 1u);
  EXPECT_NE(tooLong[0].find("\"levelsCompleted\" has 10001 entries"), std::string::npos)
      << tooLong[0];
  const auto negative =
      PlayerData::Validate(ordered_json::parse(R"({"galleryItemProgress":[5,-3]})"));
  ASSERT_EQ(negative.size(), 1u);
  EXPECT_NE(negative[0].find("-3 (entry 1)"), std::string::npos) << negative[0];
  EXPECT_EQ(PlayerData::Validate(ordered_json::parse(R"({"galleryItemProgress":[100.5]})")).size(),
            1u);
  EXPECT_TRUE(
      PlayerData::Validate(ordered_json::parse(R"({"galleryItemProgress":[0,100]})")).empty());

  longArray["money"] = 12;
  longArray["galleryItemProgress"] = ordered_json::parse("[5, -3, 250, 100]");
  StoreRecord(longArray.dump());
  PlayerData* p = StartRun(true);
  EXPECT_EQ(p->money, 12);
  ASSERT_EQ(p->levelsCompleted.size(), PlayerData::kMaxArrayLength);
  EXPECT_TRUE(p->levelsCompleted[0]);
  EXPECT_EQ(p->galleryItemProgress, (std::vector<float>{5.0f, 0.0f, 100.0f, 100.0f}));
}

// Another process locks the whole database file, as a program holding it open for writing does,
// until the test is over.
pid_t LockFileInChild(const fs::path& file) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    const int fd = open(file.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const char byte = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  const bool locked = read(ready[0], &byte, 1) == 1 && byte == 'y';
  close(ready[0]);
  if (!locked) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

// The store opened, then locked by someone else before the profile is read: the run plays on a
// new profile, but never writes it over the one it could not read, and says saving fails.
TEST_F(PlayerDataTest, AStoreLockedBeforeTheProfileIsReadIsNeverWrittenOver) {
  StoreRecord(R"({"money":77,"lastLevel":5})");
  const std::string stored = store->GetString(PlayerData::kSaveKey);
  PlayerData::ResetSaveHealth();
  const pid_t holder = LockFileInChild(dir / "prefs.sqlite");
  ASSERT_GT(holder, 0);
  PlayerData* p = StartRun(false);  // outside a test build a new profile would be saved at once
  EXPECT_EQ(p->money, 0);
  p->money = 5;
  p->SaveData();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_GE(PlayerData::FailedSaves(), 2);
  EXPECT_FALSE(PlayerData::SaveProblem().empty());
  p->SaveData();  // the lock is gone, but the profile in memory is still not the stored one
  OpenStore();
  EXPECT_EQ(store->GetString(PlayerData::kSaveKey), stored);
  PlayerData::ResetSaveHealth();
}

TEST_F(PlayerDataTest, KilledWhileSavingAlwaysLeavesALoadableProfile) {
  StartRun(false);
  world.reset();
  PlayerPrefs::Use(nullptr);
  store.reset();
  std::mt19937 rng(1234);
  int lastMoney = -1;
  for (int round = 0; round < 60; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves in a loop, each save with more money, until killed.
      KeyValueStore childStore(dir / "prefs.sqlite");
      PlayerPrefs::Use(&childStore);
      World childWorld;
      PlayerData* p = GameObject::Create("PlayerData")->AddComponent<PlayerData>();
      p->levelsCompleted.assign(5000, true);  // a save big enough to be caught mid-write
      for (int m = lastMoney + 1;; ++m) {
        p->money = m;
        p->SaveData();
      }
    }
    usleep(std::uniform_int_distribution<useconds_t>(1000, 30000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    OpenStore();
    world = std::make_unique<World>();
    GameObject::Create("GameManager")->AddComponent<GameManager>()->testBuild = true;
    PlayerData* p = GameObject::Create("PlayerData")->AddComponent<PlayerData>();
    ASSERT_TRUE(BackupKeys().empty()) << "round " << round << ": the save was damaged";
    ASSERT_GE(p->money, lastMoney) << "round " << round;
    lastMoney = p->money;
    world.reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
  }
  EXPECT_GT(lastMoney, 0);  // the children did get saves through (few on a loaded machine)
  OpenStore();
}

}  // namespace
