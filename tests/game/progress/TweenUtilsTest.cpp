// Tweens and small UI operations: end conditions, step laws, and that a routine never touches a
// destroyed object or outlives its host.
#include "game/progress/TweenUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/ui/EventSystem.h"

using namespace engine;
using namespace TintoryGame::Utilities::Utils;

namespace {

// Carries no behaviour; it exists so that routines have an owner that can be disabled.
struct Host : Component {};

// Moves its object along +x at a constant speed, in Update.
struct Drifter : Component {
  float speed = 0.0f;
  void Update() override { transform()->Translate({speed * Time::deltaTime(), 0, 0}, true); }
};

// Builds a small scene with one host for routines, a plain mover and target, and a UI pair. The
// pointers belong to the scene, so they are valid only until the next load, which fills them
// again.
class TweenUtilsTest : public ::testing::Test {
 protected:
  // One test calls this again to get a fresh scene, so it has to work on a world that is already
  // loaded.
  void SetUp() override {
    world.RegisterScene("Game", [this] {
      host = GameObject::Create("Host")->AddComponent<Host>();
      mover = GameObject::Create("Mover")->transform();
      target = GameObject::Create("Target")->transform();
      uiMover = static_cast<RectTransform*>(GameObject::CreateUI("Coin")->transform());
      uiTarget = static_cast<RectTransform*>(GameObject::CreateUI("Counter")->transform());
    });
    world.LoadSceneNow("Game");
    run.Step();
  }
  // Counts calls and remembers the transform passed.
  TransformCallback Recorder() {
    return [this](Transform* t) {
      ++callbacks;
      calledWith = t;
    };
  }

  World world;
  // Declared after world, because it takes a reference to it and must be destroyed first.
  HeadlessRunner run{world};  // 60 frames per second
  Host* host = nullptr;
  Transform* mover = nullptr;
  Transform* target = nullptr;
  RectTransform* uiMover = nullptr;
  RectTransform* uiTarget = nullptr;
  int callbacks = 0;
  Transform* calledWith = nullptr;
};

TEST_F(TweenUtilsTest, TransformToTargetFollowsAMovingTargetToWithinTwoHundredths) {
  target->SetPosition({3, 0, 0});
  target->gameObject()->AddComponent<Drifter>()->speed = 0.5f;
  // A distance is never negative, so -1 marks that the callback has not run yet.
  float gapAtCallback = -1.0f;
  float targetXAtCallback = 0.0f;
  host->StartCoroutine(TransformToTarget(
      mover, target, 2.0f,
      [&](Transform* t) {
        // The end test uses the gap measured at the last step, and the target has moved one
        // frame further since then.
        const glm::vec3 targetAtLastStep =
            target->position() - glm::vec3(0.5f * run.frameTime(), 0, 0);
        gapAtCallback = glm::distance(t->position(), targetAtLastStep);
        targetXAtCallback = target->position().x;
      },
      false, false));
  // At 0.5 units a second the target needs over a second to pass 3.5, so the chase must last that
  // long; 600 frames allow ten seconds.
  ASSERT_TRUE(run.RunUntil([&] { return gapAtCallback >= 0.0f; }, 600));
  EXPECT_LE(gapAtCallback, 0.02f);
  EXPECT_GT(targetXAtCallback, 3.5f);  // it chased the target well past where it started
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TweenUtilsTest, TransformToTargetEasesRotationAndScaleBeforeCallingBack) {
  target->SetPosition({1, 2, 0});
  target->SetEulerAngles({0, 0, 90});
  target->SetLocalScale({2, 2, 2});
  host->StartCoroutine(TransformToTarget(mover, target, 3.0f, Recorder(), true, true));
  ASSERT_TRUE(run.RunUntil([&] { return callbacks > 0; }, 2000));
  EXPECT_EQ(calledWith, mover);
  EXPECT_EQ(mover->position(), target->position());  // the constant-speed step lands exactly
  EXPECT_NEAR(mover->eulerAngles().z, 90.0f, 0.05f);
  EXPECT_LE(glm::distance(mover->localScale(), target->localScale()), 0.01f);
  EXPECT_GT(glm::distance(mover->localScale(), target->localScale()), 0.0f);  // eased, no snap
}

// The end test subtracts the two z readings without wrapping them. Callers see a long wait when
// the pair lies on either side of zero, although the turn left is tiny.
TEST_F(TweenUtilsTest, TransformToTargetComparesZAnglesAsAPlainDifferenceAcrossZero) {
  mover->SetEulerAngles({0, 0, 359.99f});
  target->SetEulerAngles({0, 0, 0.01f});
  host->StartCoroutine(TransformToTarget(mover, target, 0.6f, Recorder(), true, false));
  // Truly 0.02 degrees apart, but read back as 359.99 against 0.01 they are 359.98 apart.
  run.Step(60);
  EXPECT_EQ(callbacks, 0);
  EXPECT_GT(mover->eulerAngles().z, 359.9f);
  // It ends once the mover has turned across zero onto the target's side.
  ASSERT_TRUE(run.RunUntil([&] { return callbacks > 0; }, 2000));
  EXPECT_LT(mover->eulerAngles().z, 0.06f);
}

TEST_F(TweenUtilsTest, RectTransformToTargetStopsFourUnitsShort) {
  uiTarget->SetPosition({3, 0, 0});
  // The gap of 3 is already under the stopping distance of 4. StartCoroutine runs the routine up
  // to its first wait, which is why the callback is counted with no frame stepped.
  host->StartCoroutine(RectTransformToTarget(uiMover, uiTarget, 10.0f, Recorder()));
  EXPECT_EQ(callbacks, 1);  // already close enough: in its first step, without moving
  EXPECT_EQ(calledWith, uiMover);
  EXPECT_EQ(uiMover->position(), glm::vec3(0.0f));

  callbacks = 0;
  uiTarget->SetPosition({20, 0, 0});
  host->StartCoroutine(RectTransformToTarget(uiMover, uiTarget, 30.0f, Recorder()));
  ASSERT_TRUE(run.RunUntil([&] { return callbacks > 0; }, 600));
  // Starting 20 apart, the mover stops at the first gap of 4 or less; the lower bound shows that
  // it was not carried on to the target.
  const float gap = glm::distance(uiMover->position(), uiTarget->position());
  EXPECT_LE(gap, 4.0f);
  EXPECT_GT(gap, 3.0f);  // not snapped onto the target
}

TEST_F(TweenUtilsTest, TransformRotateToAnglesEndsOnTheReportedEulerAngles) {
  host->StartCoroutine(TransformRotateToAngles(mover, {0, 0, 0}, 3.0f, Recorder()));
  EXPECT_EQ(callbacks, 1);  // tested before the first step

  callbacks = 0;
  host->StartCoroutine(TransformRotateToAngles(mover, {0, 90, 0}, 3.0f, Recorder()));
  ASSERT_TRUE(run.RunUntil([&] { return callbacks > 0; }, 2000));
  EXPECT_LE(glm::length(mover->eulerAngles() - glm::vec3(0, 90, 0)), 0.1f);
  EXPECT_EQ(calledWith, mover);
}

TEST_F(TweenUtilsTest, TransformRotateToAnglesNeverReachesANegativeTarget) {
  // At the goal the angle reads 330, so the difference is 330 - (-30) = 360 and the end test stays
  // unmet. The routine keeps running in place until something stops it; a caller that needs the
  // callback has to pass the angle as it reads back, here 330.
  RoutineHandle h =
      host->StartCoroutine(TransformRotateToAngles(mover, {0, 0, -30}, 3.0f, Recorder()));
  run.Step(1200);
  EXPECT_NEAR(mover->eulerAngles().z, 330.0f, 0.01f);  // turned there, but reads 330, not -30
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(h.IsRunning());
}

TEST_F(TweenUtilsTest, SmoothImageFillEndsCloseToTheTargetAndInsideTheFillRange) {
  auto* image = uiMover->gameObject()->AddComponent<ui::Image>();
  // Targets outside 0 to 1 are pulled into the range: 1.5 ends near 1 and -3 near 0. If the raw
  // target were used in the end test, the gap from a full image to 1.5 would stay 0.5 and the
  // routine would not end.
  struct Case {
    float from, to, endsNear;
  } cases[] = {{0.0f, 0.8f, 0.8f}, {1.0f, 0.2f, 0.2f}, {0.0f, 1.5f, 1.0f}, {0.5f, -3.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    image->SetFillAmount(c.from);
    RoutineHandle h = host->StartCoroutine(SmoothImageFill(image, c.to, 5.0f));
    ASSERT_TRUE(run.RunUntil([&] { return !h.IsRunning(); }, 600));
    EXPECT_LE(std::fabs(image->fillAmount() - c.endsNear), 0.01f);
    EXPECT_NE(image->fillAmount(), c.endsNear);  // eased, not snapped
  }
}

// One count from start to end. The step per frame is |end - start| * speed / 60, so 0 to 100 at
// speed 1 moves 100 / 60 = 1.6667 and shows 1.67 as 2, 3.33 as 3 and 6.67 as 7.
struct CountCase {
  const char* what;
  float start, end, speed;
  std::vector<std::string> firstShown;  // " pts" follows each
  std::string lastShown;
};

class TextCounterTest : public TweenUtilsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TextCounterTest, ShowsRoundedStepsAndEndsOnExactlyTheEndCount) {
  const CountCase& c = GetParam();
  auto* text = uiTarget->gameObject()->AddComponent<ui::Text>();
  std::vector<std::string> shown;
  int calls = 0;
  float calledWithCount = 0.0f;
  host->StartCoroutine(
      TextCounterAnimation(text, c.start, c.end, c.speed, " pts", [&](ui::Text* t, float count) {
        ++calls;
        EXPECT_EQ(t, text);
        calledWithCount = count;
      }));
  // Skips an empty text and one equal to the last, because neighbouring frames can round to the
  // same number.
  auto record = [&] {
    if (!text->text.empty() && (shown.empty() || shown.back() != text->text))
      shown.push_back(text->text);
  };
  // The routine may have written its first text inside StartCoroutine already.
  record();
  for (int frame = 0; frame < 2000 && calls == 0; ++frame) {
    run.Step();
    record();
  }
  ASSERT_EQ(calls, 1);
  // The last step is cut to the end count, so an exact comparison of floats holds.
  EXPECT_EQ(calledWithCount, c.end);
  ASSERT_GE(shown.size(), c.firstShown.size());
  for (size_t i = 0; i < c.firstShown.size(); ++i) EXPECT_EQ(shown[i], c.firstShown[i] + " pts");
  EXPECT_EQ(shown.back(), c.lastShown + " pts");
  // Counting from 1 to -1 at speed 20 steps by 2 * 20 / 60 = 0.667, through 0.333 to -0.333.
  // Rounding the latter gives negative zero, which would print as -0.
  for (const std::string& s : shown) EXPECT_NE(s, "-0 pts");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCounterTest,
    ::testing::Values(
        CountCase{"up in steps of 1.6667", 0, 100, 1, {"2", "3", "5", "7", "8"}, "100"},
        CountCase{"down", 100, 40, 1, {"99", "98", "97"}, "40"},
        // Steps of exactly 1.5: 4.5 and 10.5 round to the even neighbour.
        CountCase{"halves to even",
                  0,
                  15,
                  6,
                  {"2", "3", "4", "6", "8", "9", "10", "12", "14", "15"},
                  "15"},
        CountCase{"through zero", 1, -1, 20, {"0"}, "-1"}),
    [](const auto& param) {
      // Test names may hold only letters, digits and underscores, so "up in steps of 1.6667"
      // becomes up_in_steps_of_1_6667.
      std::string name = param.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name;
    });

TEST_F(TweenUtilsTest, TextCounterWithEqualCountsCallsBackAtOnceAndLeavesTheText) {
  auto* text = uiTarget->gameObject()->AddComponent<ui::Text>();
  text->text = "untouched";
  int calls = 0;
  host->StartCoroutine(TextCounterAnimation(text, 7, 7, 1, " pts", [&](ui::Text*, float count) {
    ++calls;
    EXPECT_EQ(count, 7.0f);
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text->text, "untouched");
}

// Every routine, when what it works on is missing or goes away, ends without calling back.
TEST_F(TweenUtilsTest, AbsentOrDestroyedObjectsEndTheRoutinesWithoutCallback) {
  // The makers below capture this by reference. It is null while the table is built and gets a new
  // component in each round before make is called.
  ui::Text* text = nullptr;
  const auto none = std::function<void()>();  // broken from the start
  struct Case {
    const char* what;
    // Deferred, so that it reads the fixture's pointers after SetUp has loaded the round's scene;
    // a routine made together with the table would hold objects of an older one.
    std::function<Routine()> make;
    std::function<void()> breakIt;  // runs a few frames in
  };
  const std::vector<Case> cases = {
      {"mover absent", [&] { return TransformToTarget(nullptr, target, 1, Recorder(), 0, 0); },
       none},
      {"target absent", [&] { return TransformToTarget(mover, nullptr, 1, Recorder(), 0, 0); },
       none},
      {"rect target absent", [&] { return RectTransformToTarget(uiMover, nullptr, 1, Recorder()); },
       none},
      {"rotated absent",
       [&] {
         return TransformRotateToAngles(nullptr, {0, 9, 0}, 1, Recorder());
       },
       none},
      {"target destroyed", [&] { return TransformToTarget(mover, target, 1, Recorder(), 0, 0); },
       [&] { Destroy(target->gameObject()); }},
      {"mover destroyed", [&] { return TransformToTarget(mover, target, 1, Recorder(), 0, 0); },
       [&] { Destroy(mover->gameObject()); }},
      {"rect mover destroyed",
       [&] { return RectTransformToTarget(uiMover, uiTarget, 1, Recorder()); },
       [&] { Destroy(uiMover->gameObject()); }},
      {"rotated destroyed",
       [&] {
         return TransformRotateToAngles(mover, {0, 0, 90}, 0.1f, Recorder());
       },
       [&] { Destroy(mover->gameObject()); }},
      {"text destroyed",
       [&] {
         // At speed 0.1 this steps by 1000 * 0.1 / 60 = 1.67 a frame and takes about 600 frames,
         // so it is still counting when the text is destroyed.
         return TextCounterAnimation(text, 0, 1000, 0.1f, "",
                                     [&](ui::Text*, float) { ++callbacks; });
       },
       [&] { Destroy(text->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh scene for every case
    text = uiTarget->gameObject()->AddComponent<ui::Text>();
    // Far enough away that a mover at speed 1 cannot arrive in the three frames before breakIt.
    target->SetPosition({100, 0, 0});
    uiTarget->SetPosition({100, 0, 0});
    callbacks = 0;
    RoutineHandle h = host->StartCoroutine(c.make());
    if (c.breakIt) {
      run.Step(3);
      ASSERT_TRUE(h.IsRunning());
      c.breakIt();
    } else {
      EXPECT_TRUE(h.IsRunning());  // waits one frame first
    }
    run.Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(callbacks, 0);
  }
}

TEST_F(TweenUtilsTest, RoutinesStopWhenTheirHostIsDisabled) {
  target->SetPosition({10, 0, 0});
  host->StartCoroutine(TransformToTarget(mover, target, 1.0f, Recorder(), false, false));
  run.Step(5);
  // Disabling the host drops the routine instead of pausing it, as the count of 0 below shows; it
  // does not call back.
  host->SetEnabled(false);
  const glm::vec3 stoppedAt = mover->position();
  EXPECT_GT(stoppedAt.x, 0.0f);
  run.Step(30);
  EXPECT_EQ(mover->position(), stoppedAt);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TweenUtilsTest, MoversFreezeWithTheGameClock) {
  target->SetPosition({10, 0, 0});
  host->StartCoroutine(TransformToTarget(mover, target, 1.0f, Recorder(), false, false));
  run.Step(5);
  // With a time scale of 0 the frame's delta time is 0, so frames go on but add no distance.
  Time::SetTimeScale(0.0f);
  const glm::vec3 frozenAt = mover->position();
  run.Step(30);
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(mover->position(), frozenAt);
}

struct RandomCase {
  // min is the first candidate and max the number of them, so 10 and 4 allow 10 to 13. A max or
  // count of zero or less gives an empty result.
  int32_t min, max, count;
  std::vector<int32_t> candidates;  // every value the result may hold
  size_t size;
};

TEST(GetRandomNumbersTest, ReturnsDistinctCandidatesUpToTheCount) {
  const RandomCase cases[] = {
      {0, 5, 3, {0, 1, 2, 3, 4}, 3},
      {0, 2, 5, {0, 1}, 2},
      {10, 4, 4, {10, 11, 12, 13}, 4},  // the second argument counts candidates
      {-3, 3, 1, {-3, -2, -1}, 1},
      {0, 0, 3, {}, 0},
      {0, 5, 0, {}, 0},
      {0, 5, -2, {}, 0},
      {0, -4, 2, {}, 0},
      {INT_MAX - 1, 5, 5, {INT_MAX - 1, INT_MAX}, 2},  // no wrap past the largest int32
  };
  Log::SetEcho(false);
  for (const RandomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ", " << c.max << ", " << c.count);
    const std::vector<int32_t> got = GetRandomNumbers(c.min, c.max, c.count);
    EXPECT_EQ(got.size(), c.size);
    // The set drops repeats, so equal sizes mean that no number came twice.
    const std::set<int32_t> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), got.size());
    for (int32_t v : got)
      EXPECT_NE(std::find(c.candidates.begin(), c.candidates.end(), v), c.candidates.end()) << v;
  }
  Log::SetEcho(true);
}

TEST(GetRandomNumbersTest, OrderIsRandomButRepeatsUnderAFixedSeed) {
  Random::Seed(1234);
  const auto first = GetRandomNumbers(0, 10, 10);
  Random::Seed(1234);
  EXPECT_EQ(GetRandomNumbers(0, 10, 10), first);

  // Five are asked for but only two exist, which leaves two possible orders. The generator still
  // runs on from seed 1234, so the forty draws are the same in every run.
  std::set<std::vector<int32_t>> orders;
  for (int i = 0; i < 40; ++i) orders.insert(GetRandomNumbers(0, 2, 5));
  EXPECT_EQ(orders, (std::set<std::vector<int32_t>>{{0, 1}, {1, 0}}));
  Random::SeedFromClock();
}

TEST(AngleBetweenVector2Test, SignedAngleOfTheDifferenceAgainstTheXAxis) {
  // The angle belongs to to - from: {5,5} to {4,4} gives (-1,-1) and so -135. Equal points give 0.
  // With y = -0.0 a bare atan2 returns -180, so the 180 expected there fixes the sign; the last
  // case, a hair below the axis, must stay negative.
  struct Case {
    glm::vec2 from, to;
    float degrees;
  } cases[] = {
      {{0, 0}, {0, -1}, -90},
      {{0, 0}, {-1, 0}, 180},
      {{0, 0}, {1, 0}, 0},
      {{0, 0}, {0, 1}, 90},
      {{1, 1}, {2, 2}, 45},
      {{5, 5}, {4, 4}, -135},
      {{2, 3}, {2, 3}, 0},
      {{0, 0}, {-1, -0.0f}, 180},  // -0 is not below 0
      {{0, 0}, {-1, -1e-4f}, -179.99427f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x
                                    << "," << c.to.y << ")");
    EXPECT_NEAR(AngleBetweenVector2(c.from, c.to), c.degrees, 1e-3f);
  }
}

TEST_F(TweenUtilsTest, AddListenerAccumulatesEntriesAndRefusesMissingParts) {
  auto* trigger = uiMover->gameObject()->AddComponent<ui::EventTrigger>();
  std::vector<glm::vec2> got;
  auto listener = [&](ui::PointerEventData& d) { got.push_back(d.position); };
  // The same listener added twice makes two entries, and both run on one press.
  AddListener(trigger, ui::EventTriggerType::PointerDown, listener);
  AddListener(trigger, ui::EventTriggerType::PointerDown, listener);
  AddListener(trigger, ui::EventTriggerType::PointerUp, listener);
  Log::SetEcho(false);
  // A missing listener is refused with a log line that names the event type, and a missing trigger
  // is refused too; neither adds an entry to the three.
  AddListener(trigger, ui::EventTriggerType::PointerDown, nullptr);
  EXPECT_NE(Log::LastLine().find("PointerDown"), std::string::npos);
  AddListener(nullptr, ui::EventTriggerType::PointerDown, listener);
  Log::SetEcho(true);
  EXPECT_EQ(trigger->triggers.size(), 3u);

  ui::PointerEventData data;
  data.position = {4, 5};
  trigger->Dispatch(ui::EventTriggerType::PointerDown, data);
  EXPECT_EQ(got, (std::vector<glm::vec2>{{4, 5}, {4, 5}}));
}

TEST_F(TweenUtilsTest, PointerOverUIAsksTheRaycasterAtTheFirstTouchElseTheMouse) {
  EXPECT_FALSE(IsPointerOverUIObject());  // nothing installed

  // A panel covering the left half of the screen.
  const auto previous = ui::EventSystem::SetRaycaster([this](const ui::PointerEventData& d) {
    std::vector<ui::RaycastResult> hits;
    if (d.position.x < 100) hits.push_back({uiMover->gameObject()});
    return hits;
  });
  run.input().PointerMove({50, 50});
  run.Step();
  EXPECT_TRUE(IsPointerOverUIObject());
  // The mouse still rests over the panel at x = 50, so a false here shows that the touch at 300 is
  // asked about in its place.
  run.input().TouchDown(0, {300, 50});
  run.Step();
  EXPECT_FALSE(IsPointerOverUIObject());
  // The lambda captures the fixture, so it must be taken out before the test ends.
  ui::EventSystem::SetRaycaster(previous);
}

}  // namespace
