// The overlay's real-time animation: intros and named states play to their end on real time,
// whatever the game clock does, and a clock that steps back never plays them backwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/hud/CFGAnimateUI.h"
#include "game/hud/TimeScaleIndependentAnimation.h"
#include "game/hud/TimeScaleIndependentUpdate.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/animation/Animation.h"

using namespace engine;
using TintoryGame::CFGAnimateUI;
using TintoryGame::TimeScaleIndependentAnimation;
using TintoryGame::TimeScaleIndependentUpdate;

namespace {

// A one-second clip moving the element from x 0 to x 100.
std::shared_ptr<AnimationClip> Slide(const std::string& name, WrapMode wrap = WrapMode::Once) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = 1.0f;
  clip->wrapMode = wrap;
  TransformTrack track;
  // The movement makes x a gauge of progress: halfway through the second it should read about 50.
  track.localPosition.keys = {{0.0f, {0, 0, 0}}, {1.0f, {100, 0, 0}}};
  clip->tracks = {track};
  return clip;
}

// Starts a routine built by `make` and records when it ends.
struct Waiter : Component {
  std::function<Routine()> make;
  bool done = false;
  void Begin() { StartCoroutine(Run()); }
  Routine Run() {
    // The inner routine is kept in a local, so it lives in this coroutine's frame for as long as
    // it is awaited.
    Routine inner = make();
    co_await inner;
    done = true;
  }
};

class RealTimeAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    world.RegisterScene("S", [] {});
    world.LoadSceneNow("S");
    // Runs one frame before any test adds its objects, so the clocks have already started.
    run.Step();
  }
  void TearDown() override { Log::SetEcho(true); }

  // An element with an animation component holding `clip` (not auto-played).
  GameObject* Element(std::shared_ptr<AnimationClip> clip) {
    GameObject* go = GameObject::CreateUI("Element");
    auto* anim = go->AddComponent<Animation>();
    // Turned off so that only the player under test can start the clip.
    anim->playAutomatically = false;
    if (clip) anim->AddClip(clip);
    return go;
  }
  float X(GameObject* go) const { return go->transform()->localPosition().x; }
  // Reads the unscaled clock, which goes on at time scale 0 and so can time the players at every
  // scale.
  double Real() { return world.time().realtimeSinceStartup; }

  World world;
  HeadlessRunner run{world};  // 60 frames per second
};

// The real seconds an intro or a state takes must not depend on the game clock: at time scale
// 0 it still runs, and at 1 or 2 the animation component's own stepping must not end it early.
TEST_F(RealTimeAnimationTest, BothPlayersTakeOneRealSecondAtAnyTimeScale) {
  for (float scale : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);

    GameObject* element = Element(Slide("Pop"));
    auto* player = element->AddComponent<TimeScaleIndependentAnimation>();
    run.Step();  // the player's first frame
    GameObject* intro = Element(Slide("Intro"));
    auto* cfg = intro->AddComponent<CFGAnimateUI>();
    // This is a different clip object from the one in the component. Sharing the name "Intro" is
    // enough for it to play.
    cfg->introAnimation = Slide("Intro");
    cfg->PlayAnimation();
    // A negative value means "not ended yet", since the real clock does not read below zero here.
    double handlerAt = -1.0;
    player->Play("Pop", [&] { handlerAt = Real(); });
    const double start = Real();

    run.StepSeconds(0.5);
    // Half a second at 100 units per second gives 50. The margin of 5 equals 0.05 s, or three
    // frames.
    EXPECT_NEAR(X(intro), 50.0f, 5.0f);
    EXPECT_NEAR(X(element), 50.0f, 5.0f);
    EXPECT_TRUE(cfg->isAnimating);
    EXPECT_TRUE(player->playing());

    double cfgEnd = -1.0;
    // The condition also takes a measurement: it stores the time of the first check at which the
    // intro is no longer animating, then waits until the other player's handler has run too.
    run.RunUntil(
        [&] {
          if (cfgEnd < 0.0 && !cfg->isAnimating) cfgEnd = Real();
          return cfgEnd >= 0.0 && handlerAt >= 0.0;
        },
        180);
    // 2.5 / 60 is about 0.042 s, which allows for an end that falls on a frame up to two frames
    // away from the exact second.
    EXPECT_NEAR(cfgEnd - start, 1.0, 2.5 / 60.0);
    EXPECT_NEAR(handlerAt - start, 1.0, 2.5 / 60.0);
    EXPECT_FLOAT_EQ(X(intro), 100.0f);  // the final pose
    EXPECT_FLOAT_EQ(X(element), 100.0f);
    Destroy(intro);
    Destroy(element);
    // Lets the destroyed elements go before the next time scale starts with fresh ones.
    run.Step();
  }
  // The time scale is set through a static call rather than on this fixture, so it is put back to
  // normal for whatever runs next.
  Time::SetTimeScale(1.0f);
}

TEST_F(RealTimeAnimationTest, ABackwardClockStepWarnsAndHoldsPlayback) {
  Time::SetTimeScale(0.0f);
  GameObject* intro = Element(Slide("Intro"));
  auto* cfg = intro->AddComponent<CFGAnimateUI>();
  cfg->introAnimation = Slide("Intro");
  cfg->PlayAnimation();
  GameObject* element = Element(Slide("Pop"));
  auto* player = element->AddComponent<TimeScaleIndependentAnimation>();
  run.Step();
  player->Play("Pop");
  run.StepSeconds(0.5);
  const float cfgAt = cfg->animationTime;
  const float playerAt = player->elapsedTime();

  // The next frame adds 1/60 s, about 0.017, so the players see -0.3 + 0.017 = -0.283. That is why
  // the message is searched for "-0.28".
  world.time().realtimeSinceStartup -= 0.3;  // 0.3 s back, less one frame forward
  const int warnings = Log::WarningCount();
  run.Step();
  // One warning comes from each of the two players, as each measures its own delta.
  EXPECT_EQ(Log::WarningCount() - warnings, 2);
  EXPECT_NE(Log::LastLine().find("Delta time less than zero, discarding (delta time was -0.28"),
            std::string::npos)
      << Log::LastLine();
  // The negative delta is replaced by zero, so playback stands still for this frame instead of
  // running back.
  EXPECT_FLOAT_EQ(cfg->deltaTime, 0.0f);
  EXPECT_FLOAT_EQ(player->deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(cfg->animationTime, cfgAt);
  EXPECT_FLOAT_EQ(player->elapsedTime(), playerAt);

  run.Step();  // and the next forward step counts again
  EXPECT_GT(cfg->animationTime, cfgAt);
  EXPECT_GT(player->elapsedTime(), playerAt);
  Time::SetTimeScale(1.0f);
}

TEST_F(RealTimeAnimationTest, AnIntroWithoutAClipDoesNothing) {
  // The component does hold a clip, yet introAnimation stays null. The intro must not fall back to
  // the component's own clip.
  GameObject* go = Element(Slide("Intro"));
  go->transform()->SetLocalPosition({7, 0, 0});
  auto* cfg = go->AddComponent<CFGAnimateUI>();  // enabled with playOnEnabled, no clip
  // A missing clip is a valid setup and must stay silent, unlike a clip whose name cannot be
  // found.
  const int errors = Log::ErrorCount();
  cfg->PlayAnimation();
  run.Step(10);
  EXPECT_FALSE(cfg->isAnimating);
  EXPECT_FALSE(go->GetComponent<Animation>()->isPlaying());
  EXPECT_FLOAT_EQ(X(go), 7.0f);
  EXPECT_EQ(Log::ErrorCount(), errors);
}

TEST_F(RealTimeAnimationTest, ReenablingAnIntroRestartsItFromItsStart) {
  GameObject* go = Element(Slide("Intro"));
  // Inactive while it is being set up: adding the component to an active object would enable it
  // before introAnimation is assigned.
  go->SetActive(false);
  auto* cfg = go->AddComponent<CFGAnimateUI>();
  cfg->introAnimation = Slide("Intro");
  go->SetActive(true);  // enabled: plays
  EXPECT_TRUE(cfg->isAnimating);
  run.StepSeconds(1.2);
  EXPECT_FALSE(cfg->isAnimating);
  EXPECT_FLOAT_EQ(X(go), 100.0f);

  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(cfg->isAnimating);
  run.Step();
  // The first run left x at 100, so a value below 5 shows that the clip was rewound and not just
  // resumed.
  EXPECT_LT(X(go), 5.0f);
}

TEST_F(RealTimeAnimationTest, AMisconfiguredIntroIsNamedInTheLog) {
  // The component only knows "Other", while the intro asks for "Intro"; the lookup by name fails
  // and nothing starts.
  GameObject* go = Element(Slide("Other"));
  go->SetActive(false);
  auto* cfg = go->AddComponent<CFGAnimateUI>();
  cfg->introAnimation = Slide("Intro");
  go->SetActive(true);
  EXPECT_FALSE(cfg->isAnimating);
  EXPECT_NE(Log::LastLine().find("no clip \"Intro\""), std::string::npos) << Log::LastLine();
}

TEST_F(RealTimeAnimationTest, ALoopingStatePlaysOnAndDropsItsHandler) {
  GameObject* go = Element(Slide("Pulse", WrapMode::Loop));
  auto* player = go->AddComponent<TimeScaleIndependentAnimation>();
  run.Step();
  int handled = 0;
  player->Play("Pulse", [&] { ++handled; });
  run.StepSeconds(2.5);
  EXPECT_TRUE(player->playing());
  // The elapsed time wraps at the clip's length: 2.5 s is two full laps of 1 s plus 0.5 s. It does
  // not grow to 2.5.
  EXPECT_NEAR(player->elapsedTime(), 0.5f, 0.05f);  // third lap
  EXPECT_EQ(handled, 0);
}

TEST_F(RealTimeAnimationTest, PlayOnStartPlaysTheNamedStateOnTheFirstFrame) {
  GameObject* go = Element(Slide("Pop"));
  go->SetActive(false);
  auto* player = go->AddComponent<TimeScaleIndependentAnimation>();
  player->playOnStart = true;
  player->playOnStartStateName = "Pop";
  go->SetActive(true);
  // Activation alone does not start the state; that waits for the first frame, which leaves time
  // to finish the setup.
  EXPECT_FALSE(player->playing());
  run.Step();
  EXPECT_TRUE(player->playing());
  EXPECT_EQ(player->currentStateName(), "Pop");
}

TEST_F(RealTimeAnimationTest, AnUnknownStateIsLoggedAndNeitherPlaysNorCallsBack) {
  GameObject* go = Element(Slide("Pop"));
  auto* player = go->AddComponent<TimeScaleIndependentAnimation>();
  bool handled = false;
  player->Play("Missing", [&] { handled = true; });
  EXPECT_FALSE(player->playing());
  EXPECT_NE(Log::LastLine().find("no animation state \"Missing\""), std::string::npos)
      << Log::LastLine();
  // Waits longer than the one-second clip, so a handler that was kept and called late would be
  // noticed.
  run.StepSeconds(2.0);
  EXPECT_FALSE(handled);
}

TEST_F(RealTimeAnimationTest, TheRealTimeWaitEndsWhileTheGameClockIsStopped) {
  Time::SetTimeScale(0.0f);
  GameObject* go = GameObject::Create("Clock");
  auto* clock = go->AddComponent<TimeScaleIndependentUpdate>();
  auto* waiter = go->AddComponent<Waiter>();
  run.Step();
  waiter->make = [clock] { return clock->TimeScaleIndependentWaitForSeconds(0.5f); };
  waiter->Begin();
  // The two steps bracket the 0.5 s wait: at 0.45 s it must still be pending, and at 0.55 s it
  // must be over.
  run.StepSeconds(0.45);
  EXPECT_FALSE(waiter->done);
  run.StepSeconds(0.1);
  EXPECT_TRUE(waiter->done);
  Time::SetTimeScale(1.0f);
}

}  // namespace
