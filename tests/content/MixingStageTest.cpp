// The mixing stage end to end, in the real scene: streams pour real particles into the vessel.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/progress/WinPanel.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Managers::LevelManager;

namespace {

// Purple is the even mix of the other two: (1 + 0) / 2 = 0.5 in both red and blue.
constexpr engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kPurple{0.5f, 0, 0.5f, 1};

// Changes the level's data in place, so the tests call it before Load. Both automatic flow flags
// are cleared, which leaves the test's own pours as the liquid's source.
void MakeRedBlue(LevelData* level) {
  level->leftFlowColor = kRed;
  level->rightFlowColor = kBlue;
  level->targetColor = kPurple;
  level->addAutoFlow = false;
  level->addFlowOnStart = false;
}

TEST(MixingStageTest, PouringTheRightMixAndPressingCompareCompletesMixing) {
  Game game(Profile(3, 1));
  MakeRedBlue(game.Level(3, 1));
  game.Load();
  LevelManager* lm = game.lm();
  ASSERT_EQ(lm->levelIndex, 1);
  std::vector<std::string> misses;
  lm->MixingMiss.Add([&](const std::string& why) { misses.push_back(why); });
  int completed = 0;
  lm->MixingCompleted.Add([&] { ++completed; });

  // 0.2 stays under the line, which sits at about 0.33 of the vessel. The mix is already even
  // here, so the miss must be about the amount and not the colour.
  game.PourBoth(0.2f);
  lm->CompareColors();
  EXPECT_EQ(misses, (std::vector<std::string>{"Pour the water up to the line"}));

  game.PourBoth(0.45f);
  // The drops are blended one after another, each with its own weight, so equal pours land near
  // 0.5 and not exactly on it.
  EXPECT_NEAR(lm->CurColor().r, 0.5f, 0.03f);
  EXPECT_NEAR(lm->CurColor().b, 0.5f, 0.03f);
  EXPECT_EQ(completed, 0);  // manual comparison: waits for the button
  lm->CompareColors();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(lm->MixingComplete());
  EXPECT_FALSE(lm->leftFlow->Particles()->isPlaying());
  // Pipes no longer pour once mixing is complete.
  lm->leftFlow->Emit();
  EXPECT_FALSE(lm->leftFlow->Particles()->isPlaying());
}

TEST(MixingStageTest, AWrongColourIsReportedAsSuch) {
  Game game(Profile(3, 1));
  MakeRedBlue(game.Level(3, 1));
  game.Load();
  std::vector<std::string> misses;
  game.lm()->MixingMiss.Add([&](const std::string& why) { misses.push_back(why); });
  game.lm()->leftFlow->Emit();
  // Pouring from the left pipe alone leaves the liquid pure red against a purple target. At 0.4 it
  // is over the line, so the colour is the remaining complaint. If the wait ran out too early, the
  // message checked below would differ and the test would still fail.
  game.RunUntil([&] { return game.lm()->liquid->LiquidLevel() >= 0.4f; }, 30);
  game.lm()->leftFlow->StopEmitting();
  // Gives the drops still in the air time to land before the colours are compared.
  game.Seconds(1);
  game.lm()->CompareColors();
  EXPECT_EQ(misses, (std::vector<std::string>{"Wrong color"}));
}

TEST(MixingStageTest, OverfillingFailsAndRestartsTheLevelTwoSecondsLater) {
  harness::SentEvents sent;
  Game game(Profile(3, 1));
  MakeRedBlue(game.Level(3, 1));
  game.Load();
  LevelManager* first = game.lm();
  int overfilled = 0;
  first->Overfilled.Add([&] { ++overfilled; });
  first->leftFlow->Emit();
  first->rightFlow->Emit();
  ASSERT_TRUE(game.RunUntil([&] { return first->Overflow(); }, 60));
  EXPECT_EQ(overfilled, 1);
  EXPECT_FALSE(first->leftFlow->Particles()->isPlaying());
  ASSERT_NE(first->liquid->OverfillCircle(), nullptr);
  // The reference turns false once the level manager is destroyed, which is how the restart is
  // noticed. The raw pointer `first` must not be used after that point.
  engine::Ref<LevelManager> old = first;
  // The two waits straddle the delay: at 1.9 seconds the old scene must still stand, and at 1.9 +
  // 0.2 = 2.1 it must be gone.
  game.Seconds(1.9);
  EXPECT_TRUE(old);  // not yet
  game.Seconds(0.2);
  EXPECT_FALSE(old);  // restarted through the interstitial path: a new scene
  ASSERT_NE(game.lm(), nullptr);
  EXPECT_EQ(game.lm()->levelIndex, 1);
  EXPECT_FALSE(game.lm()->Overflow());
  EXPECT_EQ(sent.Count("interstitial_restart_level"), 1);
}

TEST(MixingStageTest, ABonusLevelOverfillsIntoMixingComplete) {
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  LevelManager* lm = game.lm();
  ASSERT_TRUE(lm->level->isBonusLevel);
  // A bonus level has no mix to match: its target is the colour of the bonus liquid itself.
  EXPECT_EQ(lm->level->targetColor, lm->liquidBonusMaterial->color());
  EXPECT_NE(lm->leftFlow->transform()->root()->gameObject()->name().find("BonusPipe"),
            std::string::npos);  // the spawned pipes pour
  lm->leftFlow->Emit();
  lm->rightFlow->Emit();
  ASSERT_TRUE(game.RunUntil([&] { return lm->MixingComplete(); }, 60));
  // The liquid does reach the brim, yet the level manager must not call it an overflow, since on
  // an ordinary level that fails and restarts the level.
  EXPECT_FALSE(lm->Overflow());
  EXPECT_TRUE(lm->liquid->Overfilled());
  EXPECT_GE(lm->liquid->LiquidLevel(), 1.0f);
  // At the moment mixing completes the timer stands at its full length.
  EXPECT_FLOAT_EQ(lm->bonusTimer, lm->bonusTime);
}

TEST(MixingStageTest, BuildTypeFourPlaysAFamilyStageByStageAndPaysOnTheLastOnly) {
  // The first main level with two sub-levels, which follow it.
  const int main = harness::FirstFamily(4, 2);
  // The three stages share this one number and differ only in their suffix, although their
  // catalogue indices are main, main + 1 and main + 2.
  const int number = harness::FirstCycleNumber(4, main);
  Game game(Profile(4, main));
  // All three stages get the same colours before loading, so one pour solves each of them.
  for (int i = main; i <= main + 2; ++i) MakeRedBlue(game.Level(4, i));
  game.Load();
  const int startMoney = game.profile()->money;
  const char* suffixes[] = {"_1", "_2", "_3"};
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    // Fetched anew in each round, because moving to the next level replaces the scene and the
    // manager with it.
    LevelManager* lm = game.lm();
    EXPECT_EQ(lm->levelIndex, main + stage);
    EXPECT_EQ(lm->LevelNumberString(), std::to_string(number));
    EXPECT_EQ(lm->SublevelNumberString(), suffixes[stage]);
    int painted = 0;
    lm->PaintingCompleted.Add([&] { ++painted; });
    game.PourBoth(0.45f);
    lm->CompareColors();
    EXPECT_EQ(painted, 1);  // no painting stage in this build type
    EXPECT_TRUE(lm->levelCompleted);
    // The first two stages must leave the money at its starting value. The third adds the reward
    // of its own level data, the one at main + 2.
    EXPECT_EQ(game.profile()->money,
              startMoney + (stage == 2 ? game.Level(4, main + 2)->reward : 0));
    EXPECT_EQ(game.profile()->lastLevel, main + stage + 1);
    // The last stage is not left, so the restart below is made from the third stage.
    if (stage < 2) {
      TintoryGame::UI::WinPanel::NextLevel();
      game.Step(2);
    }
  }
  // Restarting the third stage goes back to the family's first.
  game.lm()->RestartLevel();
  game.Step(2);
  EXPECT_EQ(game.lm()->levelIndex, main);
  EXPECT_EQ(game.profile()->curLevel, main);
  EXPECT_EQ(game.profile()->lastLevel, main + 3);  // the furthest point stays
}

TEST(MixingStageTest, PrevSkipAndRestartMoveTheLevelAndReload) {
  // "House", a main level right after a single level.
  const int house = harness::LevelNamed(3, "House");
  Game game(Profile(3, house));
  // The level before must stand alone, because a restart inside a family jumps to the family's
  // first stage and the "restart" case would then land elsewhere.
  const LevelData* previous = game.Level(3, house - 1);
  ASSERT_TRUE(!previous->isSubLevel && previous->subLevels.Count() == 0) << previous->name;
  harness::PayingAds ads;
  engine::Ads::Use(&ads);
  game.Load();
  struct Case {
    const char* what;
    std::function<void(LevelManager*)> act;
    int expectCurLevel;
  };
  // The cases share one game and each starts where the one before ended, so their order matters.
  // From house, "previous" gives house - 1, "restart" stays there, "skip" gives house, and the
  // double skip gives house + 1, not house + 2.
  const Case cases[] = {
      {"previous", [](LevelManager* lm) { lm->PrevLevel(); }, house - 1},
      {"restart", [](LevelManager* lm) { lm->RestartLevel(); }, house - 1},
      {"skip", [](LevelManager* lm) { lm->SkipLevel(); }, house},
      {"skip twice in a frame",
       [](LevelManager* lm) {
         lm->SkipLevel();
         lm->SkipLevel();
       },
       house + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every action must replace the scene, even a restart that keeps the same index, so this
    // reference has to be empty two steps later.
    engine::Ref<LevelManager> before = game.lm();
    c.act(game.lm());
    game.Step(2);
    EXPECT_FALSE(before);
    EXPECT_EQ(game.profile()->curLevel, c.expectCurLevel);
    EXPECT_EQ(game.lm()->levelIndex, c.expectCurLevel);
  }
  const auto completed = [&](int i) {
    return game.profile()->levelsCompleted[static_cast<size_t>(i)];
  };
  // The two skips left house - 1 and house behind and marked both as completed. The level reached
  // last, house + 1, has not been completed, which also shows that the second skip in the same
  // frame did nothing.
  EXPECT_TRUE(completed(house - 1));
  EXPECT_TRUE(completed(house));
  EXPECT_FALSE(completed(house + 1));
  EXPECT_EQ(game.profile()->lastLevel, house + 1);
  // SkipLevel is called three times but shows two adverts, one per case. Going back and restarting
  // show no rewarded advert.
  EXPECT_EQ(ads.rewardedShown, 2);
  EXPECT_EQ(game.profile()->skipsCount, 3);  // a test build does not count skips
}

// The content names a family's picture on its main level, where it is counted, and on its last
// stage, where a win credits it. Skipping through the family credits it once, as winning does.
TEST(MixingStageTest, SkippingThroughAFamilyCreditsItsPictureOnce) {
  const int main = harness::FirstFamily(3, 1);
  Game game(Profile(3, main));
  const int g = game.Level(3, main)->galleryItemIndex;
  ASSERT_GE(g, 0);
  // This family has a single sub-level, so main + 1 is its last stage. It is given the main
  // level's picture before loading, so both stages name the same one.
  game.Level(3, main + 1)->galleryItemIndex = g;
  game.Load();
  ASSERT_TRUE(game.Level(3, main + 1)->isSubLevel);
  const float before = game.profile()->galleryItemProgress.at(static_cast<size_t>(g));
  // The variants are indexed from zero, so build type 3 is entry 2.
  const int levels = game.catalogues().galleryItemsVariants[2].galleryItems[g]->levelsInGalleryItem;
  ASSERT_GT(levels, 0);
  game.lm()->SkipLevelRewardCallBack();  // the main level: no credit yet
  game.Step(2);
  EXPECT_FLOAT_EQ(game.profile()->galleryItemProgress.at(static_cast<size_t>(g)), before);
  game.lm()->SkipLevelRewardCallBack();  // the last stage: one level's share
  game.Step(2);
  // Progress is a percentage capped at 100. With four levels to a picture, one share is 1 / 4 *
  // 100 = 25, so 50 becomes 75 and 90 becomes 100.
  EXPECT_FLOAT_EQ(game.profile()->galleryItemProgress.at(static_cast<size_t>(g)),
                  std::min(100.0f, before + (1.0f / static_cast<float>(levels)) * 100.0f));
}

TEST(MixingStageTest, PrevLevelFromTheFirstGoesToTheLastOfTheCatalogue) {
  Game game(Profile(3, 0));
  game.Load();
  game.lm()->PrevLevel();
  game.Step(2);
  // Stepping back from index 0 wraps round to the last index, Count() - 1, and not to -1.
  EXPECT_EQ(game.profile()->curLevel, game.catalogues().levelsDataVariants[2].levels.Count() - 1);
}

}  // namespace
