// Turning stands: a fixed turn per physics step, so the spin follows scaled game time.
#include <gtest/gtest.h>

#include <cmath>

#include "game/mixing/RotatingObject.h"
#include "platform/HeadlessRunner.h"
#include "platform/Time.h"
#include "platform/World.h"

using TintoryGame::RotatingObject;

namespace {

// Runs one stand carrying a RotatingObject in a headless world and compares its final rotation
// with one computed from the physics steps the world counted. Each case sets a time scale and the
// active flag, so a slowed clock must give fewer turns, and a stopped clock or a switched-off
// component must give none.
struct SpinCase {
  const char* name;
  float timeScale;
  bool active;
};

class RotatingObjectTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(RotatingObjectTest, TurnsItsAngularVelocityEveryPhysicsStepAboutItsOwnAxes) {
  const SpinCase& c = GetParam();
  engine::World world;
  engine::HeadlessRunner runner(world, 1.0f / 60.0f);
  engine::GameObject* go = engine::GameObject::Create("Stand");
  const glm::quat tilt = engine::QuaternionEuler({30.0f, 0.0f, 0.0f});
  go->transform()->SetRotation(tilt);
  auto* spin = go->AddComponent<RotatingObject>();
  spin->angularVelocity = {0.0f, 2.0f, 0.0f};
  spin->active = c.active;
  engine::Time::SetTimeScale(c.timeScale);

  runner.StepSeconds(2.0);

  // Dividing the two clock values gives a whole step count up to rounding error, so the expected
  // angle follows the steps really taken: 100 steps at 2 degrees make 200.
  const double steps = std::round(world.time().fixedTime / world.time().fixedDeltaTime);
  EXPECT_NEAR(steps, 100.0 * c.timeScale, 1.0);
  const float degrees = c.active ? static_cast<float>(steps) * 2.0f : 0.0f;
  // Multiplying on the right turns about the tilted stand's own y axis; the reverse order would
  // turn about the world's.
  const glm::quat expected = tilt * engine::QuaternionEuler({0.0f, degrees, 0.0f});
  // A quaternion and its negation are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::fabs(glm::dot(go->transform()->rotation(), expected)), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Spins, RotatingObjectTest,
                         ::testing::Values(SpinCase{"FullSpeed", 1.0f, true},
                                           SpinCase{"HalfSpeed", 0.5f, true},
                                           SpinCase{"StoppedClock", 0.0f, true},
                                           SpinCase{"SwitchedOff", 1.0f, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
