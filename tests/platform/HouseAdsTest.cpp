// The house ad network driven through real frames: load latency in unscaled time and the fill
// rate, the order of notifications (only from the frame loop, never inside a call), the
// interstitial's close delay, the rewarded countdown, the game covered while an advert is up
// (input captured, clock paused, held presses released), scene reloads, and the banner.
#include "platform/ads/HouseAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using Events = std::vector<std::string>;

namespace {

// Two flags show where a notification comes from: Call marks the time spent inside the ad
// interface, Step and Seconds the time spent in frames. Record compares them and collects breaches
// in violations, which TearDown checks after each test. Calls to the back end that may notify
// should go through Call, or a notification raised inside them is reported less exactly.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Screen::SetSize(1080, 1920);
    // The game: one pour button over the lower half of the screen.
    world.RegisterScene("Game", [this] {
      GameObject* hud = GameObject::CreateUI("HUD");
      hud->AddComponent<Canvas>();
      GameObject* pour = GameObject::CreateUI("Pour");
      pour->transform()->SetParent(hud->transform(), false);
      auto* rect = static_cast<RectTransform*>(pour->transform());
      // Anchored from (0, 0) to (1, 0.5) with no extra size, the button covers y from 0 to 960 on
      // this 1920-high screen, so the taps at y 300 and 400 land on it.
      rect->anchorMin = {0.0f, 0.0f};
      rect->anchorMax = {1.0f, 0.5f};
      rect->sizeDelta = {0.0f, 0.0f};
      pour->AddComponent<Image>();
      auto* trigger = pour->AddComponent<EventTrigger>();
      for (auto [type, what] : {std::pair{EventTriggerType::PointerDown, "pour down"},
                                std::pair{EventTriggerType::PointerUp, "pour up"},
                                std::pair{EventTriggerType::PointerClick, "pour click"}}) {
        EventTrigger::Entry entry;
        entry.eventID = type;
        entry.callback.Add(
            [this, w = std::string(what)](PointerEventData&) { pourLog.push_back(w); });
        trigger->triggers.push_back(std::move(entry));
      }
    });
    world.LoadSceneNow("Game");
  }
  // The back end is destroyed here while the world and the listener are still alive. A test that
  // has already dropped it is fine, since resetting an empty pointer does nothing.
  void TearDown() override {
    EXPECT_EQ(violations, Events{});
    ads.reset();
    Log::SetEcho(true);
  }

  // A listener that writes every notification down, and where it came from. Like the facade,
  // it asks for the next interstitial when one closes.
  HouseAds& Make(HouseAdsSettings settings = {}) {
    // A repeated Make builds the new back end before the assignment destroys the old one, so for a
    // moment both exist.
    ads = std::make_unique<HouseAds>(settings);
    auto field = [this](const char* name) { return [this, name] { Record(name); }; };
    listener.sdkInitialized = field("sdkInitialized");
    listener.interstitialLoaded = field("interstitialLoaded");
    listener.interstitialFailedToLoad = field("interstitialFailedToLoad");
    listener.interstitialFailedToDisplay = field("interstitialFailedToDisplay");
    listener.interstitialClicked = field("interstitialClicked");
    listener.interstitialDisplayed = field("interstitialDisplayed");
    listener.interstitialHidden = [this] {
      Record("interstitialHidden");
      // This handler runs within a frame, so inFrame alone would let a notification raised inside
      // the load pass. Marking the call catches it.
      Call([&] { ads->LoadInterstitial("I"); });
    };
    listener.rewardedLoaded = field("rewardedLoaded");
    listener.rewardedFailedToLoad = field("rewardedFailedToLoad");
    listener.rewardedFailedToDisplay = field("rewardedFailedToDisplay");
    listener.rewardedDisplayed = field("rewardedDisplayed");
    listener.rewardedHidden = field("rewardedHidden");
    listener.rewardedClicked = field("rewardedClicked");
    listener.rewardedReceivedReward = field("rewardedReceivedReward");
    listener.bannerLoaded = field("bannerLoaded");
    listener.bannerClicked = field("bannerClicked");
    // The back end gets a pointer to the fixture's listener, not a copy, and a test later clears a
    // field through it. The listener must therefore outlive the back end.
    Call([&] { ads->Initialize("key", &listener); });
    return *ads;
  }
  void Record(const std::string& name) {
    if (inCall) violations.push_back(name + " inside a call");
    if (!inFrame) violations.push_back(name + " outside the frame loop");
    if (std::this_thread::get_id() != mainThread)
      violations.push_back(name + " off the main thread");
    events.push_back(name);
  }
  void Call(const std::function<void()>& fn) {
    // The old value is put back rather than false, so a nested Call does not end the marking of
    // the outer one.
    const bool outer = inCall;
    inCall = true;
    fn();
    inCall = outer;
  }
  void Step(int frames = 1) {
    inFrame = true;
    run.Step(frames);
    inFrame = false;
  }
  void Seconds(double s) {
    inFrame = true;
    run.StepSeconds(s);
    inFrame = false;
  }
  // Loads both formats and lets the loads finish.
  void LoadBoth() {
    Call([&] {
      ads->LoadInterstitial("I");
      ads->LoadRewarded("R");
    });
    // Relies on settings whose latency is below 1.2 s and whose fill rate lets both loads succeed.
    // Clearing the events afterwards also drops sdkInitialized, so tests start from an empty list.
    Seconds(1.2);
    events.clear();
  }
  static glm::vec2 Centre(GameObject* go) {
    glm::vec2 c[4];
    EXPECT_TRUE(Overlay::GetScreenCorners(*static_cast<RectTransform*>(go->transform()), c));
    // Corners 0 and 2 are bottom left and top right. For a strip from (0, 0) to (1080, 110) the
    // centre is (540, 55).
    return (c[0] + c[2]) * 0.5f;
  }
  // A click through the real input path, down and up on separate frames, and the frame after
  // it for what it causes.
  void Click(glm::vec2 at) {
    run.input().PointerDown(at);
    Step();
    run.input().PointerUp(at);
    Step(2);
  }
  static bool Shown(const char* name) {
    GameObject* go = GameObject::Find(name);  // active ones only
    return go && go->activeInHierarchy();
  }

  // Members are destroyed in reverse order, so ads goes before the listener it points to, and the
  // world goes last.
  World world;
  HeadlessRunner run{world};
  AdsListener listener;
  std::unique_ptr<HouseAds> ads;
  Events events, violations, pourLog;
  bool inCall = false, inFrame = false;
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HouseAdsTest, InitialisationAndLoadsArriveFromLaterFramesAfterTheLatencyOfUnscaledTime) {
  HouseAdsSettings s;
  s.latencySeconds = 1.0f;
  Make(s);
  // Both loads are asked for before the first frame, so before sdkInitialized has arrived; they
  // must be kept, not lost.
  Call([&] {
    ads->LoadInterstitial("I");
    ads->LoadRewarded("R");
  });
  EXPECT_EQ(events, Events{});
  Time::SetTimeScale(0.0f);  // the game clock stopped: the network keeps its own time
  Step();
  EXPECT_EQ(events, Events{"sdkInitialized"});
  // One frame and 0.9 s stay short of the latency of 1 s; the further 0.2 s below passes it.
  Seconds(0.9);
  EXPECT_FALSE(ads->IsInterstitialReady("I"));
  Seconds(0.2);
  EXPECT_EQ(events, (Events{"sdkInitialized", "interstitialLoaded", "rewardedLoaded"}));
  EXPECT_TRUE(ads->IsInterstitialReady("I"));
  EXPECT_TRUE(ads->IsRewardedReady("R"));
  EXPECT_FALSE(ads->IsInterstitialReady("another unit"));
  // Asking again while one is ready changes nothing.
  Call([&] { ads->LoadInterstitial("I"); });
  Seconds(2.0);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(HouseAdsTest, TheFillRateFailsLoadsRepeatablyForASeed) {
  struct Case {
    float fill;
    int expectedFilled;  // of 20; -1: some but not all
  };
  for (const Case c : {Case{0.0f, 0}, Case{1.0f, 20}, Case{0.5f, -1}}) {
    SCOPED_TRACE(c.fill);
    std::vector<bool> runs[2];
    for (std::vector<bool>& outcomes : runs) {
      // Seeded anew before each back end is made, so both passes draw from the same random state
      // and must give the same outcomes.
      Random::Seed(7);
      HouseAdsSettings s;
      s.fillRate = c.fill;
      s.latencySeconds = 0.1f;
      Make(s);
      Step();  // initialised
      for (int i = 0; i < 20; ++i) {
        events.clear();
        const std::string unit = "R" + std::to_string(i);  // a new unit: a new load
        Call([&] { ads->LoadRewarded(unit); });
        // Twice the latency of 0.1 s, so the load has ended either way. Exactly one event must be
        // there before events[0] is read.
        Seconds(0.2);
        ASSERT_EQ(events.size(), 1u) << i;
        outcomes.push_back(events[0] == "rewardedLoaded");
        EXPECT_EQ(ads->IsRewardedReady(unit), outcomes.back());
      }
    }
    EXPECT_EQ(runs[0], runs[1]);  // the same seed, the same outcomes
    const int filled = static_cast<int>(std::count(runs[0].begin(), runs[0].end(), true));
    if (c.expectedFilled >= 0) {
      EXPECT_EQ(filled, c.expectedFilled);
    } else {
      // The exact number at a rate of 0.5 depends on the generator, so anything from 1 to 19 is
      // accepted.
      EXPECT_TRUE(filled > 0 && filled < 20) << filled;
    }
  }
}

TEST_F(HouseAdsTest, AnInterstitialIsDisplayedClosableAfterItsDelayAndHiddenInOrder) {
  Make();
  LoadBoth();
  Call([&] { ads->ShowInterstitial("I"); });
  // The state changes within the call, while the notification waits for the next frame.
  EXPECT_TRUE(ads->IsFullScreenAdShowing());
  EXPECT_TRUE(Shown(HouseAds::kOverlayName));
  EXPECT_FALSE(ads->IsInterstitialReady("I"));  // shown once
  EXPECT_EQ(events, Events{});
  Step();
  EXPECT_EQ(events, Events{"interstitialDisplayed"});

  EXPECT_EQ(ads->CloseButton(), nullptr);
  // No button after about 2.9 s, but one after 0.2 s more: the default delay is near 3 s.
  Seconds(2.9);
  EXPECT_EQ(ads->CloseButton(), nullptr);
  EXPECT_FALSE(Shown(HouseAds::kCloseName));
  Seconds(0.2);
  GameObject* close = ads->CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->name(), HouseAds::kCloseName);
  EXPECT_TRUE(ads->IsFullScreenAdShowing());  // it waits for the player

  Click(Centre(close));
  EXPECT_FALSE(ads->IsFullScreenAdShowing());
  EXPECT_FALSE(Shown(HouseAds::kOverlayName));
  // The next load was asked for on closing, but too few frames have passed for it to arrive.
  EXPECT_EQ(events, (Events{"interstitialDisplayed", "interstitialHidden"}));
  Seconds(1.2);  // the load asked for on close
  EXPECT_EQ(events, (Events{"interstitialDisplayed", "interstitialHidden", "interstitialLoaded"}));

  // A field that is not set is not called.
  events.clear();
  // Cleared after Initialize, which works because the back end reads the listener's fields when it
  // notifies. The advert shown next is the one loaded after the last close.
  listener.interstitialDisplayed = nullptr;
  Call([&] { ads->ShowInterstitial("I"); });
  Step(3);
  EXPECT_EQ(events, Events{});
}

TEST_F(HouseAdsTest, ShowingWithNothingLoadedOrOverAnotherAdvertFailsToDisplay) {
  Make();
  Step();
  events.clear();
  // Nothing is loaded, yet the failure is not reported inside the call either; it comes with the
  // next frame.
  Call([&] { ads->ShowInterstitial("I"); });
  EXPECT_FALSE(ads->IsFullScreenAdShowing());
  EXPECT_EQ(events, Events{});
  Step();
  EXPECT_EQ(events, Events{"interstitialFailedToDisplay"});

  LoadBoth();
  Call([&] { ads->ShowInterstitial("I"); });
  // Refused because an advert is already up, although this one is loaded. The refusal must not use
  // it up.
  Call([&] { ads->ShowRewarded("R"); });
  Step();
  EXPECT_EQ(events, (Events{"interstitialDisplayed", "rewardedFailedToDisplay"}));
  EXPECT_FALSE(ads->IsRewardedShowing());
  EXPECT_TRUE(ads->IsRewardedReady("R"));  // kept for later
}

TEST_F(HouseAdsTest, TheRewardComesAtTheEndOfTheCountdownAndClosingEarlierPaysNothing) {
  struct Case {
    double closeAfter;
    bool rewarded;
  };
  HouseAdsSettings s;
  s.rewardedSeconds = 5.0f;
  s.earlyCloseSeconds = 1.0f;
  Make(s);
  // With early closing from 1 s and the reward at 5 s, 1.5 falls between the two and 5.5 just
  // after the reward. At 12 s the advert must still be waiting to be closed, with the reward paid
  // once.
  for (const Case c : {Case{1.5, false}, Case{5.5, true}, Case{12.0, true}}) {
    SCOPED_TRACE(c.closeAfter);
    LoadBoth();
    Call([&] { ads->ShowRewarded("R"); });
    Seconds(0.5);
    EXPECT_EQ(ads->CloseButton(), nullptr);  // not even closing early at once
    auto* countdown = GameObject::Find("HouseAdCountdown")->GetComponent<Text>();
    // 4.5 s are left, and the text rounds up to 5.
    EXPECT_EQ(countdown->text, "Reward in 5 s");
    Seconds(c.closeAfter - 0.5);
    ASSERT_NE(ads->CloseButton(), nullptr);
    EXPECT_EQ(countdown->text == "Reward earned!", c.rewarded);
    Click(Centre(ads->CloseButton()));
    const Events expected =
        c.rewarded ? Events{"rewardedDisplayed", "rewardedReceivedReward", "rewardedHidden"}
                   : Events{"rewardedDisplayed", "rewardedHidden"};
    EXPECT_EQ(events, expected);
    // Longer than the whole countdown of 5 s, so one that kept running after an early close would
    // show up as a late reward.
    Seconds(6.0);  // nothing more comes for that advert
    EXPECT_EQ(std::count(events.begin(), events.end(), "rewardedReceivedReward"),
              c.rewarded ? 1 : 0);
  }
}

TEST_F(HouseAdsTest, WhileAnAdvertIsUpTheGameGetsNoInputAndItsClockStandsStill) {
  Make();
  LoadBoth();
  // A scale other than 1 shows that closing brings back the earlier value and not a default.
  Time::SetTimeScale(0.5f);
  InputState& in = run.input();
  in.TouchDown(1, {540, 400});  // a finger holds the pour button
  in.KeyDown(Key::LeftArrow);   // and a key pours too
  Step();
  ASSERT_EQ(pourLog, Events{"pour down"});

  Call([&] { ads->ShowInterstitial("I"); });
  Step();
  EXPECT_EQ(pourLog, (Events{"pour down", "pour up"}));  // released, not clicked
  // The game sees the key go up although it is really held until the end of the test; otherwise it
  // would go on pouring behind the advert.
  EXPECT_TRUE(Input::GetKeyUp(Key::LeftArrow));
  EXPECT_EQ(Input::touchCount(), 1);
  // The touch is still listed in this frame, as cancelled, so the game can end its gesture; it is
  // gone later.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const double gameTime = Time::time();

  in.PointerDown({540, 300});  // a tap where the pour button is lands on the advert
  Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  in.PointerUp({540, 300});
  // Long enough for the close button to appear while the game clock stands still, so the close
  // delay cannot run on scaled time.
  Seconds(4.0);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_EQ(pourLog.size(), 2u);

  Click(Centre(ads->CloseButton()));  // the advert's own button works
  EXPECT_FALSE(ads->IsFullScreenAdShowing());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_EQ(Input::touchCount(), 0);  // held through the advert: still not the game's
  // The real releases arrive after the advert is gone. They must add nothing to the log; the fresh
  // click below adds its own three entries.
  in.TouchUp(1, {540, 400});
  in.KeyUp(Key::LeftArrow);
  Step(2);
  Click({540, 300});
  EXPECT_EQ(pourLog, (Events{"pour down", "pour up", "pour down", "pour up", "pour click"}));
  EXPECT_GT(Time::time(), gameTime);
}

TEST_F(HouseAdsTest, AnAdvertStaysUpThroughASceneReload) {
  Make();
  LoadBoth();
  Call([&] { ads->ShowInterstitial("I"); });
  Step();
  world.ReloadActiveScene();
  Step(2);
  // One load from SetUp and one from the reload, which proves the scene was really rebuilt under
  // the advert.
  ASSERT_EQ(world.activeScene().loadCount, 2);
  EXPECT_TRUE(ads->IsFullScreenAdShowing());
  EXPECT_TRUE(Shown(HouseAds::kOverlayName));
  EXPECT_TRUE(Time::clockPaused());
  Seconds(3.0);
  ASSERT_NE(ads->CloseButton(), nullptr);
  Click(Centre(ads->CloseButton()));
  EXPECT_EQ(events, (Events{"interstitialDisplayed", "interstitialHidden"}));
  EXPECT_FALSE(Time::clockPaused());
  Click({540, 300});  // the new scene's button takes presses again
  EXPECT_EQ(pourLog, (Events{"pour down", "pour up", "pour click"}));
}

TEST_F(HouseAdsTest, DroppingTheBackEndWhileAnAdvertIsUpGivesTheGameBack) {
  Make();
  LoadBoth();
  Time::SetTimeScale(0.75f);
  Call([&] { ads->ShowRewarded("R"); });
  Step();
  // Destroyed without being closed: the destructor itself has to release the input capture,
  // restore the time scale and remove the overlay.
  ads.reset();
  Step();
  EXPECT_EQ(run.input().captureOwner(), nullptr);
  EXPECT_EQ(Time::timeScale(), 0.75f);
  EXPECT_EQ(GameObject::Find(HouseAds::kOverlayName), nullptr);
}

TEST_F(HouseAdsTest, TheBannerIsAStripAtItsEdgeBelowTheFullScreenAdverts) {
  HouseAdsSettings s;
  s.bannerHeight = 110.0f;
  Make(s);
  LoadBoth();
  Call([&] {
    ads->CreateBanner("B", BannerPosition::BottomCenter);
    ads->SetBannerBackgroundColor("B", Color(0.2f, 0.4f, 0.6f));
  });
  Step();
  // A created banner loads but stays hidden until it is shown.
  EXPECT_EQ(events, Events{"bannerLoaded"});
  EXPECT_FALSE(ads->IsBannerShowing());
  EXPECT_FALSE(Shown(HouseAds::kBannerName));
  Call([&] { ads->ShowBanner("B"); });
  Step();
  ASSERT_TRUE(Shown(HouseAds::kBannerName));
  GameObject* strip = GameObject::Find("Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetComponent<Image>()->color, Color(0.2f, 0.4f, 0.6f));
  glm::vec2 c[4];
  ASSERT_TRUE(Overlay::GetScreenCorners(*static_cast<RectTransform*>(strip->transform()), c));
  // Full width and 110 high from the bottom edge; half a pixel is allowed for rounding.
  EXPECT_NEAR(c[0].x, 0.0f, 0.5f);
  EXPECT_NEAR(c[0].y, 0.0f, 0.5f);
  EXPECT_NEAR(c[2].x, 1080.0f, 0.5f);
  EXPECT_NEAR(c[2].y, 110.0f, 0.5f);

  // A height of 50 lies inside the strip, so the banner gets this click.
  Click({540, 50});
  EXPECT_EQ(events, (Events{"bannerLoaded", "bannerClicked"}));
  Call([&] { ads->ShowInterstitial("I"); });  // over the banner: a tap there is the advert's
  Step();
  // The same spot as before, now covered: no second bannerClicked may follow.
  Click({540, 50});
  EXPECT_EQ(events, (Events{"bannerLoaded", "bannerClicked", "interstitialDisplayed"}));

  Call([&] { ads->HideBanner("B"); });
  // Hiding takes effect within the call, with no frame in between.
  EXPECT_FALSE(ads->IsBannerShowing());
  EXPECT_FALSE(Shown(HouseAds::kBannerName));
}

}  // namespace
