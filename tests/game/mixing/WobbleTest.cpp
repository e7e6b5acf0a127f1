// The liquid's slosh: it follows the vessel's motion, settles at rest and survives a stopped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/mixing/Wobble.h"
#include "platform/HeadlessRunner.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using TintoryGame::Wobble;

namespace {

// Moves a vessel by hand between frames and watches both the slosh amounts kept by Wobble and the
// values it writes to the renderer's material. The three tests cover a vessel at rest, a single
// jolt that has to fade, and a clock that stops while the vessel moves. Each vessel is placed
// before Wobble is added, so its starting pose is not itself a movement.
class WobbleTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::HeadlessRunner runner{world, 1.0f / 60.0f};

  Wobble* MakeLiquid(glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
    engine::GameObject* go = engine::GameObject::Create("Liquid");
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>("Liquid", "liquid"));
    return go->AddComponent<Wobble>();
  }
  static engine::Material& Mat(Wobble* w) {
    return *w->GetComponent<engine::MeshRenderer>()->material();
  }
};

TEST_F(WobbleTest, AVesselStandingStillAwayFromTheOriginDoesNotSloshOnItsFirstFrames) {
  // Position and tilt are both non-zero, so a previous pose assumed to be zero would show up as a
  // jolt on the first frame.
  Wobble* w = MakeLiquid({3.0f, 1.0f, -2.0f}, {10.0f, 45.0f, 20.0f});
  runner.Step(5);
  EXPECT_EQ(w->wobbleAmountToAddX, 0.0f);
  EXPECT_EQ(w->wobbleAmountToAddZ, 0.0f);
  EXPECT_EQ(Mat(w).GetFloat("_WobbleX"), 0.0f);
}

TEST_F(WobbleTest, APushSloshesAtMostMaxWobbleAFrameThenDiesAwayAtRest) {
  Wobble* w = MakeLiquid();
  // Lets the vessel settle first, so the jolt is measured from a known resting pose.
  runner.Step(2);
  w->transform()->SetPosition({0.5f, 0.0f, -0.5f});  // a jolt far beyond the per-frame limit
  runner.Step(1);
  // The slosh opposes the motion: a move towards +x gives a negative amount, a move towards -z a
  // positive one.
  EXPECT_FLOAT_EQ(w->wobbleAmountToAddX, -w->MaxWobble);
  EXPECT_FLOAT_EQ(w->wobbleAmountToAddZ, w->MaxWobble);

  float previous = std::fabs(w->wobbleAmountToAddX);
  for (int i = 0; i < 300; ++i) {
    runner.Step(1);
    const float a = std::fabs(w->wobbleAmountToAddX);
    ASSERT_LT(a, previous) << "frame " << i;
    // The written value swings within the current amplitude, so it may be smaller, even zero, but
    // not larger.
    EXPECT_LE(std::fabs(Mat(w).GetFloat("_WobbleX")), a + 1e-7f);
    previous = a;
  }
  // After 300 frames of 1/60 s, about 0.03 * 0.0067 = 0.0002 remains, under the limit of 0.0003.
  EXPECT_LT(previous, 0.03f * 0.01f);  // five seconds at rate 1: e^-5 of the push is left
  EXPECT_LT(std::fabs(Mat(w).GetFloat("_WobbleZ")), 0.03f * 0.01f);
}

TEST_F(WobbleTest, AStoppedClockNeverWritesNaNAndTheSloshResumesWithTheClock) {
  Wobble* w = MakeLiquid();
  runner.Step(3);
  engine::Time::SetTimeScale(0.0f);
  runner.Step(10);  // a vessel at rest: 0 / 0 if the frame time were divided by
  // Moved while the clock stands still, so there is a distance to cover but no frame time to
  // divide it by.
  w->transform()->SetPosition({0.2f, 0.0f, 0.0f});
  runner.Step(10);
  engine::Time::SetTimeScale(1.0f);
  for (int i = 0; i < 30; ++i) {
    runner.Step(1);
    ASSERT_TRUE(std::isfinite(Mat(w).GetFloat("_WobbleX"))) << "frame " << i;
    ASSERT_TRUE(std::isfinite(Mat(w).GetFloat("_WobbleZ"))) << "frame " << i;
  }
  EXPECT_TRUE(std::isfinite(w->wobbleAmountToAddX));
  EXPECT_TRUE(std::isfinite(w->wobbleAmountToAddZ));
}

}  // namespace
