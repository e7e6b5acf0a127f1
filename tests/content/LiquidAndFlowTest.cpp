// The liquid's and the streams' arithmetic, in the real scene.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/painting/Highlight.h"
#include "game/painting/MousePainter.h"
#include "platform/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Flow;
using TintoryGame::Liquid;
using TintoryGame::Managers::LevelManager;

namespace {

constexpr engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

engine::Color LiquidColour(Liquid* liquid) {
  return liquid->GetComponent<engine::MeshRenderer>()->material()->color();
}

TEST(LiquidTest, FirstDropSetsTheColourAndTheSecondMovesItAQuarterOfTheWay) {
  Game game(Profile(3, 1));
  game.Level(3, 1)->leftFlowColor = kRed;
  game.Level(3, 1)->rightFlowColor = kBlue;
  game.Load();
  Liquid* liquid = game.lm()->liquid;
  liquid->OnFlowCollision({}, game.lm()->leftFlow);
  EXPECT_EQ(LiquidColour(liquid), kRed);
  EXPECT_EQ(game.lm()->CurColor(), kRed);
  liquid->OnFlowCollision({}, game.lm()->rightFlow);
  EXPECT_EQ(LiquidColour(liquid), engine::Color(0.75f, 0.0f, 0.25f, 1.0f));
  // After 200 drops the weight bottoms out at 0.01: each drop moves 0.5 % of the difference.
  while (liquid->ParticlesCount() < 200) liquid->OnFlowCollision({}, game.lm()->leftFlow);
  const float before = LiquidColour(liquid).b;
  liquid->OnFlowCollision({}, game.lm()->rightFlow);
  EXPECT_NEAR(LiquidColour(liquid).b - before, (1.0f - before) * 0.005f, 1e-6f);
}

TEST(LiquidTest, AutomaticCompletionWaitsForTheLineAtAThirdOfTheVessel) {
  Game game(Profile(3, 1, /*compareManually=*/false));
  LevelData* level = game.Level(3, 1);
  level->leftFlowColor = level->rightFlowColor = level->targetColor = kRed;
  game.Load();
  Liquid* liquid = game.lm()->liquid;
  float levelBefore = 0.0f;
  while (!game.lm()->MixingComplete() && liquid->ParticlesCount() < 2000) {
    levelBefore = liquid->LiquidLevel();
    liquid->OnFlowCollision({}, game.lm()->leftFlow);
  }
  ASSERT_TRUE(game.lm()->MixingComplete());
  // The colour is reported before the drop raises the level, so the first drop that finds the
  // liquid at the line completes mixing; the one before found it below.
  EXPECT_GE(levelBefore, 0.33f);
  EXPECT_LT(levelBefore - 0.001f / 0.6f, 0.33f);
  EXPECT_NEAR(liquid->transform()->localScale().y, 0.199f, 0.0011f);
}

TEST(LiquidTest, TheBottomFillsFirstThenTheLiquidRisesToTheBrim) {
  Game game(Profile(3, 1));
  game.Load();
  Liquid* liquid = game.lm()->liquid;
  engine::Transform* t = liquid->transform();
  liquid->OnFlowCollision({}, game.lm()->leftFlow);
  const float level = liquid->LiquidLevel();
  EXPECT_FLOAT_EQ(t->localScale().x, 0.33f);  // widened by 30 thousandths, no higher
  liquid->OnFlowCollision({}, game.lm()->leftFlow);
  EXPECT_FLOAT_EQ(liquid->LiquidLevel(), level);
  int overfilled = 0;
  game.lm()->Overfilled.Add([&] { ++overfilled; });
  while (!game.lm()->Overflow() && liquid->ParticlesCount() < 5000)
    liquid->OnFlowCollision({}, game.lm()->leftFlow);
  EXPECT_GE(t->localScale().y, 0.6f);
  EXPECT_LT(t->localScale().y, 0.6f + 0.0011f);
  EXPECT_EQ(overfilled, 1);
  // The circle sits just above the liquid's top; later drops spawn nothing more.
  engine::GameObject* circle = liquid->OverfillCircle();
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->transform()->position().y,
              t->position().y + t->localScale().y + 0.025f - 0.001f, 0.0015f);
  for (int i = 0; i < 5; ++i) liquid->OnFlowCollision({}, game.lm()->leftFlow);
  EXPECT_EQ(liquid->OverfillCircle(), circle);
  EXPECT_EQ(overfilled, 1);
}

TEST(FlowTest, TheSixHundredSixtySeventhDropEmptiesAPipe) {
  Game game(Profile(3, 1));
  game.Load();
  Flow* flow = game.lm()->leftFlow;
  // The vessel would overflow first; a bottomless liquid surface lets the pipe run dry.
  game.lm()->liquid->vesselHeight = 1000.0f;
  int changes = 0;
  flow->VolumeChanged.Add([&](Flow*) { ++changes; });
  int activations = 0;
  flow->FlowActivated.Add([&](Flow*) { ++activations; });
  flow->Emit();
  ASSERT_TRUE(game.RunUntil([&] { return !flow->Particles()->isPlaying(); }, 60));
  game.Seconds(3.0);  // drops in the air still land
  EXPECT_GE(changes, 667);
  EXPECT_LT(flow->Volume(), 0.0f);
  EXPECT_GT(flow->Volume(), -0.0015f * (changes - 666 + 1));
  flow->Emit();
  EXPECT_FALSE(flow->Particles()->isPlaying());
  EXPECT_EQ(activations, 2);  // raised even when nothing pours
}

TEST(FlowTest, DropsOnAnythingButTheLiquidSurfaceAreIgnored) {
  Game game(Profile(3, 1));
  game.Load();
  Flow* flow = game.lm()->leftFlow;
  // Turn the stream sideways, away from the vessel.
  flow->transform()->SetEulerAngles({0.0f, -90.0f, 0.0f});
  int changes = 0;
  flow->VolumeChanged.Add([&](Flow*) { ++changes; });
  flow->Emit();
  game.Seconds(1.0);
  flow->StopEmitting();
  game.Seconds(3.0);
  EXPECT_EQ(changes, 0);
  EXPECT_FLOAT_EQ(flow->Volume(), 1.0f);
}

TEST(FlowTest, SettingTheColourRecoloursTheStreamAndItsMaterial) {
  Game game(Profile(3, 1));
  game.Level(3, 1)->leftFlowColor = kRed;
  game.Load();
  Flow* flow = game.lm()->leftFlow;
  EXPECT_EQ(flow->Particles()->startColor(), kRed);
  auto* r = flow->GetComponent<engine::ParticleSystemRenderer>();
  EXPECT_EQ(r->material()->color(), kRed);
  EXPECT_EQ(r->material()->GetColor("_EmissionColor"), engine::Color(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(game.lm()->leftPipeMaterial->GetColor("_EmissionColor"),
            engine::Color(0.5f, 0, 0, 0.5f));
}

// The bonus pipes pour the gold of the bonus liquid: the template colours its stream before the
// stream has found its emitter, so the colour has to reach the particles and the material later.
TEST(FlowTest, BonusPipesPourTheBonusLiquidsColour) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  ASSERT_TRUE(game.lm()->level->isBonusLevel);
  const engine::Color gold = game.lm()->goalBonusColor;
  for (Flow* flow : {game.lm()->leftFlow, game.lm()->rightFlow}) {
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->FlowColor(), gold);
    EXPECT_EQ(flow->Particles()->startColor(), gold);
    auto* r = flow->GetComponent<engine::ParticleSystemRenderer>();
    EXPECT_EQ(r->material()->color(), gold);
    EXPECT_EQ(r->material()->GetColor("_EmissionColor"), gold * 0.5f);
  }
}

TEST(LevelLoadTest, TheFirstLevelComparesWithTwiceTheThresholdButNotOnALaterCycle) {
  {
    Game game(Profile(3, 0));
    game.Load();
    EXPECT_FLOAT_EQ(game.lm()->similarColorsThreshold, 0.06f);
  }
  Game game(Profile(3, harness::LevelCount(3)));  // the same catalogue level, one cycle later
  game.Load();
  EXPECT_EQ(game.lm()->levelIndex, 0);
  EXPECT_FLOAT_EQ(game.lm()->similarColorsThreshold, 0.03f);
}

TEST(LevelLoadTest, BuildTypeTwoStartsFrozenWithACentrePipeAndOthersDoNot) {
  for (int buildType : {1, 2, 3}) {
    SCOPED_TRACE(buildType);
    Game game(Profile(buildType, 1));
    LevelData* level = game.Level(buildType, 1);
    level->addAutoFlow = true;
    game.Load();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), buildType == 2 ? 0.0f : 1.0f);
    engine::Time::SetTimeScale(1.0f);
  }
}

// Leaving a frozen level before the first pour must not carry the stopped clock along: the next
// level's start stream and the HUD's delays would wait for a pour that never restarts it.
TEST(LevelLoadTest, LeavingAFrozenLevelStartsTheNextOneWithTheClockRunning) {
  struct Case {
    const char* how;
    void (*leave)(LevelManager*);
    int next;
  };
  for (const Case& c : {Case{"skip", [](LevelManager* lm) { lm->SkipLevelRewardCallBack(); }, 2},
                        Case{"previous", [](LevelManager* lm) { lm->PrevLevel(); }, 0}}) {
    SCOPED_TRACE(c.how);
    Game game(Profile(2, 1));
    for (int i : {0, 1, 2}) game.Level(2, i)->addAutoFlow = i == 1;
    game.Load();
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    c.leave(game.lm());
    game.Step(2);
    ASSERT_EQ(game.lm()->levelIndex, c.next);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST(LevelLoadTest, OnlyTheSubLevelsOfAFamilyCarryTheHighlight) {
  Game game(Profile(3, harness::LevelNamed(3, "House")));  // a main level
  game.Load();
  ASSERT_NE(game.lm()->objectForPaint, nullptr);
  EXPECT_NE(game.lm()->objectForPaint->GetComponentInChildren<TintoryGame::Highlight>(), nullptr);
  EXPECT_EQ(game.lm()->objectForPaint->transform()->parent(),
            game.lm()->levelObjectStand->transform());
}

}  // namespace
