// The payoff moments are seen: the fireworks and the reward coins stay inside the camera's view
// while they live, on every phone shape, whichever stage the camera is at.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/MousePainter.h"
#include "game/progress/CoinsStack.h"
#include "platform/Input.h"
#include "platform/painting/PaintSurface.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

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

namespace {

// The screen area of a renderer's box, in pixels.
float ScreenArea(const engine::Renderer& r) {
  const engine::Camera* cam = engine::Camera::main();
  const engine::Bounds b = r.bounds();
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec3 p = cam->WorldToScreenPoint(corner);
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

}  // namespace

// The painter asks for a sparkle on every painted frame of a bonus object; together they must
// not hide it: at most 15 % of the object's screen rectangle is ever under a sparkle.
TEST(PayoffMomentsTest, BonusSparklesCoverLittleOfTheObjectBeingPainted) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  engine::Screen::SetSize(540, 960);
  game.Load();
  auto* lm = game.lm();
  ASSERT_TRUE(lm->level->isBonusLevel);
  lm->SkipMixing();
  game.RunUntil([] { return TintoryGame::MousePainter::Instance()->paintingEnabled; }, 8.0);
  engine::PaintSurface* object = lm->bonusObjectsController->CurPaintObject();
  ASSERT_NE(object, nullptr);
  const auto* renderer = object->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  const float objectArea = ScreenArea(*renderer);
  ASSERT_GT(objectArea, 1000.0f);
  const engine::GameObject* proto = engine::Prototype(*lm->shineSparklePrefab);
  float worst = 0.0f;
  int shown = 0;
  for (int f = 0; f < 90; ++f) {
    const glm::vec3 at = renderer->bounds().center;  // as the painter does, on the hit point
    engine::GameObject* sparkle =
        engine::Instantiate(*lm->shineSparklePrefab, at, proto->transform()->rotation());
    sparkle->transform()->SetParent(object->transform(), true);
    game.Step();
    float covered = 0.0f;
    int live = 0;
    for (engine::SpriteRenderer* s : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
      if (s->gameObject()->name() != "ShineSparkle(Clone)") continue;
      ++live;
      if (s->enabled()) covered += ScreenArea(*s);
    }
    shown = std::max(shown, live);
    worst = std::max(worst, covered / objectArea);
  }
  EXPECT_GT(shown, 0);
  EXPECT_LE(worst, 0.15f);
  EXPECT_GT(worst, 0.0f);  // still a sparkle, not nothing
}
