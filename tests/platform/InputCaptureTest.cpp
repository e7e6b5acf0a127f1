// What an overlay that covers the game relies on: the input capture (the game's view goes
// empty, presses in progress end, the owner's own elements keep working) and the clock pause
// that gives back the scale the game wants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"

using namespace engine;
using namespace engine::ui;

namespace {

class InputCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Screen::SetSize(1080, 1920);
    world.RegisterScene("S", [] {});
    world.LoadSceneNow("S");
  }
  void TearDown() override { Log::SetEcho(true); }

  // A canvas with one full-size pressable element that logs "<tag> down/up/click".
  GameObject* Layer(const std::string& tag, int sortOrder) {
    GameObject* root = GameObject::CreateUI(tag);
    root->AddComponent<Canvas>()->sortOrder = sortOrder;
    GameObject* pad = GameObject::CreateUI(tag + "Pad");
    pad->transform()->SetParent(root->transform(), false);
    auto* rect = static_cast<RectTransform*>(pad->transform());
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 0.5f};  // the lower half of the screen
    rect->sizeDelta = {0.0f, 0.0f};
    pad->AddComponent<Image>();
    auto* trigger = pad->AddComponent<EventTrigger>();
    for (auto [type, what] : {std::pair{EventTriggerType::PointerDown, " down"},
                              std::pair{EventTriggerType::PointerUp, " up"},
                              std::pair{EventTriggerType::PointerClick, " click"}}) {
      EventTrigger::Entry entry;
      entry.eventID = type;
      entry.callback.Add(
          [this, tag, w = std::string(what)](PointerEventData&) { log.push_back(tag + w); });
      trigger->triggers.push_back(std::move(entry));
    }
    return root;
  }
  const InputView& game() { return world.input().game(); }

  World world;
  HeadlessRunner run{world};
  std::vector<std::string> log;
};

TEST_F(InputCaptureTest, TheGameSeesPressesInProgressEndAndNothingWhileCaptured) {
  GameObject* owner = GameObject::CreateUI("Owner");
  InputState& in = world.input();
  in.KeyDown(Key::LeftArrow);
  in.PointerDown({10, 10});
  in.TouchDown(4, {20, 20});
  run.Step();
  ASSERT_TRUE(game().GetKey(Key::LeftArrow));
  ASSERT_TRUE(game().GetMouseButton(0));
  ASSERT_EQ(game().touchCount(), 1);

  in.Capture(owner);
  run.Step();
  // Each press the game saw ends once: a pour held by a key stops.
  EXPECT_TRUE(game().GetKeyUp(Key::LeftArrow));
  EXPECT_FALSE(game().GetKey(Key::LeftArrow));
  EXPECT_TRUE(game().GetMouseButtonUp(0));
  EXPECT_FALSE(game().GetMouseButton(0));
  ASSERT_EQ(game().touchCount(), 1);
  EXPECT_EQ(game().GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(in.GetKey(Key::LeftArrow));  // the raw state is untouched
  EXPECT_TRUE(in.GetMouseButton(0));

  in.KeyDown(Key::RightArrow);
  in.TouchDown(5, {30, 30});
  run.Step();
  EXPECT_FALSE(game().GetKeyUp(Key::LeftArrow));  // the end came once
  EXPECT_FALSE(game().GetKeyDown(Key::RightArrow));
  EXPECT_FALSE(game().GetKey(Key::RightArrow));
  EXPECT_EQ(game().touchCount(), 0);
  EXPECT_EQ(in.touchCount(), 2);

  // After the capture, what was held through it stays hidden until let go; new presses show.
  in.ReleaseCapture(owner);
  in.KeyDown(Key::Space);
  run.Step();
  EXPECT_FALSE(game().GetKey(Key::LeftArrow));
  EXPECT_FALSE(game().GetMouseButton(0));
  EXPECT_EQ(game().touchCount(), 0);
  EXPECT_TRUE(game().GetKeyDown(Key::Space));
  in.KeyUp(Key::LeftArrow);
  in.PointerUp({10, 10});
  run.Step();
  EXPECT_FALSE(game().GetKeyUp(Key::LeftArrow));  // it never went down for the game
  EXPECT_FALSE(game().GetMouseButtonUp(0));
  in.PointerDown({10, 10});
  run.Step();
  EXPECT_TRUE(game().GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));  // game code reads this view
}

TEST_F(InputCaptureTest, OnlyTheOwnerReleasesAndADestroyedOwnerReleasesByItself) {
  GameObject* owner = GameObject::CreateUI("Owner");
  GameObject* other = GameObject::CreateUI("Other");
  InputState& in = world.input();
  in.Capture(owner);
  in.ReleaseCapture(other);
  EXPECT_EQ(in.captureOwner(), owner);
  Destroy(owner);
  run.Step();
  EXPECT_EQ(in.captureOwner(), nullptr);
  in.PointerDown({1, 1});
  run.Step();
  EXPECT_TRUE(game().GetMouseButtonDown(0));
}

TEST_F(InputCaptureTest, OverlayPressesReachOnlyTheOwnerAndAHeldPressEndsWithoutAClick) {
  Layer("game", 0);
  GameObject* top = Layer("top", 10);
  // The top layer's pad covers the upper half, so the game's pad stays uncovered.
  auto* topPad = static_cast<RectTransform*>(top->transform()->GetChild(0));
  topPad->anchorMin = {0.0f, 0.5f};
  topPad->anchorMax = {1.0f, 1.0f};
  InputState& in = world.input();
  const glm::vec2 low{540, 400}, high{540, 1500};

  in.PointerDown(low);
  run.Step();
  ASSERT_EQ(log, std::vector<std::string>{"game down"});
  in.Capture(top);
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"game down", "game up"}));
  in.PointerUp(low);  // the cancelled press ends quietly
  run.Step();
  in.PointerDown(low);  // the game's pad is not the owner's
  run.Step();
  in.PointerUp(low);
  run.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"game down", "game up"}));

  in.PointerDown(high);
  run.Step();
  in.PointerUp(high);
  run.Step();
  EXPECT_EQ(log,
            (std::vector<std::string>{"game down", "game up", "top down", "top up", "top click"}));
}

TEST_F(InputCaptureTest, APausedClockStandsStillAndGivesBackTheScaleTheGameWants) {
  Time::SetTimeScale(0.5f);
  Time::PauseClock();
  Time::PauseClock();  // a second cover over the first
  EXPECT_TRUE(Time::clockPaused());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const double before = Time::time();
  run.Step(10);
  EXPECT_EQ(Time::time(), before);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  Time::SetTimeScale(2.0f);  // the game changes its mind under the cover
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::ResumeClock();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::ResumeClock();
  EXPECT_FALSE(Time::clockPaused());
  EXPECT_EQ(Time::timeScale(), 2.0f);

  const int errors = Log::ErrorCount();
  Time::ResumeClock();  // unbalanced
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

}  // namespace
