// The liquid-surface effects in the real scene: ripples where the streams land, the spill of an
// overfilled vessel, the swell over the liquid, the slosh under a stopped clock and the object
// stand's spin.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameHarness.h"
#include "content/scene/SurfaceEffects.h"
#include "game/mixing/CollisionScript.h"
#include "game/mixing/Ripple.h"
#include "game/mixing/RotatingObject.h"
#include "game/mixing/WaterController.h"
#include "game/mixing/Wobble.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Ripple;

namespace {

constexpr engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// The first level with only the player's two pipes (red left, blue right), loaded.
std::unique_ptr<Game> PlayersPipesLevel() {
  auto game = std::make_unique<Game>(Profile(3, 1));
  LevelData* level = game->Level(3, 1);
  level->leftFlowColor = kRed;
  level->rightFlowColor = kBlue;
  level->addAutoFlow = false;
  level->addFlowOnStart = false;
  game->Load();
  return game;
}

engine::Material& LiquidMaterial(Game& game) {
  return *game.lm()->liquid->GetComponent<engine::MeshRenderer>()->material();
}

TEST(SurfaceEffectsSceneTest, RipplesComeAndGoWhileAStreamPoursSoTheirNumberStaysSmall) {
  const auto level = PlayersPipesLevel();
  Game& game = *level;
  auto* lm = game.lm();
  lm->leftFlow->Emit();

  std::vector<engine::Ref<Ripple>> seen;
  size_t most = 0;
  bool allKnowTheLiquid = true;
  for (int frame = 0; frame < 9 * 60; ++frame) {
    game.Step();
    const std::vector<Ripple*> live = engine::FindObjectsOfType<Ripple>();
    most = std::max(most, live.size());
    for (Ripple* r : live) {
      allKnowTheLiquid = allKnowTheLiquid && r->Liquid() == lm->liquid;
      bool known = false;
      for (const auto& s : seen) known = known || s.Get() == r;
      if (!known) seen.emplace_back(r);
    }
  }
  ASSERT_FALSE(lm->Overflow());
  EXPECT_GT(lm->liquid->ParticlesCount(), 300);
  EXPECT_TRUE(allKnowTheLiquid);
  EXPECT_GE(seen.size(), 60u);  // about ten a second while the liquid is wide enough
  EXPECT_LE(most, 10u);         // each lives 0.8 s, one every 0.1 s at most

  lm->leftFlow->StopEmitting();
  game.Seconds(4.0);  // the last drops land, their ripples play out
  EXPECT_TRUE(engine::FindObjectsOfType<Ripple>().empty());
}

TEST(SurfaceEffectsSceneTest, AStreamIsOneRibbonFromThePipeMouthToTheSurfaceUntilThePourEnds) {
  const auto level = PlayersPipesLevel();
  Game& game = *level;
  auto* lm = game.lm();
  auto* ribbon = lm->leftFlow->GetComponent<engine::ParticleSystemRenderer>();
  ASSERT_NE(ribbon, nullptr);
  ASSERT_EQ(ribbon->renderMode, engine::ParticleSystemRenderMode::Stream);
  const engine::GameObject* surface = engine::GameObject::Find("LiquidSurface");
  ASSERT_NE(surface, nullptr);
  std::vector<engine::StreamSegment> pieces;
  EXPECT_EQ(ribbon->BuildStream(pieces), 0u);

  lm->leftFlow->Emit();
  game.Seconds(1.5);
  ASSERT_GT(ribbon->BuildStream(pieces), 0u);
  const glm::vec3 mouth = lm->leftFlow->transform()->position();
  EXPECT_EQ(pieces.front().from, mouth);
  for (size_t i = 1; i < pieces.size(); ++i) ASSERT_EQ(pieces[i].from, pieces[i - 1].to) << i;
  // The drops break on the surface, and the ribbon runs on to it: it ends at the surface's top,
  // its last piece straight on from the one before (no kink where it lands).
  EXPECT_NEAR(pieces.back().to.y, surface->transform()->position().y, 0.02f);
  ASSERT_GE(pieces.size(), 2u);
  const auto along = [](const engine::StreamSegment& s) { return glm::normalize(s.to - s.from); };
  EXPECT_GT(glm::dot(along(pieces.back()), along(pieces[pieces.size() - 2])), 0.99f);
  EXPECT_LT(std::hypot(pieces.back().to.x - mouth.x, pieces.back().to.z - mouth.z), 0.06f);

  lm->leftFlow->StopEmitting();
  game.Seconds(0.2);
  ASSERT_GT(ribbon->BuildStream(pieces), 0u);
  EXPECT_LT(pieces.front().from.y, mouth.y - 0.05f);  // the tail falls away from the mouth
  game.Seconds(2.0);
  EXPECT_EQ(ribbon->BuildStream(pieces), 0u);
}

TEST(SurfaceEffectsSceneTest, TheVesselGrowsIntoPlaceAtLevelStartUnlessTheClockStandsStill) {
  {
    const auto level = PlayersPipesLevel();
    Game& game = *level;
    engine::Transform* vessel = game.lm()->vessel->transform();
    const glm::vec3 rest(1.0f);  // as the scene builds it
    EXPECT_LT(vessel->localScale().x, 0.9f);
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
      game.Step();
      largest = std::max(largest, vessel->localScale().x);
    }
    EXPECT_GT(largest, rest.x * 1.005f);    // a small overshoot ...
    EXPECT_EQ(vessel->localScale(), rest);  // ... then it settles exactly
  }
  {
    const int index = harness::FirstAutoFlowLevel(2);
    Game game(Profile(2, index));
    game.Load();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    const glm::vec3 rest = game.lm()->vessel->transform()->localScale();
    game.Step(3);
    EXPECT_EQ(game.lm()->vessel->transform()->localScale(), rest);
  }
}

TEST(SurfaceEffectsSceneTest, RingsStartOnTheLiquidWhereAStreamLandsAndFadeAfterThePour) {
  const auto level = PlayersPipesLevel();
  Game& game = *level;
  auto* lm = game.lm();
  engine::GameObject* surface = engine::GameObject::Find("LiquidSurface");
  ASSERT_NE(surface, nullptr);
  auto* rings = surface->GetComponent<TintoryGame::CollisionScript>();
  auto* slots = surface->GetComponent<engine::MeshRenderer>();
  engine::GameObject* drawn = engine::GameObject::Find("ImpactRings");
  auto* look = drawn ? drawn->GetComponent<engine::MeshRenderer>() : nullptr;
  ASSERT_NE(rings, nullptr);
  ASSERT_NE(slots, nullptr);
  ASSERT_NE(look, nullptr);
  game.Step();
  EXPECT_FALSE(look->enabled());  // nothing drawn while no ring runs

  lm->leftFlow->Emit();
  game.Seconds(1.5);
  ASSERT_GT(rings->waveNumber, 0);
  const size_t last = static_cast<size_t>(rings->waveNumber - 1);
  const glm::vec3 mouth = lm->leftFlow->transform()->position();
  EXPECT_NEAR(rings->impactPos[last].x, mouth.x, 0.05f);  // under the pipe that poured
  EXPECT_NEAR(rings->impactPos[last].y, mouth.z, 0.05f);
  EXPECT_GT(slots->material()->GetFloat("_WaveAmplitude" + std::to_string(last + 1)), 0.0f);
  EXPECT_TRUE(look->enabled());
  EXPECT_FALSE(slots->enabled());  // the disc only holds the slots

  lm->leftFlow->StopEmitting();
  game.Seconds(5.0);
  EXPECT_FALSE(look->enabled());
  EXPECT_TRUE(engine::FindObjectsOfType<engine::Rigidbody>().empty());  // no drop left over
}

TEST(SurfaceEffectsSceneTest, AnOverfilledVesselSpillsInTheLiquidsColourAfterTheCirclePops) {
  const auto level = PlayersPipesLevel();
  Game& game = *level;
  auto* lm = game.lm();
  while (!lm->Overflow() && lm->liquid->ParticlesCount() < 5000)
    lm->liquid->OnFlowCollision({}, lm->leftFlow);
  ASSERT_TRUE(lm->Overflow());
  engine::GameObject* circle = lm->liquid->OverfillCircle();
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(circle->GetComponent<engine::Animation>(), nullptr);
  auto spill = [&] { return circle->GetComponentsInChildren<engine::ParticleSystem>(); };

  game.Seconds(0.2);
  EXPECT_TRUE(spill().empty());
  game.Seconds(0.2);
  ASSERT_EQ(spill().size(), 1u);
  const engine::Color liquid = LiquidMaterial(game).color();
  EXPECT_EQ(circle->GetComponent<engine::SpriteRenderer>()->color, liquid);
  EXPECT_EQ(spill()[0]->startColor(), liquid);
  EXPECT_GT(spill()[0]->particleCount(), 0);
}

TEST(SurfaceEffectsSceneTest, TheLiquidsSloshStaysANumberWhileTheClockStandsStill) {
  // Build type 2 starts a level with the automatic centre pipe with the clock stopped.
  const int index = harness::FirstAutoFlowLevel(2);
  Game game(Profile(2, index));
  ASSERT_TRUE(game.Level(2, index)->addAutoFlow);
  game.Load();
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  ASSERT_NE(game.lm()->liquid->GetComponent<TintoryGame::Wobble>(), nullptr);
  auto finite = [&](const char* name) {
    const engine::Material& m = LiquidMaterial(game);
    return !m.HasFloat(name) || std::isfinite(m.GetFloat(name));
  };
  for (int i = 0; i < 30; ++i) {
    game.Step();
    ASSERT_TRUE(finite("_WobbleX") && finite("_WobbleZ")) << "frame " << i;
  }
  engine::Time::SetTimeScale(1.0f);
  game.Step(30);
  EXPECT_TRUE(LiquidMaterial(game).HasFloat("_WobbleX"));
  EXPECT_TRUE(finite("_WobbleX") && finite("_WobbleZ"));
}

TEST(SurfaceEffectsSceneTest, TheSwellRingsWhereAStreamLandsRidesOnTheLiquidAndSettlesAfter) {
  const auto level = PlayersPipesLevel();
  Game& game = *level;
  auto* lm = game.lm();
  engine::GameObject* layer = engine::GameObject::Find("LiquidSwell");
  ASSERT_NE(layer, nullptr);
  auto* water = layer->GetComponent<TintoryGame::WaterController>();
  auto* swell = layer->GetComponent<TintoryContent::LiquidSwell>();
  auto* look = layer->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(water && swell && look);
  ASSERT_NE(water->surfaceMesh(), nullptr);
  EXPECT_EQ(layer->GetComponent<engine::MeshFilter>()->sharedMesh().get(), water->surfaceMesh());
  ASSERT_EQ(water->waveSources.size(), 4u);  // one for every stream the scene has
  game.Step();
  EXPECT_FALSE(look->enabled());  // a still surface draws nothing

  auto heights = [&] {
    std::vector<float> h;
    for (const glm::vec3& v : water->surfaceMesh()->positions()) h.push_back(v.y);
    return h;
  };
  lm->leftFlow->Emit();
  game.Seconds(1.5);
  EXPECT_TRUE(look->enabled());
  const std::vector<float> before = heights();
  game.Step(6);
  EXPECT_NE(heights(), before);  // the swell moves while the stream pours

  // The left stream's source stands under its mouth, as the grid measures.
  engine::Transform* t = layer->transform();
  const glm::vec3 mouth = t->InverseTransformPoint(lm->leftFlow->transform()->position());
  const glm::vec3 source = water->waveSources[0]->transform()->position();
  EXPECT_NEAR(source.x, mouth.x, 1e-4f);
  EXPECT_NEAR(source.z, mouth.z, 1e-4f);

  // Drawn just over the liquid's top and within its round top, whatever the liquid's level.
  engine::Transform* liquid = lm->liquid->transform();
  const float top = liquid->position().y + liquid->localScale().y;
  const glm::vec3 centre = liquid->position();
  for (const glm::vec3& v : water->surfaceMesh()->positions()) {
    const glm::vec3 w = t->TransformPoint(v);
    ASSERT_NEAR(w.y, top + swell->lift, 0.04f);
    ASSERT_LE(std::max(std::abs(w.x - centre.x), std::abs(w.z - centre.z)), 1.0f);
  }
  const float radius = 0.5f * liquid->lossyScale().x;
  EXPECT_NEAR(look->material()->GetFloat("_Radius"), radius, 0.03f);  // a frame behind at most
  EXPECT_LT(radius, 0.5f * lm->liquid->vesselDiameter + 1e-4f);

  lm->leftFlow->StopEmitting();
  game.Seconds(swell->settleSeconds + 0.5);
  EXPECT_FALSE(look->enabled());
  EXPECT_GT(glm::length(water->waveSources[0]->transform()->position()), 100.0f);  // sent away
}

TEST(SurfaceEffectsSceneTest, TheObjectStandTurnsOnlyOnceThePaintingStageSwitchesItOn) {
  Game game(Profile(3, 1));
  game.Load();
  engine::GameObject* stand = game.lm()->levelObjectStand;
  auto* spin = stand->GetComponent<TintoryGame::RotatingObject>();
  ASSERT_NE(spin, nullptr);
  const glm::quat before = stand->transform()->rotation();
  game.Seconds(1.0);
  EXPECT_EQ(stand->transform()->rotation(), before);
  spin->active = true;
  game.Seconds(1.0);
  EXPECT_LT(std::fabs(glm::dot(stand->transform()->rotation(), before)), 0.95f);
}

}  // namespace
