// The development frame counter: off outside the development environment, otherwise a
// once-a-second count of real frames in a label at the top left.
#include "game/hud/FPS.h"

#include <gtest/gtest.h>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Overlay.h"

using namespace engine;
using TintoryGame::FPS;

namespace {

class FPSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    world.RegisterScene("S", [] {});
    world.LoadSceneNow("S");
    Application::SetTargetFrameRate(60);  // what the game's start-up sets
  }
  void TearDown() override {
    Application::SetDevelopmentMode(false);
    Log::SetEcho(true);
  }
  World world;
  HeadlessRunner run{world};  // 60 frames per second
};

TEST_F(FPSTest, OutsideDevelopmentItLeavesTheFrameRateAndTheScreenAlone) {
  Application::SetDevelopmentMode(false);
  auto* counter = GameObject::Create("FPS")->AddComponent<FPS>();
  run.StepSeconds(2.0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_FALSE(counter->enabled());
  EXPECT_EQ(counter->label(), nullptr);
  EXPECT_EQ(GameObject::Find("FPS Counter"), nullptr);
}

TEST_F(FPSTest, InDevelopmentItCountsRealFramesEvenWithTheGameClockStopped) {
  Application::SetDevelopmentMode(true);
  Time::SetTimeScale(0.0f);
  auto* counter = GameObject::Create("FPS")->AddComponent<FPS>();
  run.Step();
  EXPECT_EQ(Application::targetFrameRate(), 120);
  ASSERT_NE(counter->label(), nullptr);
  glm::vec2 corners[4];  // bottom left, top left, top right, bottom right
  ASSERT_TRUE(ui::Overlay::GetScreenCorners(*counter->label()->rectTransform(), corners));
  EXPECT_FLOAT_EQ(corners[1].x, 0.0f);
  EXPECT_FLOAT_EQ(corners[1].y, static_cast<float>(Screen::height()));
  EXPECT_FLOAT_EQ(corners[3].x, 200.0f);
  EXPECT_FLOAT_EQ(corners[3].y, Screen::height() - 200.0f);
  run.StepSeconds(2.2);
  EXPECT_NEAR(counter->lastFPS, 61, 1);  // a window closes on the first frame past 1 s
  EXPECT_EQ(counter->label()->text, std::to_string(counter->lastFPS));
  Time::SetTimeScale(1.0f);
}

TEST_F(FPSTest, TheLabelGoesWithTheCounter) {
  Application::SetDevelopmentMode(true);
  GameObject* go = GameObject::Create("FPS");
  go->AddComponent<FPS>();
  run.Step();
  ASSERT_NE(GameObject::Find("FPS Counter"), nullptr);
  go->SetActive(false);
  EXPECT_EQ(GameObject::Find("FPS Counter"), nullptr);  // Find sees active objects only
  go->SetActive(true);
  EXPECT_NE(GameObject::Find("FPS Counter"), nullptr);
  Destroy(go);
  run.Step();
  EXPECT_EQ(GameObject::Find("FPS Counter"), nullptr);
}

}  // namespace
