// Short-lived surface sprites: a ripple fades toward its liquid and goes; the overfill circle
// spills particles in its colour once its animation is over.
#include <gtest/gtest.h>

#include <memory>

#include "game/mixing/Liquid.h"
#include "game/mixing/Overflow.h"
#include "game/mixing/Ripple.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/animation/Animation.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

using TintoryGame::Liquid;
using TintoryGame::Overflow;
using TintoryGame::Ripple;

namespace {

constexpr engine::Color kBlue{0, 0, 1, 1};

// Builds a one-track clip that grows the local scale from 0.1 to 1. The second key sits at
// `length`, so callers pass a positive length to keep the two keys apart in time.
std::shared_ptr<const engine::AnimationClip> Clip(float length) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "Spread";
  clip->length = length;
  engine::TransformTrack track;
  track.localScale.keys = {{0.0f, glm::vec3(0.1f)}, {length, glm::vec3(1.0f)}};
  clip->tracks.push_back(track);
  return clip;
}

// The world is declared before the runner because members are built in order and the runner is
// constructed from the world. gtest makes a new fixture for each test, so no objects or routines
// carry over.
class SurfaceSpriteTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::HeadlessRunner runner{world, 1.0f / 60.0f};

  Liquid* MakeLiquid() {
    engine::GameObject* go = engine::GameObject::Create("Liquid");
    auto material = std::make_shared<engine::Material>("Liquid", "liquid");
    material->SetColor(kBlue);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go->AddComponent<Liquid>();
  }
  // A white sprite with an animation of `length` seconds (none for 0).
  engine::GameObject* MakeSprite(float length) {
    engine::GameObject* go = engine::GameObject::Create("Sprite");
    // Starting from white, a fade toward blue shows only in red and green, while blue stays at 1.
    go->AddComponent<engine::SpriteRenderer>()->color = engine::Color::White();
    if (length > 0.0f) go->AddComponent<engine::Animation>()->AddClip(Clip(length));
    return go;
  }
  static engine::Color SpriteColour(engine::GameObject* go) {
    return go->GetComponent<engine::SpriteRenderer>()->color;
  }
};

// White to blue halfway leaves red at 1 - 0.5 = 0.5. The checks fall at about 0.3 s (fade over),
// 0.45 s (still there, same colour) and 0.55 s (gone), on either side of the 0.5 s animation.
TEST_F(SurfaceSpriteTest, ARippleGoesHalfwayToItsLiquidsColourThenRemovesItselfAfterItsAnimation) {
  Liquid* liquid = MakeLiquid();
  engine::GameObject* go = MakeSprite(0.5f);
  Ripple* ripple = go->AddComponent<Ripple>();
  // Tests false once the object is destroyed; the raw `go` must not be used after that point.
  engine::Ref<engine::GameObject> alive = go;
  runner.Step(1);
  ripple->SetLiquid(liquid);
  EXPECT_EQ(ripple->Liquid(), liquid);
  EXPECT_FLOAT_EQ(ripple->animDuration, 0.5f);
  EXPECT_EQ(ripple->endColor, kBlue);

  runner.StepSeconds(0.3);  // past half of the animation: the fade has stopped
  const engine::Color held = SpriteColour(go);
  EXPECT_NEAR(held.r, 0.5f, 0.03f);
  EXPECT_GE(held.r, 0.5f);  // never beyond halfway
  EXPECT_EQ(held.b, 1.0f);
  runner.StepSeconds(0.15);
  EXPECT_TRUE(alive);
  EXPECT_EQ(SpriteColour(go), held);
  runner.StepSeconds(0.1);
  EXPECT_FALSE(alive);
  // The fade and the removal must both have ended, leaving no routine behind for a destroyed
  // object.
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(SurfaceSpriteTest, GivingARippleTheSameLiquidAgainStartsNothingNew) {
  Liquid* liquid = MakeLiquid();
  engine::GameObject* go = MakeSprite(0.5f);
  Ripple* ripple = go->AddComponent<Ripple>();
  engine::Ref<engine::GameObject> alive = go;
  runner.Step(1);
  // Counted before the liquid is given, so the later check shows that two calls together started
  // exactly one routine.
  const size_t routines = world.routineCount();
  ripple->SetLiquid(liquid);
  runner.StepSeconds(0.2);
  // Comes 0.2 s into a 0.5 s life. A restarted schedule would end at about 0.7 s, so the ripple
  // being gone at 0.55 s proves that the first one still holds.
  ripple->SetLiquid(liquid);
  EXPECT_EQ(world.routineCount(), routines + 1);
  runner.StepSeconds(0.35);  // removed on the first schedule, not pushed back by the second
  EXPECT_FALSE(alive);
}

TEST_F(SurfaceSpriteTest, ARippleWithoutAnAnimationGoesAtOnce) {
  Liquid* liquid = MakeLiquid();
  engine::GameObject* go = MakeSprite(0.0f);
  engine::Ref<engine::GameObject> alive = go;
  // With no clip there is no duration to wait for, so a single frame is enough to remove the
  // object.
  go->AddComponent<Ripple>()->SetLiquid(liquid);
  runner.Step(1);
  EXPECT_FALSE(alive);
}

// The template carries only a build callback that fills in the root it is handed. Its particle
// system does not play on awake.
engine::Template SpillTemplate() {
  engine::Template t;
  t.name = "Spill";
  t.build = [](engine::GameObject& root) {
    root.AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
  };
  return t;
}

struct SpillCase {
  const char* name;
  float animation;  // seconds; 0 for none
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the fixture's.
class OverflowSpillTest : public SurfaceSpriteTest,
                          public ::testing::WithParamInterface<SpillCase> {};

TEST_P(OverflowSpillTest, TheCircleSpillsInItsOwnColourAsItsAnimationEnds) {
  const float length = GetParam().animation;
  // The component is given this template's address, so it has to outlive the frames in which the
  // spill is made.
  const engine::Template spill = SpillTemplate();
  engine::GameObject* circle = MakeSprite(length);
  circle->transform()->SetPosition({0.0f, 1.2f, 0.0f});
  Overflow* overflow = circle->AddComponent<Overflow>();
  overflow->overflowParticlesPrefab = &spill;
  const engine::Color liquid{0.2f, 0.7f, 0.3f, 1.0f};
  circle->GetComponent<engine::SpriteRenderer>()->color = liquid;  // as the liquid colours it

  // Searches the circle's children afresh on each call, so it sees particle systems added since
  // the last one.
  auto spilled = [&] { return circle->GetComponentsInChildren<engine::ParticleSystem>().size(); };
  if (length > 0.0f) {
    // For the 0.4 s clip this checks at 0.3 s, before the end, and the next steps go on to 0.45 s,
    // just after it.
    runner.StepSeconds(length - 0.1f);
    EXPECT_EQ(spilled(), 0u);
    runner.StepSeconds(0.15);
  } else {
    runner.Step(1);
  }
  // Fatal on purpose, because the next line indexes the first element.
  ASSERT_EQ(spilled(), 1u);
  engine::ParticleSystem* ps = circle->GetComponentsInChildren<engine::ParticleSystem>()[0];
  EXPECT_EQ(ps->transform()->parent(), circle->transform());
  EXPECT_EQ(ps->transform()->position(), glm::vec3(0.0f, 1.2f, 0.0f));
  EXPECT_EQ(ps->startColor(), liquid);
  runner.StepSeconds(1.0);
  EXPECT_EQ(spilled(), 1u);  // once

  // Called directly here: it switches off the sprite renderer and leaves the circle object in
  // place.
  overflow->DisableRenderer();
  EXPECT_FALSE(circle->GetComponent<engine::SpriteRenderer>()->enabled());
}

// The generator turns each row's name into the test's suffix, so names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Animations, OverflowSpillTest,
                         ::testing::Values(SpillCase{"NoAnimation", 0.0f},
                                           SpillCase{"PopAnimation", 0.4f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A missing template has to be reported in the log and leave the circle without children, instead
// of being dereferenced.
TEST_F(SurfaceSpriteTest, ACircleWithoutASpillTemplateSaysSoAndSpillsNothing) {
  engine::GameObject* circle = MakeSprite(0.0f);
  circle->AddComponent<Overflow>();
  runner.Step(1);
  EXPECT_NE(engine::Log::LastLine().find("no overflow particle template"), std::string::npos);
  EXPECT_EQ(circle->transform()->childCount(), 0);
}

}  // namespace
