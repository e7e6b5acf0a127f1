// The daily offline reward: when it is due, what each button pays and records, that one showing
// pays once, and that the panel leaves on real time.
#include "game/progress/OfflineRewardPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ads/AdsBackend.h"
#include "platform/analytics/AnalyticsBackend.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;
using namespace engine;
using TintoryGame::Managers::AdsManager;
using TintoryGame::Managers::AnalyticsManager;
using TintoryGame::Managers::GameManager;
using TintoryGame::Managers::PlayerData;
using TintoryGame::UI::OfflineRewardPanel;

namespace {

// A rewarded video that is ready or not, and pays when the test says so.
class FakeAds : public AdsBackend {
 public:
  // Keeps the pointer without owning it. Until this has run, Pay has nobody to notify and does
  // nothing.
  void Initialize(const std::string&, AdsListener* l) override { listener = l; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewarded(const std::string&) override {}
  // Read afresh at every call, so a test can change ready at any point before the click it cares
  // about.
  bool IsRewardedReady(const std::string&) override { return ready; }
  void ShowRewarded(const std::string&) override { ++shown; }
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  // Plays the ad service reporting an earned reward. It does not look at shown, so a test can send
  // the notice twice or with no video open at all; the two null checks let it run before anyone
  // listens.
  void Pay() {
    if (listener && listener->rewardedReceivedReward) listener->rewardedReceivedReward();
  }
  AdsListener* listener = nullptr;
  bool ready = true;
  int shown = 0;
};

// The names the analytics service is sent, in order.
class SentNames : public engine::AnalyticsBackend {
 public:
  void Initialize() override {}
  void NewDesignEvent(const std::string& eventId) override { names.push_back(eventId); }
  // The status is dropped and the name joins the same list as design events, so the list gives one
  // order across both kinds.
  void NewProgressionEvent(engine::ProgressionStatus, const std::string& progression) override {
    names.push_back(progression);
  }
  std::vector<std::string> names;
};

const DateTime kToday = DateTime::FromCivil(2026, 12, 23);

class OfflineRewardPanelTest : public ::testing::Test {
 protected:
  // The store, the ad and analytics backends and the clock go in before the scene loads, because
  // the managers created there start up against them.
  void SetUp() override {
    Log::SetEcho(false);
    for (int i = 0; i < 2; ++i) levels.AddLevel();
    vessels.AddVessel();
    // The random suffix keeps test processes running at the same time out of each other's store.
    dir = fs::temp_directory_path() / ("tintory-offline-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    store = std::make_unique<KeyValueStore>(dir / "prefs.sqlite");
    PlayerPrefs::Use(store.get());
    Ads::Use(&ads);
    engine::Analytics::Use(&sent, nullptr, nullptr);
    // The last second of the day: a stamp cut to midnight is then plainly different from one that
    // copied the current time.
    Clock::SetOverride(DateTime::FromCivil(2026, 12, 23, 23, 59, 59));
    world = std::make_unique<World>();
    world->RegisterScene("Game", [this] {
      auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      // A test build does not write a new profile at start-up, so a record found later by Saved()
      // comes from a save made after that.
      gm->testBuild = true;
      gm->levelsData = &levels;
      // Every variant is the same catalogue, so the build type a new profile picks makes no
      // difference here.
      gm->levelsDataVariants = {&levels, &levels, &levels, &levels};
      gm->bonusObjectsData = &bonus;
      gm->bonusObjectsVariants = {&bonus, &bonus, &bonus, &bonus};
      gm->galleryItemsData = &gallery;
      gm->galleryItemsVariants = {&gallery, &gallery, &gallery, &gallery};
      gm->vesselsData = &vessels;
      GameObject::Create("PlayerData")->AddComponent<PlayerData>();
      GameObject::Create("AdsManager")->AddComponent<AdsManager>();  // connects on its first frame
      GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    });
    world->LoadSceneNow("Game");
    run = std::make_unique<HeadlessRunner>(*world);
    // One frame lets AdsManager connect and hand FakeAds its listener; without it Pay would be
    // silent and the video tests would see no money.
    run->Step();
    panel = MakePanel();
    // Set after the profile has started, so start-up cannot overwrite it. From 20, the plain
    // reward gives 120 and the video reward 420, so the total tells which one paid.
    PlayerData::Instance()->money = 20;
    // Three days before the overridden clock, which makes the reward due.
    PlayerData::Instance()->lastRewardTime = DateTime::FromCivil(2026, 12, 20).ticks;
  }
  // Order matters: the runner refers to the world, so it goes first, and the world goes while the
  // backends and the store are still in place. PlayerPrefs lets go of the store before it is
  // destroyed, and the directory is removed once the database is closed.
  void TearDown() override {
    run.reset();
    world.reset();
    Ads::Use(nullptr);
    engine::Analytics::Reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
    Clock::SetOverride(std::nullopt);
    Log::SetEcho(true);
    fs::remove_all(dir);
  }
  // The panel as the scene assembly builds it: hidden until the HUD shows it.
  static OfflineRewardPanel* MakePanel() {
    GameObject* panelObject = GameObject::CreateUI("OfflineRewardPanel");
    // Inactive before the component is added, so the references below are wired by the time Show
    // activates the panel.
    panelObject->SetActive(false);
    auto* p = panelObject->AddComponent<OfflineRewardPanel>();
    p->rewardButton = Child<ui::Button>(panelObject, "RewardButton");
    p->watchVideoButton = Child<ui::Button>(panelObject, "WatchVideoButton");
    p->rewardText = Child<ui::Text>(panelObject, "RewardText");
    p->rewardButtonText = Child<ui::Text>(panelObject, "RewardButtonText");
    p->videoRewardText = Child<ui::Text>(panelObject, "VideoRewardText");
    p->videoRewardMultiplierText = Child<ui::Text>(panelObject, "MultiplierText");
    // Bound as real click handlers, so Click() tests the button's interactable state as well as
    // the handler.
    p->rewardButton->onClick.Add(p, &OfflineRewardPanel::OnRewardButtonClick);
    p->watchVideoButton->onClick.Add(p, &OfflineRewardPanel::OnVideoAdButtonClick);
    return p;
  }
  template <class T>
  static T* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::CreateUI(name);
    go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<T>();
  }
  void Show() { panel->gameObject()->SetActive(true); }
  // Reads the stored record back through the cipher instead of asking the live profile, so it
  // proves that a save happened. Text that is not JSON makes parse throw, which fails the test.
  nlohmann::json Saved() const {
    return nlohmann::json::parse(
        PlayerData::cipherSettings().Decrypt(store->GetString(PlayerData::kSaveKey)));
  }
  const std::vector<std::string>& Sent() const { return sent.names; }
  PlayerData* profile() const { return PlayerData::Instance(); }

  fs::path dir;
  std::unique_ptr<KeyValueStore> store;
  FakeAds ads;
  SentNames sent;
  LevelsData levels;
  BonusObjectsData bonus;
  GalleryItemsData gallery;
  VesselsData vessels;
  // Declared after the store, backends and catalogues it uses, and before the runner that refers
  // to it, so reverse destruction is also in a valid order.
  std::unique_ptr<World> world;
  std::unique_ptr<HeadlessRunner> run;
  // Belongs to its object in the world, so it dangles once the world is reset or the object
  // destroyed.
  OfflineRewardPanel* panel = nullptr;
};

TEST(OfflineRewardDayRule, DueOnceTheLocalDateIsLaterThanTheLastCollection) {
  // Midnight of the day, the same form the panel stamps into lastRewardTime.
  const int64_t collected = DateTime::FromCivil(2026, 12, 23).ticks;
  const struct {
    DateTime now;
    bool due;
  } cases[] = {
      {DateTime::FromCivil(2026, 12, 23, 0, 0, 0), false},
      {DateTime::FromCivil(2026, 12, 23, 23, 59, 59), false},
      {DateTime::FromCivil(2026, 12, 24, 0, 0, 0), true},    // just past midnight
      {DateTime::FromCivil(2027, 1, 23, 12, 0, 0), true},    // a month away: same rule
      {DateTime::FromCivil(2026, 12, 22, 12, 0, 0), false},  // clock set back: stays away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.ticks);
    EXPECT_EQ(OfflineRewardPanel::RewardDue(collected, c.now), c.due);
  }
  EXPECT_TRUE(OfflineRewardPanel::RewardDue(0, kToday));  // never collected
}

TEST_F(OfflineRewardPanelTest, ThePlainRewardPaysStampsTodaySavesAndHidesAfterAMoment) {
  Show();
  ASSERT_TRUE(panel->rewardButton->Click());
  EXPECT_EQ(profile()->money, 120);
  EXPECT_EQ(profile()->lastRewardTime, kToday.ticks);  // midnight, not 23:59:59
  EXPECT_EQ(Saved()["money"], 120);
  EXPECT_EQ(Saved()["lastRewardTime"], kToday.ticks);
  EXPECT_TRUE(Sent().empty());
  // The clock still reads 23:59:59 on the 23rd, so the stamp just written rules out a second
  // reward that day.
  EXPECT_FALSE(OfflineRewardPanel::RewardDue(profile()->lastRewardTime, Clock::Now()));

  // The two steps bracket the delay: still up after 0.6 s, gone by 0.75 s.
  run->StepSeconds(0.6);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  run->StepSeconds(0.15);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(OfflineRewardPanelTest, TheVideoRewardPaysTheMultipleAndIsReported) {
  Show();
  ASSERT_TRUE(panel->watchVideoButton->Click());
  EXPECT_EQ(ads.shown, 1);
  EXPECT_EQ(profile()->money, 20);  // nothing before the reward is earned
  ads.Pay();
  // 20 + 100 × 4 = 420.
  EXPECT_EQ(profile()->money, 420);
  EXPECT_EQ(Saved()["money"], 420);
  EXPECT_EQ(Saved()["lastRewardTime"], kToday.ticks);
  // Stops the test here if nothing was sent, since Sent()[0] on an empty list would be undefined.
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], "rewarded_daily_bonus");
}

// Once one way has paid, nothing may pay again before the panel hides: neither the other
// button nor a second reward notice from the ad service.
TEST_F(OfflineRewardPanelTest, OneShowingPaysOnce) {
  using Act = void (*)(OfflineRewardPanel*, FakeAds&);
  const struct {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to; that is why the panel
    // and the ads come in as arguments.
    Act act;
    int money;
  } cases[] = {
      {"plain, then the video button",
       [](OfflineRewardPanel* p, FakeAds& a) {
         EXPECT_TRUE(p->rewardButton->Click());
         EXPECT_FALSE(p->watchVideoButton->Click());
         // No video was opened, yet a stray notice arrives: the total must stay at 120.
         a.Pay();
       },
       120},
      {"video, then the plain button",
       [](OfflineRewardPanel* p, FakeAds& a) {
         EXPECT_TRUE(p->watchVideoButton->Click());
         a.Pay();
         EXPECT_FALSE(p->rewardButton->Click());
       },
       420},
      {"the video's reward notice twice",
       [](OfflineRewardPanel* p, FakeAds& a) {
         p->watchVideoButton->Click();
         a.Pay();
         a.Pay();
       },
       420},
      {"both handlers called directly",
       [](OfflineRewardPanel* p, FakeAds& a) {
         // Direct calls go round the buttons, so their interactable flags cannot help and the
         // panel itself must remember that it has paid. The first call pays 100 and the other
         // three steps add nothing.
         p->OnRewardButtonClick();
         p->OnVideoAdButtonClick();
         a.Pay();
         p->OnRewardButtonClick();
       },
       120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one profile, so the last payout has to be cleared.
    profile()->money = 20;
    panel = MakePanel();  // each case a fresh showing, as the next day's scene brings
    Show();
    c.act(panel, ads);
    EXPECT_EQ(profile()->money, c.money);
    EXPECT_FALSE(panel->rewardButton->interactable);
    EXPECT_FALSE(panel->watchVideoButton->interactable);
    // Longer than the hiding delay; the money is checked again afterwards to catch a payout made
    // while the panel was leaving.
    run->StepSeconds(1.0);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(profile()->money, c.money);
  }
}

TEST_F(OfflineRewardPanelTest, WithNoVideoReadyOnlyTheVideoButtonGoesAndThePlainOneStillPays) {
  ads.ready = false;
  Show();
  // The click is accepted because the button is still live when the panel shows; it is the click
  // that finds no video and turns the button off.
  EXPECT_TRUE(panel->watchVideoButton->Click());
  EXPECT_EQ(ads.shown, 0);
  EXPECT_FALSE(panel->watchVideoButton->interactable);
  // Well past the 0.75 s within which a paid panel hides, so staying up shows that no hiding was
  // started.
  run->StepSeconds(2.0);
  EXPECT_TRUE(panel->gameObject()->activeSelf());  // nothing else hides it
  EXPECT_EQ(profile()->money, 20);
  EXPECT_TRUE(panel->rewardButton->Click());
  EXPECT_EQ(profile()->money, 120);
}

TEST_F(OfflineRewardPanelTest, TheTextsShowTheAmountsAndTheVideoPaysTheWholePart) {
  // The text keeps the fraction while the payout drops it: 2.5 × 99 shows 247.5 and pays 247. For
  // 1.3 × 10, the float product rounds to exactly 13, whereas cutting the double product would pay
  // 12.
  const struct {
    float multiplier;
    int value;
    const char* multiplierText;
    const char* videoText;
    int videoPays;
  } cases[] = {
      {4.0f, 100, "\u00d74", "400", 400},
      {2.5f, 99, "\u00d72.5", "247.5", 247},
      {1.5f, 3, "\u00d71.5", "4.5", 4},
      // The float product shown is what is paid (the double product is 12.99...).
      {1.3f, 10, "\u00d71.3", "13", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.videoText);
    // From zero, the money afterwards is the payout itself.
    profile()->money = 0;
    panel = MakePanel();
    // Both amounts are set before Show because the texts are checked straight after it, with no
    // frame in between.
    panel->videoRewardMultiplier = c.multiplier;
    panel->defaulRewardValue = c.value;
    Show();
    EXPECT_EQ(panel->rewardText->text, std::to_string(c.value));
    EXPECT_EQ(panel->rewardButtonText->text, std::to_string(c.value));
    EXPECT_EQ(panel->videoRewardMultiplierText->text, c.multiplierText);
    EXPECT_EQ(panel->videoRewardText->text, c.videoText);
    panel->watchVideoButton->Click();
    ads.Pay();
    EXPECT_EQ(profile()->money, c.videoPays);
  }
}

// Build type 2 can stop the game clock at a level start, right when the panel is up.
TEST_F(OfflineRewardPanelTest, ThePanelLeavesOnRealTimeWhileTheGameClockIsStopped) {
  // Scaled time stands still from here on, so a hiding delay counted on the game clock would never
  // run out.
  Time::SetTimeScale(0.0f);
  Show();
  panel->rewardButton->Click();
  run->StepSeconds(0.75);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // The scale is global and would leak into later tests. The check above is an EXPECT, so this
  // line is reached even when it fails.
  Time::SetTimeScale(1.0f);
}

TEST_F(OfflineRewardPanelTest, AVideoEndingAfterThePanelIsGonePaysNothing) {
  Show();
  panel->watchVideoButton->Click();
  Destroy(panel->gameObject());
  // Gives the destruction a frame to complete before the reward notice arrives.
  run->Step();
  ads.Pay();
  // The ad service still has its listener, so the notice is delivered, but it must not reach the
  // destroyed panel or pay on its behalf.
  EXPECT_EQ(profile()->money, 20);
  EXPECT_NE(profile()->lastRewardTime, kToday.ticks);  // still due at the next start
}

}  // namespace
