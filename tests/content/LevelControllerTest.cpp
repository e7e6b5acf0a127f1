// The level controller's rules where they are easy to get wrong, in the real scene.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/painting/MousePainter.h"
#include "game/progress/CoinsStack.h"
#include "game/progress/WinPanel.h"
#include "platform/Time.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Managers::LevelManager;

namespace {

// The tests call the level controller directly in a loaded scene and watch its state, its events
// and the work it leaves to later frames. Each builds its own Game from a profile, loads it,
// triggers one or more actions and then steps frames or simulated seconds. Changes to level data
// have to come before Load, and event listeners are added after Load but before the action they
// observe. A restart or level change takes effect during later frames, so the controller is
// fetched again through game.lm() afterwards.
constexpr engine::Color kRed{1, 0, 0, 1};

TEST(LevelControllerTest, TheTapOkHintShowsOnTheFirstLevelOnlyAndOnEveryMatchingReport) {
  for (int curLevel : {0, 1}) {
    SCOPED_TRACE(curLevel);
    Game game(Profile(3, curLevel));
    LevelData* level = game.Level(3, curLevel);
    // With the left stream and the target the same red, pouring from the left alone always gives a
    // matching colour. It is set before Load so the scene starts with these colours.
    level->leftFlowColor = level->targetColor = kRed;
    game.Load();
    LevelManager* lm = game.lm();
    while (lm->liquid->LiquidLevel() < 0.34f) lm->liquid->OnFlowCollision({}, lm->leftFlow);
    auto* hud = TintoryGame::UI::UIManager::Instance();
    // The loop above has filled the vessel to at least 0.34, so this further hit produces a
    // matching report to look at.
    lm->liquid->OnFlowCollision({}, lm->leftFlow);
    EXPECT_EQ(hud->tapOkPanel->activeSelf(), curLevel == 0);
    EXPECT_EQ(hud->darkBackgroundPanel->activeSelf(), curLevel == 0);
    hud->tapOkPanel->SetActive(false);  // a second matching report shows the hint again
    lm->liquid->OnFlowCollision({}, lm->leftFlow);
    EXPECT_EQ(hud->tapOkPanel->activeSelf(), curLevel == 0);
    // A match by itself does not end mixing, however often it is reported.
    EXPECT_FALSE(lm->MixingComplete());
  }
}

TEST(LevelControllerTest, TheBonusCountdownStartsFourSecondsAfterMixingAndEndsThirtyLater) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  LevelManager* lm = game.lm();
  ASSERT_TRUE(lm->level->isBonusLevel);
  double firstTick = -1.0, over = -1.0;
  int overCount = 0;
  lm->BonusTimerTicked.Add([&](float, float total) {
    EXPECT_FLOAT_EQ(total, 30.0f);
    // Only the first tick is timed; the negative start value marks that none has come yet.
    if (firstTick < 0) firstTick = engine::Time::time();
  });
  lm->BonusTimerOver.Add([&] {
    over = engine::Time::time();
    ++overCount;
  });
  lm->SetMixingComplete(true);
  const double start = engine::Time::time();
  // The countdown should end 4 + 30 = 34 s after mixing. The two seconds beyond would reveal a
  // second end event.
  game.Seconds(36.0);
  EXPECT_NEAR(firstTick - start, 4.0, 0.05);
  EXPECT_NEAR(over - firstTick, 30.0, 0.1);
  EXPECT_EQ(overCount, 1);
  EXPECT_LE(lm->bonusTimer, 0.0f);
}

TEST(LevelControllerTest, InBuildTypeFourABonusLevelCompletesOnceAndTheCountdownStaysOff) {
  Game game(Profile(4, harness::FirstBonusLevel(4)));
  game.Load();
  LevelManager* lm = game.lm();
  ASSERT_TRUE(lm->level->isBonusLevel);
  int painted = 0, over = 0, ticks = 0;
  lm->PaintingCompleted.Add([&] { ++painted; });
  lm->BonusTimerOver.Add([&] { ++over; });
  lm->BonusTimerTicked.Add([&](float, float) { ++ticks; });
  lm->SetMixingComplete(true);
  // Longer than the 34 s a running countdown would need, so zero ticks means it never started.
  game.Seconds(40.0);
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(lm->bonusTimerEnabled);
}

TEST(LevelControllerTest, SkippingABonusObjectThatIsAlreadyPaintedDoesNothing) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  LevelManager* lm = game.lm();
  lm->SkipMixing();
  EXPECT_TRUE(lm->MixingComplete());
  auto* painter = TintoryGame::MousePainter::Instance();
  // The first skip ended mixing. Clearing the flag makes the current object count as unpainted, so
  // the next skip has something to do.
  painter->bonusObjectPainted = false;
  // The number of running routines is the baseline: a skip that works starts exactly one more, and
  // one that is ignored starts none.
  const size_t routines = game.world().routineCount();
  lm->SkipMixing();
  EXPECT_TRUE(painter->bonusObjectPainted);
  EXPECT_EQ(game.world().routineCount(), routines + 1);  // the change to the next object
  lm->SkipMixing();                                      // the same object again
  EXPECT_EQ(game.world().routineCount(), routines + 1);
}

TEST(LevelControllerTest, RestartingAStageAfterACycleStaysInThatCycle) {
  // The second stage of a two-stage family, one cycle through the catalogue later.
  const int n = harness::LevelCount(3), main = harness::FirstFamily(3, 1);
  // Level numbers keep growing past the catalogue, and the index is what remains after whole
  // cycles. With 20 levels and a family at 5, level 26 plays index 6, and a restart goes to level
  // 25, index 5, not back to level 5.
  Game game(Profile(3, n + main + 1));
  game.Load();
  ASSERT_EQ(game.lm()->levelIndex, main + 1);
  EXPECT_EQ(game.lm()->SublevelNumberString(), "_2");
  game.lm()->RestartLevel();
  game.Step(2);
  EXPECT_EQ(game.profile()->curLevel, n + main);
  EXPECT_EQ(game.lm()->levelIndex, main);
  EXPECT_EQ(game.profile()->lastLevel, n + main + 1);  // not lowered
}

TEST(LevelControllerTest, ASecondWayOutBeforeTheReloadIsIgnored) {
  Game game(Profile(3, 4));
  game.Load();
  // One step back from 4 gives 3. The two calls after it come before the frames that carry out the
  // reload, so they must not move the level again.
  game.lm()->PrevLevel();
  TintoryGame::UI::WinPanel::NextLevel();
  game.lm()->PrevLevel();
  game.Step(2);
  EXPECT_EQ(game.profile()->curLevel, 3);
}

TEST(LevelControllerTest, RewardPaysAtOnceAndTheCoinsAndFireworksFollow) {
  Game game(Profile(3, 4));
  game.Load();
  LevelManager* lm = game.lm();
  const int money = game.profile()->money;
  auto* hud = TintoryGame::UI::UIManager::Instance();
  lm->Reward(30);
  // The balance is already raised when Reward returns, before any frame runs; only the show around
  // it is delayed.
  EXPECT_EQ(game.profile()->money, money + 30);
  auto heaps = engine::FindObjectsOfType<TintoryGame::CoinsStack>();
  TintoryGame::CoinsStack* heap = nullptr;
  // The scene already holds the controller's own coinsStack object, so the reward's heap is the
  // one that is not it.
  for (auto* h : heaps)
    if (h->gameObject() != lm->coinsStack) heap = h;
  ASSERT_NE(heap, nullptr);
  const glm::vec3 expected = lm->rewardSpawnPos->position() + glm::vec3(0, 0, -0.5f);
  EXPECT_NEAR(glm::distance(heap->transform()->position(), expected), 0.0f, 1e-5f);
  game.Seconds(2.1);
  EXPECT_TRUE(heap->spread);
  EXPECT_EQ(hud->oldMoneyValue, static_cast<float>(money));  // the counter waits for the coins
  // Now 2.6 s after the reward, just past the counter call at 2.5 s.
  game.Seconds(0.5);
  EXPECT_EQ(hud->oldMoneyValue, static_cast<float>(money + 30));
  // Then the coins fly off one after another and vanish at the heap's target.
  ASSERT_FALSE(heap->coins.empty());
  ASSERT_NE(heap->coinsTarget, nullptr);
  game.RunUntil(
      [&] {
        for (engine::GameObject* c : heap->coins)
          if (c->activeSelf()) return false;
        return true;
      },
      20.0);
  // Spent coins stay in the list and are only switched off. They are checked again here because
  // the wait above may also end by its time limit.
  for (engine::GameObject* c : heap->coins) EXPECT_FALSE(c->activeSelf());
}

}  // namespace
