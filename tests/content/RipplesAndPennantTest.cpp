// The ripples a player makes on the liquid and the pennant on the boat's mast, in the real scene:
// where they sit, when they run and are drawn in the camera's view, where a press drops, and
// that the overlay's buttons keep their presses to themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "ScreenBox.h"
#include "content/scene/Ripples.h"
#include "game/hud/UIManager.h"
#include "game/mixing/RippleSystem.h"
#include "game/mixing/Waves.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/SafeArea.h"

using harness::Game;
using harness::Profile;
using TintoryContent::LiquidRipples;
using TintoryGame::RippleSystem;
using TintoryGame::UI::UIManager;

namespace {

struct Shape {
  int w, h;
};
const Shape kShapes[] = {{540, 960}, {600, 1300}, {1080, 2400}};

using harness::Box;

glm::vec2 ToScreen(glm::vec3 world) {
  return glm::vec2(engine::Camera::main()->WorldToScreenPoint(world));
}

// A renderer's box on the screen, cut to the screen: empty when none of it shows.
Box OnScreen(const engine::Renderer& r) {
  const engine::Bounds b = r.bounds();
  Box out;
  for (int i = 0; i < 8; ++i) {
    const glm::vec2 s =
        ToScreen(b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    out.min = glm::min(out.min, s);
    out.max = glm::max(out.max, s);
  }
  out.min = glm::max(out.min, glm::vec2(0.0f));
  out.max = glm::min(out.max, glm::vec2(engine::Screen::width(), engine::Screen::height()));
  return out;
}

// A button's own rectangle on the screen, in pixels.
Box ScreenBox(const engine::Component& c) {
  return harness::ScreenBox(dynamic_cast<const engine::RectTransform&>(*c.transform()));
}

class RipplesTest : public ::testing::Test {
 protected:
  void Start(Shape shape = {540, 960}) {
    game.reset();  // one world at a time
    game = std::make_unique<Game>(Profile(3, harness::LevelNamed(3, "Teapot")));
    engine::Screen::SetSize(shape.w, shape.h);
    game->Load();
    game->Step();
    layer = engine::GameObject::Find("LiquidRipples");
    ASSERT_NE(layer, nullptr);
    ripples = layer->GetComponent<RippleSystem>();
    look = layer->GetComponent<LiquidRipples>();
    ASSERT_NE(ripples, nullptr);
    ASSERT_NE(look, nullptr);
  }
  // Pours until the liquid is about `level` full, then lets the last drops land.
  void Fill(float level) { game->PourBoth(level); }
  engine::Material& Simulation() { return *ripples->GetMaterial(ripples->waterShader); }
  engine::MeshRenderer* Drawn() { return layer->GetComponent<engine::MeshRenderer>(); }
  // The screen point over the disc's own point (x, z), -0.5..0.5.
  glm::vec2 OnDisc(float x, float z) {
    return ToScreen(layer->transform()->TransformPoint({x, 0.0f, z}));
  }
  void Press(glm::vec2 at) {
    game->world().input().PointerDown(at);
    game->Step(3);
  }
  void Release(glm::vec2 at) {
    game->world().input().PointerUp(at);
    game->Step();
  }

  std::unique_ptr<Game> game;
  engine::GameObject* layer = nullptr;
  RippleSystem* ripples = nullptr;
  LiquidRipples* look = nullptr;
};

TEST_F(RipplesTest, TheDiscLiesOnTheLiquidsTopAndRestsSwitchedOffUntilItIsTouched) {
  Start();
  auto* lm = game->lm();
  EXPECT_EQ(layer->transform()->parent(), engine::GameObject::Find("LiquidSurface")->transform());
  ASSERT_NE(ripples->_bufferCurrent, nullptr);
  EXPECT_EQ(Drawn()->material()->mainTexture(), &ripples->_bufferCurrent->cpu);
  EXPECT_FALSE(ripples->enabled());
  EXPECT_FALSE(Drawn()->enabled());
  // Outside its own update nothing meets the collider: no paint ray, no drop.
  EXPECT_FALSE(layer->GetComponent<engine::MeshCollider>()->enabled());

  Fill(0.5f);
  const glm::vec3 liquidAt = lm->liquid->transform()->position();
  const float top = engine::GameObject::Find("LiquidSurface")->transform()->position().y;
  const glm::vec3 p = layer->transform()->position();
  EXPECT_NEAR(p.x, liquidAt.x, 1e-4f);
  EXPECT_NEAR(p.z, liquidAt.z, 1e-4f);
  EXPECT_GT(p.y, top);  // just over the top, clear of its waves ...
  EXPECT_LT(p.y, top + 0.1f);
  // ... and as wide as the liquid.
  EXPECT_NEAR(layer->transform()->lossyScale().x, lm->liquid->transform()->lossyScale().x, 1e-4f);
  EXPECT_FALSE(ripples->enabled());
}

TEST_F(RipplesTest, APressOnTheLiquidDropsWhereTheFingerIsAndTheRingsAreDrawnUntilTheySettle) {
  for (Shape shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Start(shape);
    Fill(0.5f);
    const glm::vec2 finger = OnDisc(0.2f, -0.15f);
    Press(finger);
    ASSERT_TRUE(ripples->enabled());
    EXPECT_TRUE(Drawn()->enabled());
    EXPECT_FALSE(OnScreen(*Drawn()).Empty());
    ASSERT_TRUE(Simulation().HasVector("_MousePos"));
    const glm::vec4 drop = Simulation().GetVector("_MousePos");
    EXPECT_NEAR(drop.x, 0.7f, 0.02f);
    EXPECT_NEAR(drop.y, 0.35f, 0.02f);
    const int steps = ripples->stepCount();
    Release(finger);

    game->Seconds(look->settleSeconds - 0.5);
    EXPECT_TRUE(ripples->enabled());  // the rings still spread
    EXPECT_GT(ripples->stepCount(), steps);
    game->Seconds(1.0);
    EXPECT_FALSE(ripples->enabled());
    EXPECT_FALSE(Drawn()->enabled());
    game.reset();
  }
}

// The pour buttons sit below the glass: the liquid's top never reaches under them, from the
// thinnest layer to a brimming glass, on any shape; and a press on one pours, with no drop.
TEST_F(RipplesTest, APressOnAPourButtonPoursAndMakesNoDrop) {
  for (Shape shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Start(shape);
    auto* hud = UIManager::Instance();
    for (float level : {0.0f, 0.5f, 0.9f}) {
      SCOPED_TRACE(level);
      if (level > 0.0f) Fill(level);
      if (game->lm()->Overflow()) break;
      for (const engine::ui::Button* button : {hud->leftFlowButton, hud->rightFlowButton}) {
        const Box box = ScreenBox(*button);
        for (int i = 0; i < 32; ++i) {
          const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
          ASSERT_FALSE(box.Contains(OnDisc(0.5f * std::cos(a), 0.5f * std::sin(a))))
              << button->name() << " meets the liquid's top at angle " << a;
        }
      }
    }
    game.reset();
    Start(shape);
    hud = UIManager::Instance();
    Fill(0.3f);
    game->Seconds(look->settleSeconds);
    const glm::vec2 button(hud->leftFlowButton->transform()->position());
    Press(button);
    EXPECT_TRUE(game->lm()->leftFlow->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(Simulation().HasVector("_MousePos"));
    EXPECT_FALSE(ripples->enabled());
    Release(button);
    game.reset();
  }
}

TEST_F(RipplesTest, OnceMixingIsOverTheSurfaceHearsNoMoreAndIsNotDrawn) {
  Start();
  Fill(0.5f);
  const glm::vec2 finger = OnDisc(0.0f, 0.0f);
  Press(finger);
  ASSERT_TRUE(ripples->enabled());
  Release(finger);
  game->lm()->SkipMixing();
  game->Step();
  EXPECT_FALSE(ripples->enabled());
  EXPECT_FALSE(Drawn()->enabled());
  const int steps = ripples->stepCount();
  Press(finger);
  EXPECT_FALSE(ripples->enabled());
  EXPECT_EQ(ripples->stepCount(), steps);
  EXPECT_FALSE(layer->GetComponent<engine::MeshCollider>()->enabled());
  Release(finger);
}

engine::GameObject* PennantOf(engine::GameObject* object) {
  for (engine::Transform* t : object->GetComponentsInChildren<engine::Transform>(true))
    if (t->name() == "Pennant") return t->gameObject();
  return nullptr;
}

TEST(PennantTest, TheBoatsMastFliesAWavingPennantInViewAndOtherObjectsHaveNone) {
  for (Shape shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Game game(Profile(3, harness::LevelNamed(3, "Boat")));
    engine::Screen::SetSize(shape.w, shape.h);
    game.Load();
    game.Step();
    engine::GameObject* pennant = PennantOf(game.lm()->objectForPaint);
    ASSERT_NE(pennant, nullptr);
    auto* waves = pennant->GetComponent<TintoryGame::Waves>();
    ASSERT_NE(waves, nullptr);
    EXPECT_LT(waves->waveHeight, 0.05f);  // a breeze, not the component's stormy default
    auto* drawn = pennant->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(drawn->enabled());
    const Box box = OnScreen(*drawn);
    EXPECT_FALSE(box.Empty());
    EXPECT_GE(box.min.x, 0.0f);
    EXPECT_LE(box.max.y, static_cast<float>(shape.h));
    const std::vector<glm::vec3> before = waves->mesh->positions();
    game.Seconds(0.25);
    const std::vector<glm::vec3>& after = waves->mesh->positions();
    ASSERT_EQ(after.size(), before.size());
    float moved = 0.0f;
    for (size_t i = 0; i < after.size(); ++i)
      moved = std::max(moved, glm::length(after[i] - before[i]));
    EXPECT_GT(moved, 0.005f);
    EXPECT_LT(moved, 0.06f);
    // No collider: the paint brush's rays pass it by.
    EXPECT_EQ(pennant->GetComponent<engine::Collider>(), nullptr);
  }
  Game game(Profile(3, harness::LevelNamed(3, "Teapot")));
  game.Load();
  game.Step();
  EXPECT_EQ(PennantOf(game.lm()->objectForPaint), nullptr);
}

}  // namespace
