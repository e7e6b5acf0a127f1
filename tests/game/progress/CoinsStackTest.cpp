// Reward coins: the 3D burst's timing and spread, and the overlay coins sized for the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/CoinsStack.h"
#include "game/progress/UICoinsStack.h"
#include "game/services/VibrationManager.h"
#include "platform/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/World.h"

using namespace engine;
using TintoryGame::CoinsStack;
using TintoryGame::UICoinsStack;
using TintoryGame::Managers::VibrationManager;

namespace {

class CoinsStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Seed(7);
    world.RegisterScene("Coins", [this] {
      GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
      GameObject* heap = GameObject::Create("RewardCoins");
      heap->transform()->SetPosition({1.0f, 2.0f, -0.5f});
      stack = heap->AddComponent<CoinsStack>();
      stack->coinsSpeed = 60.0f;  // a flight of a few frames, so hiding marks its start
      for (int i = 0; i < 5; ++i) {
        GameObject* coin = GameObject::Create("Coin");
        coin->transform()->SetParent(heap->transform(), false);
        stack->coins.push_back(coin);
      }
      target = GameObject::Create("CoinsTarget")->transform();
      target->SetPosition({0.0f, 6.0f, 0.0f});
      stack->coinsTarget = target;
    });
    world.LoadSceneNow("Coins");
    run.Step();
  }
  int Shown() const {
    int n = 0;
    for (GameObject* c : stack->coins) n += c->activeSelf() ? 1 : 0;
    return n;
  }

  World world;
  HeadlessRunner run{world};
  CoinsStack* stack = nullptr;
  Transform* target = nullptr;
};

TEST_F(CoinsStackTest, CoinsSpreadAfterTheDelayThenLeaveOneASecondFromHalfASecondOn) {
  EXPECT_EQ(Shown(), 0);  // hidden from the first frame
  stack->Animate(2.0f);
  run.StepSeconds(1.95);
  EXPECT_EQ(Shown(), 0);
  run.StepSeconds(0.1);  // 2.05 s: spread
  EXPECT_EQ(Shown(), 5);
  const glm::vec3 origin = stack->transform()->position();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    GameObject* spot = GameObject::Find("Coin" + std::to_string(i) + "_Target");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(spot->transform()->position().z, origin.z);
    EXPECT_LE(glm::distance(spot->transform()->position(), origin), 3.0001f);
  }
  // Coin k leaves at 2.5 + k seconds and is gone a few frames later.
  run.StepSeconds(0.4);  // 2.45 s
  EXPECT_EQ(Shown(), 5);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    run.StepSeconds(0.35);  // 2.8 + k
    EXPECT_EQ(Shown(), 4 - k);
    EXPECT_FALSE(stack->coins[static_cast<size_t>(k)]->activeSelf());
    run.StepSeconds(0.65);  // 3.45 + k
  }
  EXPECT_EQ(VibrationManager::Instance()->pulses, 5);
}

TEST_F(CoinsStackTest, EveryCoinReachesATurnedTargetWhileItsSpreadIsStillUnderWay) {
  stack->coinsSpeed = 1.0f;  // the spread takes longer than the half second before the flight
  target->SetEulerAngles({0.0f, 0.0f, 30.0f});
  stack->Animate(0.0f);
  EXPECT_TRUE(run.RunUntil([&] { return Shown() == 0 && stack->spread; }, 60 * 60));
}

TEST(UICoinsStackTest, CoinsAreSizedForTheScreenAndFlyOneScreenHeightPerSecond) {
  World world;
  world.screenWidth = 540;
  world.screenHeight = 960;
  HeadlessRunner run{world};
  UICoinsStack* stack = nullptr;
  RectTransform* target = nullptr;
  world.RegisterScene("Coins", [&] {
    GameObject* heap = GameObject::CreateUI("UIRewardCoins");
    stack = heap->AddComponent<UICoinsStack>();
    stack->delay = 0.5f;
    for (int i = 0; i < 2; ++i) {
      GameObject* coin = GameObject::CreateUI("Coin");
      coin->transform()->SetParent(heap->transform(), false);
      static_cast<RectTransform*>(coin->transform())->sizeDelta = {120.0f, 80.0f};
      stack->coins.push_back(coin);
    }
    target = static_cast<RectTransform*>(GameObject::CreateUI("MoneyPanel")->transform());
    target->SetPosition({0.0f, 964.0f, 0.0f});  // one screen height plus the 4 it stops short
    stack->coinsTarget = target;
  });
  world.LoadSceneNow("Coins");
  // Started right after the stack was placed, before its first frame, as the HUD does.
  stack->StartCoroutine(stack->StartCoinsAnimation(0.0f));
  run.Step();
  EXPECT_FLOAT_EQ(stack->sizeCoef, 0.5f);
  EXPECT_FLOAT_EQ(stack->coinsSpeed, 960.0f);
  EXPECT_EQ(static_cast<RectTransform*>(stack->coins[0]->transform())->sizeDelta,
            glm::vec2(60.0f, 40.0f));
  run.StepSeconds(0.9);
  EXPECT_TRUE(stack->coins[0]->activeSelf());
  run.StepSeconds(0.2);
  EXPECT_FALSE(stack->coins[0]->activeSelf());
  EXPECT_TRUE(stack->coins[1]->activeSelf());  // left half a second later
  run.StepSeconds(0.5);
  EXPECT_FALSE(stack->coins[1]->activeSelf());
}

}  // namespace
