// The payoff moments are seen: the fireworks and the reward coins stay inside the camera's view
// while they live, on every phone shape, whichever stage the camera is at.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/painting/MousePainter.h"
#include "game/progress/CoinsStack.h"
#include "platform/Input.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"

using harness::Game;
using harness::Profile;

namespace {

struct Shape {
  int w, h;
};
const Shape kShapes[] = {{540, 960}, {600, 1300}, {1080, 2400}};

// What was seen over a run: how many points were checked and how many fell outside the view.
struct Seen {
  int points = 0, outside = 0;
  void Check(glm::vec3 world, float margin = 0.0f) {
    const engine::Camera* cam = engine::Camera::main();
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    ++points;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (s.z <= 0.0f || s.x < margin || s.x > w - margin || s.y < margin || s.y > h - margin)
      ++outside;
  }
};

// Every live spark of every fireworks copy.
void CheckFireworks(Seen& seen) {
  for (engine::ParticleSystem* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) {
    const engine::GameObject* root = ps->transform()->root()->gameObject();
    if (root->name() != "Fireworks(Clone)") continue;
    for (glm::vec3 p : ps->positions()) seen.Check(p);
  }
}

void SetShape(Shape s) {
  engine::Screen::SetSize(s.w, s.h);
}

}  // namespace

TEST(PayoffMomentsTest, MixingFireworksBurstInsideTheMixingViewOnEveryShape) {
  for (Shape shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Game game(Profile(3, 4));
    SetShape(shape);
    game.Load();
    game.lm()->SetMixingComplete(true);
    Seen seen;
    for (int f = 0; f < 90; ++f) {  // the brush leaves at 1.5 s and the camera follows it
      game.Step();
      CheckFireworks(seen);
    }
    EXPECT_GT(seen.points, 1000);
    EXPECT_EQ(seen.outside, 0);
  }
}

TEST(PayoffMomentsTest, RewardCoinsAndFireworksShowInFrontOfThePaintingCamera) {
  for (Shape shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Game game(Profile(3, 4));
    SetShape(shape);
    game.Load();
    game.lm()->SkipMixing();
    game.RunUntil([] { return TintoryGame::MousePainter::Instance()->paintingEnabled; }, 6.0);
    game.Seconds(1.0);  // the mixing fireworks are over
    game.lm()->Reward(30);
    TintoryGame::CoinsStack* heap = nullptr;
    for (auto* h : engine::FindObjectsOfType<TintoryGame::CoinsStack>())
      if (h->gameObject() != game.lm()->coinsStack) heap = h;
    ASSERT_NE(heap, nullptr);
    Seen coins, sparks;
    for (int f = 0; f < 60 * 6; ++f) {
      game.Step();
      CheckFireworks(sparks);
      for (engine::GameObject* c : heap->coins)
        if (c->activeInHierarchy()) coins.Check(c->transform()->position());
    }
    EXPECT_GT(coins.points, 60);
    EXPECT_EQ(coins.outside, 0);
    EXPECT_GT(sparks.points, 1000);
    EXPECT_EQ(sparks.outside, 0);
    for (engine::GameObject* c : heap->coins) EXPECT_FALSE(c->activeSelf());  // all flew in
  }
}
