// The advertising facade against a scripted ad service: start-up order, load retries, when each
// continuation runs (and that it runs once), the idle interstitial and scene reloads.
#include "game/services/AdsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ads/AdsBackend.h"
#include "platform/ads/InstantAds.h"
#include "platform/storage/PlayerPrefs.h"

namespace fs = std::filesystem;
using namespace engine;
using TintoryGame::Managers::AdsManager;
using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::PlayerData;

namespace {

// An ad service that does what the test scripts: ads ready or not, shows that throw, and
// notifications fired by hand. Every call is written down.
class ScriptedAds : public AdsBackend {
 public:
  // Keeps the listener, through which the test later plays the service's notifications.
  void Initialize(const std::string& key, AdsListener* l) override {
    listener = l;
    calls.push_back("Initialize " + key);
  }
  void LoadInterstitial(const std::string& unit) override {
    ++interstitialLoads;
    calls.push_back("LoadInterstitial " + unit);
  }
  bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
  void ShowInterstitial(const std::string& unit) override {
    // Thrown before anything is recorded, so a failed show leaves no entry in placements or calls.
    if (throwOnShow) throw std::runtime_error("activity gone");
    // Read at the moment of the show, so the facade has to set its placement before it calls the
    // service.
    placements.push_back(AdsManager::Instance()->currentPlacement);
    calls.push_back("ShowInterstitial " + unit);
  }
  void LoadRewarded(const std::string& unit) override {
    ++rewardedLoads;
    calls.push_back("LoadRewarded " + unit);
  }
  bool IsRewardedReady(const std::string&) override { return rewardedReady; }
  void ShowRewarded(const std::string& unit) override {
    if (throwOnShow) throw std::runtime_error("activity gone");
    calls.push_back("ShowRewarded " + unit);
  }
  void CreateBanner(const std::string& unit, BannerPosition position) override {
    calls.push_back("CreateBanner " + unit +
                    (position == BannerPosition::BottomCenter ? " bottom" : " top"));
  }
  void SetBannerBackgroundColor(const std::string& unit, Color c) override {
    calls.push_back("SetBannerBackgroundColor " + unit +
                    (c == Color::White() ? " white" : " other"));
  }
  void ShowBanner(const std::string& unit) override { calls.push_back("ShowBanner " + unit); }
  void HideBanner(const std::string& unit) override { calls.push_back("HideBanner " + unit); }
  void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }

  // Runs one notification picked by pointer to member, such as &AdsListener::rewardedHidden. It
  // fails the test if the facade has not connected or has left that handler empty; the asserts
  // return from Fire alone, and the test goes on.
  void Fire(std::function<void()> AdsListener::*field) {
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(listener->*field);
    (listener->*field)();
  }

  AdsListener* listener = nullptr;
  bool interstitialReady = true;
  bool rewardedReady = true;
  bool throwOnShow = false;
  int interstitialLoads = 0;
  int rewardedLoads = 0;
  std::vector<std::string> calls;
  std::vector<std::string> placements;
};

// Puts the game scene on a temporary store with the scripted service installed. The service, the
// level data and the other tables are declared before world, so they are still alive when its
// components go.
class AdsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    levels.AddLevel();
    vessels.AddVessel();
    dir = fs::temp_directory_path() / ("tintory-ads-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    store = std::make_unique<KeyValueStore>(dir / "prefs.sqlite");
    PlayerPrefs::Use(store.get());
    Ads::Use(&ads);
    world = std::make_unique<World>();
    // The builder runs on every load, so Reload creates the managers again, and useDebugger counts
    // as it stands at that moment.
    world->RegisterScene("Game", [this] {
      auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      gm->testBuild = true;
      gm->levelsData = &levels;
      // The variants all point at the same table, so the outcome does not depend on which is
      // picked.
      gm->levelsDataVariants = {&levels, &levels, &levels, &levels};
      gm->bonusObjectsData = &bonus;
      gm->bonusObjectsVariants = {&bonus, &bonus, &bonus, &bonus};
      gm->galleryItemsData = &gallery;
      gm->galleryItemsVariants = {&gallery, &gallery, &gallery, &gallery};
      gm->vesselsData = &vessels;
      GameObject::Create("PlayerData")->AddComponent<PlayerData>();
      auto* ads = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
      ads->sdkKey = "KEY";
      ads->useDebugger = useDebugger;
    });
    run = std::make_unique<HeadlessRunner>(*world);
  }
  // The reverse of the set-up: the runner refers to the world, the world's components may use the
  // ad service and the store, and the store must be closed before its directory is deleted.
  void TearDown() override {
    run.reset();
    world.reset();
    Ads::Use(nullptr);
    PlayerPrefs::Use(nullptr);
    store.reset();
    Log::SetEcho(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The scene loads and the facade connects on its first frame.
  void Start() {
    world->LoadSceneNow("Game");
    run->Step();
  }
  void Reload() {
    world->LoadSceneNow("Game");
    run->Step();
  }
  AdsManager* facade() { return AdsManager::Instance(); }
  // Seconds of play until `loads` goes up (at most `limit`).
  double SecondsUntil(const int& loads, double limit = 40.0) {
    const int before = loads;
    double t = 0.0;
    while (loads == before && t < limit) {
      run->Step();
      t += 1.0 / 60.0;
    }
    return t;
  }

  bool useDebugger = false;
  fs::path dir;
  std::unique_ptr<KeyValueStore> store;
  ScriptedAds ads;
  LevelsData levels;
  BonusObjectsData bonus;
  GalleryItemsData gallery;
  VesselsData vessels;
  std::unique_ptr<World> world;
  std::unique_ptr<HeadlessRunner> run;
};

TEST_F(AdsManagerTest, StartUpConnectsInOrderWithTheAndroidUnits) {
  Start();
  EXPECT_EQ(ads.calls, (std::vector<std::string>{
                           "Initialize KEY",
                           "LoadInterstitial ANDROID_INTERSTITIAL_AD_UNIT_ID",
                           "LoadRewarded ANDROID_REWARDED_AD_UNIT_ID",
                           "CreateBanner ANDROID_BANNER_AD_UNIT_ID bottom",
                           "SetBannerBackgroundColor ANDROID_BANNER_AD_UNIT_ID white",
                       }));
  EXPECT_EQ(facade()->bannerAdUnitId, "ANDROID_BANNER_AD_UNIT_ID");
  ads.calls.clear();
  ads.Fire(&AdsListener::sdkInitialized);  // without the debugger asked for: nothing
  EXPECT_TRUE(ads.calls.empty());
  facade()->ShowBanner();
  EXPECT_EQ(ads.calls.back(), "ShowBanner ANDROID_BANNER_AD_UNIT_ID");

  Reload();  // the copy the reloaded scene brings connects nothing
  // After the clear only the ShowBanner call is left, so a count of 1 means the reload called
  // nothing.
  EXPECT_EQ(ads.calls.size(), 1u);
}

TEST_F(AdsManagerTest, DebuggerOpensOnceTheServiceIsInitialised) {
  useDebugger = true;
  Start();
  ads.calls.clear();
  ads.Fire(&AdsListener::sdkInitialized);
  EXPECT_EQ(ads.calls, std::vector<std::string>{"ShowMediationDebugger"});
}

TEST_F(AdsManagerTest, FailedLoadsRetryAfterGrowingDelaysSharedByBothFormats) {
  Start();
  // The delay doubles with each failure in a row: 2, 4, 8, then 16 s for the fourth. The tolerance
  // of 0.05 s is three frames.
  for (double expected : {2.0, 4.0, 8.0}) {
    ads.Fire(&AdsListener::interstitialFailedToLoad);
    EXPECT_NEAR(SecondsUntil(ads.interstitialLoads), expected, 0.05);
  }
  ads.Fire(&AdsListener::rewardedFailedToLoad);  // the counter is shared: 16 s
  EXPECT_NEAR(SecondsUntil(ads.rewardedLoads), 16.0, 0.05);
  EXPECT_EQ(facade()->retryAttempt, 4);

  // Success sets the count back, so the next failure waits 2 s and not 32.
  ads.Fire(&AdsListener::rewardedLoaded);  // a load of either format resets both
  ads.Fire(&AdsListener::interstitialFailedToLoad);
  EXPECT_NEAR(SecondsUntil(ads.interstitialLoads), 2.0, 0.05);
  ads.Fire(&AdsListener::interstitialLoaded);
  ads.Fire(&AdsListener::rewardedFailedToLoad);
  EXPECT_NEAR(SecondsUntil(ads.rewardedLoads), 2.0, 0.05);
}

TEST_F(AdsManagerTest, ShownAndFailedInterstitialsKeepAnAdLoading) {
  Start();
  int loads = ads.interstitialLoads;
  // Display, click and close each ask for the next ad, so three notifications make three loads.
  // The expected count goes up inside the comparison.
  for (auto field : {&AdsListener::interstitialDisplayed, &AdsListener::interstitialClicked,
                     &AdsListener::interstitialHidden}) {
    ads.Fire(field);
    EXPECT_EQ(ads.interstitialLoads, ++loads);
  }
  loads = ads.rewardedLoads;
  for (auto field : {&AdsListener::rewardedFailedToDisplay, &AdsListener::rewardedHidden}) {
    ads.Fire(field);
    EXPECT_EQ(ads.rewardedLoads, ++loads);
  }
}

// Whatever becomes of an interstitial request, its continuation runs exactly once.
TEST_F(AdsManagerTest, InterstitialContinuationRunsExactlyOnce) {
  using Field = std::function<void()> AdsListener::*;
  struct Case {
    const char* name;
    bool noAds, ready, throws;
    // How often the continuation has run when the request returns: 0 while an ad is on screen, 1
    // when none could be shown and the game must go on.
    int runsAtOnce;
    Field end;  // the notification that ends a shown ad; null: none comes
    bool countingAfter;
  };
  const Case cases[] = {
      {"shown, closed by the player", false, true, false, 0, &AdsListener::interstitialHidden,
       false},
      {"shown, failed to display", false, true, false, 0, &AdsListener::interstitialFailedToDisplay,
       false},
      {"no ads", true, true, false, 1, nullptr, false},
      {"nothing ready", false, false, false, 1, nullptr, false},
      {"the service throws", false, true, true, 1, nullptr, true},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerData::Instance()->noAds = c.noAds;
    ads.interstitialReady = c.ready;
    ads.throwOnShow = c.throws;
    // Cleared in each round, so one entry means that this request was shown.
    ads.placements.clear();
    int runs = 0;
    facade()->ShowInterstitialAd("restart_interstitial", [&runs] { ++runs; });
    EXPECT_EQ(facade()->currentPlacement, "restart_interstitial");
    EXPECT_EQ(runs, c.runsAtOnce);
    EXPECT_EQ(ads.placements.size(), c.runsAtOnce ? 0u : 1u);
    if (c.end) ads.Fire(c.end);
    EXPECT_EQ(runs, 1);
    // Late or repeated notifications belong to no request any more.
    ads.Fire(&AdsListener::interstitialHidden);
    ads.Fire(&AdsListener::interstitialFailedToDisplay);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(facade()->countEnabled, c.countingAfter);
    if (c.throws) {
      EXPECT_NE(Log::LastLine().find("Failed to Show Interstitial"), std::string::npos);
    }
  }
}

TEST_F(AdsManagerTest, AContinuationMayAskForTheNextInterstitial) {
  Start();
  int first = 0, second = 0;
  // The facade has to let go of the first continuation before it runs it. If it cleared its slot
  // afterwards, it would wipe the inner request, and second would stay 0.
  facade()->ShowInterstitialAd("no_thanks", [&] {
    ++first;
    facade()->ShowInterstitialAd("MixingComplete", [&] { ++second; });
  });
  ads.Fire(&AdsListener::interstitialHidden);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);  // its own ad is showing now
  ads.Fire(&AdsListener::interstitialHidden);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, RewardedContinuationRunsOnlyOnTheRewardAndOnce) {
  Start();
  PlayerData::Instance()->noAds = true;  // does not hold back rewarded videos
  int paid = 0;
  facade()->ShowRewardedVideo("multiply_reward", [&paid] { ++paid; });
  EXPECT_EQ(facade()->currentPlacement, "multiply_reward");
  EXPECT_EQ(paid, 0);
  ads.Fire(&AdsListener::rewardedReceivedReward);
  ads.Fire(&AdsListener::rewardedHidden);
  EXPECT_EQ(paid, 1);
  ads.Fire(&AdsListener::rewardedReceivedReward);  // a repeated notification pays nothing
  EXPECT_EQ(paid, 1);

  facade()->ShowRewardedVideo("watch_video", [&paid] { ++paid; });
  ads.Fire(&AdsListener::rewardedHidden);  // closed early
  EXPECT_EQ(paid, 1);
}

TEST_F(AdsManagerTest, RewardedWithNothingReadyOrAThrowingServiceRunsNothing) {
  Start();
  int paid = 0;
  ads.rewardedReady = false;
  const int errors = Log::ErrorCount();
  facade()->ShowRewardedVideo("skip_rewarded", [&paid] { ++paid; });
  // The last recorded call does not begin with Show, so the service was not asked to show
  // anything.
  EXPECT_EQ(ads.calls.back().rfind("Show", 0), std::string::npos);
  EXPECT_EQ(Log::ErrorCount(), errors);  // quietly nothing
  // The refused request must not leave its continuation behind for a later reward to run.
  ads.Fire(&AdsListener::rewardedReceivedReward);
  EXPECT_EQ(paid, 0);

  ads.rewardedReady = true;
  ads.throwOnShow = true;
  // Switched off by hand, so that the true expected below can only come from the failure handling.
  facade()->countEnabled = false;
  facade()->ShowRewardedVideo("skip_rewarded", [&paid] { ++paid; });
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_NE(Log::LastLine().find("Failed to Show Rewarded"), std::string::npos);
  EXPECT_TRUE(facade()->countEnabled);
  ads.Fire(&AdsListener::rewardedReceivedReward);  // nothing was shown: nothing is paid
  EXPECT_EQ(paid, 0);
}

TEST_F(AdsManagerTest, AThrowingRewardedContinuationIsLoggedAndTheFacadeCarriesOn) {
  Start();
  const int errors = Log::ErrorCount();
  facade()->ShowRewardedVideo("rewarded_video", [] { throw std::runtime_error("panel gone"); });
  // The exception is caught inside the notification and logged once; were it to escape, it would
  // end up in the service that sent the notification.
  ads.Fire(&AdsListener::rewardedReceivedReward);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_NE(Log::LastLine().find("panel gone"), std::string::npos);

  int paid = 0;
  facade()->ShowRewardedVideo("rewarded_video", [&paid] { ++paid; });
  ads.Fire(&AdsListener::rewardedReceivedReward);
  EXPECT_EQ(paid, 1);
}

// An interstitial's continuation points into the scene that asked; after a reload it must not
// run. A reward earned is the player's even when the scene went away during the video: its
// continuation runs, once (it decides what is left to pay).
TEST_F(AdsManagerTest, AReloadDropsTheInterstitialContinuationButKeepsTheEarnedReward) {
  Start();
  int interstitialRuns = 0, rewards = 0;
  // Both requests are open when the scene goes, which shows that the two formats keep their
  // continuations apart and treat them differently.
  facade()->ShowInterstitialAd("no_thanks", [&] { ++interstitialRuns; });
  facade()->ShowRewardedVideo("watch_video", [&] { ++rewards; });
  Reload();
  ads.Fire(&AdsListener::interstitialHidden);
  EXPECT_EQ(interstitialRuns, 0);
  ads.Fire(&AdsListener::rewardedReceivedReward);
  EXPECT_EQ(rewards, 1);
  Reload();
  ads.Fire(&AdsListener::rewardedReceivedReward);  // a repeated notice after another reload
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, IdleInterstitialCountsUnscaledTimeAndWaitsForTheNextTouch) {
  Start();
  Time::SetTimeScale(0.0f);  // the game clock stopped before the first pour
  // 19.9 and then 0.2 more bracket the 20 second limit, so an ad that comes too early fails as
  // much as one too late.
  run->StepSeconds(19.9);
  EXPECT_TRUE(ads.placements.empty());
  run->StepSeconds(0.2);
  EXPECT_EQ(ads.placements, std::vector<std::string>{""});
  EXPECT_FALSE(facade()->countEnabled);
  // Once an ad was shown, counting is off until a touch, so a device left alone gets one ad and
  // not one every 20 s.
  run->StepSeconds(60.0);  // no touch: no second one
  EXPECT_EQ(ads.placements.size(), 1u);

  world->input().TouchDown(0, {100, 100});  // a finger held for a minute shows nothing
  run->StepSeconds(60.0);
  EXPECT_EQ(ads.placements.size(), 1u);
  world->input().TouchUp(0, {100, 100});
  run->StepSeconds(10.0);
  // Ten seconds are on the count here. If the reload kept them, the 19.9 s below would make 29.9
  // and show an ad too early.
  Reload();  // a scene load starts the count over
  run->StepSeconds(19.9);
  EXPECT_EQ(ads.placements.size(), 1u);
  run->StepSeconds(0.2);
  EXPECT_EQ(ads.placements.size(), 2u);

  // Holding keeps the count from building up, so 30 s pass without an ad and the full 20 s start
  // at the release.
  world->input().PointerDown({100, 100});  // the mouse held counts as a touch
  run->StepSeconds(30.0);
  world->input().PointerUp({100, 100});
  EXPECT_EQ(ads.placements.size(), 2u);
  run->StepSeconds(20.1);
  EXPECT_EQ(ads.placements.size(), 3u);
}

TEST_F(AdsManagerTest, AnyInterstitialRequestRestartsTheIdleCount) {
  Start();
  // These 15 s must be lost: carried over, they would reach 20 about 5 s into the 19.9 s wait
  // further down.
  run->StepSeconds(15.0);
  PlayerData::Instance()->noAds = true;
  // With noAds set nothing is shown, yet the request still stops the count.
  facade()->ShowInterstitialAd("ColorMissed", {});
  EXPECT_FALSE(facade()->countEnabled);
  run->StepSeconds(30.0);
  EXPECT_TRUE(ads.placements.empty());
  world->input().TouchDown(0, {1, 1});
  // One frame with the finger down lets the facade see the touch and start counting again.
  run->Step();
  world->input().TouchUp(0, {1, 1});
  PlayerData::Instance()->noAds = false;
  run->StepSeconds(19.9);
  EXPECT_TRUE(ads.placements.empty());
  run->StepSeconds(0.2);
  EXPECT_EQ(ads.placements.size(), 1u);
}

// The stand-in service of builds without an ad SDK: ads end inside the show call.
TEST_F(AdsManagerTest, WithTheInstantServiceEveryRequestEndsAtOnce) {
  InstantAds instant;
  // Installed before Start, because the facade connects to the current service on its first frame.
  Ads::Use(&instant);
  Start();
  int runs = 0, paid = 0;
  facade()->ShowInterstitialAd("no_thanks", [&runs] { ++runs; });
  facade()->ShowRewardedVideo("watch_video", [&paid] { ++paid; });
  // No frame is stepped and no notification fired by hand, so both continuations must have run
  // inside the show calls.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(facade()->retryAttempt, 0);
  // instant is a local and is gone by the time TearDown destroys the world.
  Ads::Use(&ads);  // the fixture's service outlives the world
}

TEST(AdsManagerWithoutService, RewardedRequestsDoNothing) {
  Log::SetEcho(false);
  Ads::Use(nullptr);
  World world;
  // The scene holds the facade alone, without player data or a game manager, so the first frame
  // and the request have to cope with no ad service.
  world.RegisterScene("Bare", [] { GameObject::Create("AdsManager")->AddComponent<AdsManager>(); });
  world.LoadSceneNow("Bare");
  HeadlessRunner run(world);
  run.Step();
  int runs = 0;
  AdsManager::Instance()->ShowRewardedVideo("watch_video", [&runs] { ++runs; });
  EXPECT_EQ(runs, 0);
  Log::SetEcho(true);
}

}  // namespace
