/*
 * Feeds pointer, touch and key events to an InputState and steps it with BeginFrame, because the
 * queries show the state as of the last BeginFrame and not each event as it arrives. Then checks
 * DateTime's conversion between civil dates and ticks, and the override of Clock. Each input test
 * builds its own InputState, while the clock override is shared by the whole program.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Input.h"

using namespace engine;

namespace {

TEST(InputTest, EdgesLastOneFrameAndAQuickTapIsNotLost) {
  InputState in;
  in.PointerDown({10, 20});
  in.PointerUp({10, 20});  // pressed and released between two frames
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  // The release from the same gap is held back until this frame, so the tap reads as held for one
  // full frame.
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(InputTest, TouchesHaveIdsAndPhasesAndSeveralCanBeHeld) {
  InputState in;
  in.TouchDown(1, {0, 0});
  in.TouchDown(2, {100, 0});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  in.TouchMove(2, {110, 5});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(1).deltaPosition, glm::vec2(10, 5));
  in.TouchUp(1, {0, 0});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch is listed for one frame and then dropped, which moves finger 2 from index 1 to
  // index 0. Follow a finger by fingerId, not by index.
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 2);
}

TEST(InputTest, LosingFocusReleasesEverythingHeld) {
  InputState in;
  in.PointerDown({1, 1});
  in.TouchDown(3, {5, 5});
  in.KeyDown(Key::LeftArrow);
  in.BeginFrame();
  in.ReleaseAll();
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(in.GetKey(Key::LeftArrow));
  EXPECT_TRUE(in.GetKeyUp(Key::LeftArrow));
}

TEST(ClockTest, TicksCountFromYearOneAndDateIsMidnight) {
  // 2026-12-23 12:34:56 local; ticks as .NET's DateTime counts them.
  DateTime t = DateTime::FromCivil(2026, 12, 23, 12, 34, 56);
  EXPECT_EQ(DateTime::FromCivil(1, 1, 1).ticks, 0);
  // 719162 days of 864000000000 ticks each.
  EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).ticks, 621355968000000000LL);
  EXPECT_EQ(t.Date(), DateTime::FromCivil(2026, 12, 23));
  EXPECT_EQ(t.Year(), 2026);
  EXPECT_EQ(t.Month(), 12);
  EXPECT_EQ(t.Day(), 23);
  EXPECT_EQ(DateTime::FromCivil(2024, 2, 29).Day(), 29);
  Clock::SetOverride(t);
  EXPECT_EQ(Clock::Now(), t);
  // Left in place, the fixed time would leak into later tests.
  Clock::SetOverride(std::nullopt);
  EXPECT_GT(Clock::Now().Year(), 2000);
}

}  // namespace
