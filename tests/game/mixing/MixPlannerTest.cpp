// The mixing model lands drops exactly as the vessel liquid does, and the planner finds pour
// recipes that really complete mixing, from an empty vessel or from one half poured.
#include "game/mixing/MixPlanner.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/core/LevelManager.h"
#include "game/core/LevelsData.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "platform/HeadlessRunner.h"
#include "platform/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace {

using engine::Color;
using TintoryGame::Flow;
using TintoryGame::Liquid;
using TintoryGame::Managers::LevelManager;
using namespace TintoryGame::Mixing;

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

LevelData TwoPipes(Color target) {
  LevelData level;
  level.leftFlowColor = kRed;
  level.rightFlowColor = kBlue;
  level.targetColor = target;
  return level;
}

// Replays a recipe's pours after `owedFirst` drops of the start stream, drop by drop, and says
// whether mixing completes on its very last drop.
bool CompletesOnItsLastDrop(const LevelData& level, const MixRules& rules, MixState s,
                            const Recipe& recipe, int startDrops = 0) {
  for (int i = 0; i < startDrops; ++i) {
    s.Land(rules, Pipe::Start, level.startFlowColor);
    if (s.CompletesMixing(rules, level.targetColor)) return false;
  }
  for (size_t k = 0; k < recipe.steps.size(); ++k) {
    const PourStep& step = recipe.steps[k];
    for (int i = 0; i < step.drops; ++i) {
      s.Land(rules, step.pipe,
             step.pipe == Pipe::Left ? level.leftFlowColor : level.rightFlowColor);
      if (s.overflowed) return false;
      const bool last = k + 1 == recipe.steps.size() && i + 1 == step.drops;
      if (s.CompletesMixing(rules, level.targetColor) != last) return false;
    }
  }
  return true;
}

// A level controller, a liquid and two streams: the real components, with no level loaded.
class RealLiquidTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::HeadlessRunner runner{world, 1.0f / 60.0f};
  LevelData level = TwoPipes(Color(0.5f, 0.0f, 0.5f, 1.0f));
  Liquid* liquid = nullptr;
  Flow* left = nullptr;
  Flow* right = nullptr;
  LevelManager* lm = nullptr;

  void SetUp() override {
    engine::GameObject* go = engine::GameObject::Create("Liquid");
    go->transform()->SetLocalScale({0.3f, 0.01f, 0.3f});
    auto material = std::make_shared<engine::Material>("Liquid", "liquid");
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    liquid = go->AddComponent<Liquid>();
    left = engine::GameObject::Create("Left")->AddComponent<Flow>();
    right = engine::GameObject::Create("Right")->AddComponent<Flow>();
    left->SetFlowColor(kRed);
    right->SetFlowColor(kBlue);
    runner.Step(1);  // the liquid takes its material; no level controller to start yet
    lm = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    lm->level = &level;
    lm->liquid = liquid;
  }
  Color LiquidColour() const {
    return liquid->GetComponent<engine::MeshRenderer>()->material()->color();
  }
};

TEST_F(RealLiquidTest, EveryDropLandsBitForBitAsInTheLiquid) {
  const MixRules rules;
  MixState s = MixState::Empty(rules);
  int completedAt = -1, modelCompletedAt = -1, overflowAt = -1, modelOverflowAt = -1;
  // Red until past the line, then blue through the target and on past the brim.
  for (int drop = 1; drop <= 700; ++drop) {
    const bool red = drop <= 260 || drop % 7 == 0;
    liquid->OnFlowCollision({}, red ? left : right);
    s.Land(rules, red ? Pipe::Left : Pipe::Right, red ? kRed : kBlue);
    ASSERT_EQ(s.color, LiquidColour()) << "drop " << drop;
    ASSERT_EQ(s.scale, liquid->transform()->localScale()) << "drop " << drop;
    ASSERT_EQ(s.liquidLevel, liquid->LiquidLevel()) << "drop " << drop;
    ASSERT_EQ(s.particlesCount, liquid->ParticlesCount());
    if (completedAt < 0 && lm->MixingComplete()) completedAt = drop;
    if (modelCompletedAt < 0 && s.CompletesMixing(rules, level.targetColor))
      modelCompletedAt = drop;
    if (overflowAt < 0 && liquid->Overfilled()) overflowAt = drop;
    if (modelOverflowAt < 0 && s.overflowed) modelOverflowAt = drop;
  }
  EXPECT_GT(completedAt, 260);
  EXPECT_EQ(modelCompletedAt, completedAt);
  EXPECT_GT(overflowAt, 600);
  EXPECT_EQ(modelOverflowAt, overflowAt);
}

TEST(MixStateTest, DropsSpreadThenRiseAndDrainTheirPipe) {
  const MixRules rules;
  MixState s = MixState::Empty(rules);
  s.Land(rules, Pipe::Left, kRed);
  EXPECT_EQ(s.color, kRed);  // the first drop sets the colour
  EXPECT_FLOAT_EQ(s.scale.x, 0.33f);
  EXPECT_FLOAT_EQ(s.scale.y, 0.01f);  // widening, not rising
  s.Land(rules, Pipe::Right, kBlue);
  EXPECT_EQ(s.color, Color(0.75f, 0.0f, 0.25f, 1.0f));  // a quarter of the way
  EXPECT_FLOAT_EQ(s.leftVolume, 1.0f - 0.0015f);
  EXPECT_FLOAT_EQ(s.rightVolume, 1.0f - 0.0015f);
  while (s.scale.x < rules.vesselDiameter) s.Land(rules, Pipe::Left, kRed);
  const float y = s.scale.y;
  s.Land(rules, Pipe::Left, kRed);
  EXPECT_FLOAT_EQ(s.scale.y, y + 0.001f);
  EXPECT_FALSE(s.overflowed);
  const int spare = s.DropsUntilFull(rules);
  for (int i = 0; i < spare; ++i) s.Land(rules, Pipe::Left, kRed);
  EXPECT_TRUE(s.full);
  EXPECT_FALSE(s.overflowed);
  s.Land(rules, Pipe::Left, kRed);
  EXPECT_TRUE(s.overflowed);
}

TEST(MixStateTest, MatchesNeedsTheLineAndTheDoubledThresholdOnTheFirstLevel) {
  MixRules rules;
  MixState s = MixState::Empty(rules);
  s.color = Color(0.5f, 0.0f, 0.5f, 1.0f);
  const Color target(0.546875f, 0.0f, 0.5f, 1.0f);  // 3/64 off: exact in floats
  s.liquidLevel = 0.34f;
  EXPECT_FALSE(s.Matches(rules, target));
  rules.firstLevel = true;
  EXPECT_TRUE(s.Matches(rules, target));
  s.liquidLevel = 0.32f;
  EXPECT_FALSE(s.Matches(rules, target));
  EXPECT_EQ(s.Difference(target), 0.046875f);
}

TEST(PlanMixTest, FindsATargetBetweenThePipesWithMarginAndRoomToSpare) {
  const MixRules rules;
  for (Color target : {Color(0.5f, 0.0f, 0.5f, 1.0f), Color(0.8f, 0.0f, 0.2f, 1.0f),
                       Color(0.1f, 0.0f, 0.9f, 1.0f), kBlue}) {
    const LevelData level = TwoPipes(target);
    const Recipe r = PlanMix(level, rules);
    ASSERT_TRUE(r.found) << target.r;
    EXPECT_LE(r.steps.size(), 2u);
    EXPECT_GT(r.colorMargin, 0.5f * rules.similarColorsThreshold);
    EXPECT_GT(r.dropsToSpare, 100);
    EXPECT_TRUE(r.end.Matches(rules, target));
    EXPECT_TRUE(CompletesOnItsLastDrop(level, rules, MixState::Empty(rules), r)) << r.ToString();
  }
}

TEST(PlanMixTest, FindsNothingOffTheLineBetweenThePipesOrInABonusLevel) {
  const MixRules rules;
  EXPECT_FALSE(PlanMix(TwoPipes(kGreen), rules).found);
  EXPECT_FALSE(PlanMix(TwoPipes(Color(0.5f, 0.1f, 0.5f, 1.0f)), rules).found);
  LevelData bonus = TwoPipes(kRed);
  bonus.isBonusLevel = true;
  EXPECT_FALSE(PlanMix(bonus, rules).found);
}

TEST(PlanMixTest, ADryPipeOrANearlyFullVesselLeavesTheTargetOutOfReach) {
  const MixRules rules;
  const LevelData level = TwoPipes(Color(0.5f, 0.0f, 0.5f, 1.0f));
  MixState dry = MixState::Empty(rules);
  dry.rightVolume = 0.003f;  // two drops of blue left
  EXPECT_FALSE(PlanMix(level, rules, dry).found);

  MixState nearlyFull = MixState::Empty(rules);
  while (nearlyFull.DropsUntilFull(rules) > 5) nearlyFull.Land(rules, Pipe::Left, kRed);
  EXPECT_FALSE(PlanMix(level, rules, nearlyFull).found);
}

TEST(PlanMixTest, RePlansFromAHalfPouredVessel) {
  const MixRules rules;
  const LevelData level = TwoPipes(Color(0.5f, 0.0f, 0.5f, 1.0f));
  // Past the line and all red: only blue can bring it to the target.
  MixState s = MixState::Empty(rules);
  for (int i = 0; i < 300; ++i) s.Land(rules, Pipe::Left, kRed);
  const Recipe r = PlanMix(level, rules, s);
  ASSERT_TRUE(r.found);
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(r.steps[0].pipe, Pipe::Right);
  EXPECT_EQ(r.totalDrops, r.steps[0].drops);
  EXPECT_TRUE(CompletesOnItsLastDrop(level, rules, s, r));
}

// Pours `pipe` from `s` until mixing completes; false if it overfills or runs dry first.
bool OnePourCompletes(const LevelData& level, const MixRules& rules, MixState s, Pipe pipe) {
  const Color c = pipe == Pipe::Left ? level.leftFlowColor : level.rightFlowColor;
  while (!s.overflowed && (pipe == Pipe::Left ? s.leftVolume : s.rightVolume) > 0.0f) {
    s.Land(rules, pipe, c);
    if (s.CompletesMixing(rules, level.targetColor)) return true;
  }
  return false;
}

TEST(PlanMixTest, CorrectsWithTheOtherPipeWhenNeitherPourAloneReachesTheLineOnTarget) {
  const MixRules rules;
  // Red and blue in turn up to 40 drops below the line; the target is what the vessel holds
  // now. Either pipe alone drifts out of the threshold before the line.
  MixState s = MixState::Empty(rules);
  for (int i = 0; s.scale.y < rules.minLiquidLevel * rules.vesselHeight - 0.04f; ++i)
    s.Land(rules, i % 2 ? Pipe::Right : Pipe::Left, i % 2 ? kBlue : kRed);
  const LevelData level = TwoPipes(s.color);
  ASSERT_FALSE(OnePourCompletes(level, rules, s, Pipe::Left));
  ASSERT_FALSE(OnePourCompletes(level, rules, s, Pipe::Right));

  const Recipe r = PlanMix(level, rules, s);
  ASSERT_TRUE(r.found);
  ASSERT_GE(r.steps.size(), 2u);
  EXPECT_NE(r.steps[0].pipe, r.steps[1].pipe);
  EXPECT_GT(r.colorMargin, 0.5f * rules.similarColorsThreshold);
  EXPECT_TRUE(CompletesOnItsLastDrop(level, rules, s, r)) << r.ToString();
}

TEST(PlanMixTest, TheStartStreamsDropsLandFirst) {
  const MixRules rules;
  // A target with green in it, as 23 drops of green at the start leave it (rate 45 x 0.5 s).
  MixState s = MixState::Empty(rules);
  for (int i = 0; i < 23; ++i) s.Land(rules, Pipe::Start, kGreen);
  for (int i = 0; i < 100; ++i) s.Land(rules, Pipe::Left, kRed);
  while (s.liquidLevel < rules.minLiquidLevel + 0.01f) s.Land(rules, Pipe::Right, kBlue);
  LevelData level = TwoPipes(s.color);
  level.addFlowOnStart = true;
  level.startFlowColor = kGreen;

  const Recipe r = PlanMix(level, rules);
  ASSERT_TRUE(r.found);
  EXPECT_FLOAT_EQ(r.end.startVolume, 1.0f - 23 * 0.0015f);
  EXPECT_TRUE(CompletesOnItsLastDrop(level, rules, MixState::Empty(rules), r, 23)) << r.ToString();
  level.addFlowOnStart = false;  // without the green the target is off the line
  EXPECT_FALSE(PlanMix(level, rules).found);
}

TEST(PlanMixTest, TheCentrePipePoursOnItsOwnClock) {
  const MixRules rules;
  LevelData level = TwoPipes(Color(0.5f, 0.0f, 0.5f, 1.0f));
  level.addAutoFlow = true;
  level.autoFlowColor = Color(0.5f, 0.0f, 0.5f, 1.0f);  // pours the target itself
  const Recipe r = PlanMix(level, rules);
  ASSERT_TRUE(r.found);
  // 11 drops (45/s x 0.25 s) at the start; the next pour is due 8.25 s = 371 drops later.
  int player = 0;
  for (const PourStep& step : r.steps) player += step.drops;
  EXPECT_EQ(r.totalDrops, player + 11 * (1 + player / 371));
  EXPECT_GT(r.end.gameTime, static_cast<float>(player) / 45.0f - 0.01f);

  // Green from the centre pipe lands whatever the player does: purple is out of reach.
  level.autoFlowColor = kGreen;
  EXPECT_FALSE(PlanMix(level, rules).found);
}

TEST(RecipeTest, ToStringListsThePours) {
  Recipe r;
  r.steps = {{Pipe::Left, 120}, {Pipe::Right, 80}, {Pipe::Left, 40}};
  EXPECT_EQ(r.ToString(), "left 120, right 80, left 40");
  EXPECT_EQ(Recipe{}.ToString(), "");
}

}  // namespace
