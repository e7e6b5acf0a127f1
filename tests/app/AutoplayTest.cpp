// The autoplay bot in the real game scene with the shipped content: it plays through the game's
// own buttons, takes the side paths it is told to, gives up a level it cannot finish, and
// reports every attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "TempDir.h"
#include "app/autoplay/Autoplay.h"
#include "content/GameHarness.h"
#include "game/core/GameManager.h"
#include "game/core/VesselsData.h"
#include "game/hud/UIManager.h"
#include "platform/ui/Image.h"

namespace {
using tintory_test::TempDir;

using harness::Game;
using harness::LevelManager;
using TintoryApp::Autoplay;
using TintoryApp::AutoplayLevel;
using TintoryApp::AutoplayOptions;
using TintoryGame::Managers::GameManager;

// No side paths, no videos: the plain road through each level.
AutoplayOptions Straight(int levels) {
  AutoplayOptions o;
  o.levels = levels;
  o.restartOdds = o.skipOdds = o.shopOdds = o.galleryOdds = 0;
  o.multiplierOdds = o.dailyVideoOdds = 0;
  return o;
}

// Frames until the bot is done, `until` holds, or the frames run out.
void Play(Game& game, Autoplay& bot, int maxFrames, const std::function<bool()>& until = {}) {
  for (int i = 0; i < maxFrames && !bot.Done() && !(until && until()); ++i) {
    bot.BeforeFrame(game.world());
    game.Step();
  }
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string KindOf(const LevelData& level) {
  if (level.isBonusLevel) return "bonus";
  return level.isSubLevel || level.subLevels.Count() > 0 ? "family stage" : "single";
}

TEST(AutoplayTest, PlaysFiveLevelsFromANewProfileAndReportsEach) {
  Game game;  // no save: a new profile at the first level
  game.Load();
  // A folder of its own: parallel runs of this suite (other build trees) must not share the file.
  TempDir dir{"tintory-autoplay"};
  const std::string reportPath = (dir / "report.json").string();
  AutoplayOptions options = Straight(5);
  options.reportPath = reportPath;
  Autoplay bot(options);
  // The file is a whole report after every attempt, the attempts so far in order.
  int seen = 0;
  Play(game, bot, 40000, [&] {
    if (bot.attempts() == seen) return false;
    seen = bot.attempts();
    std::ifstream file(reportPath);
    const nlohmann::json written = nlohmann::json::parse(file, nullptr, false);
    EXPECT_FALSE(written.is_discarded()) << "after attempt " << seen;
    if (written.is_discarded()) return true;
    EXPECT_EQ(written["levels"].size(), static_cast<size_t>(seen));
    EXPECT_EQ(written["levels"].back()["curLevel"], bot.levels().back().curLevel);
    EXPECT_EQ(written["run"]["attempts"], seen);
    return false;
  });
  ASSERT_TRUE(bot.Succeeded()) << bot.Report().dump(2);
  std::string error;
  ASSERT_TRUE(bot.FinishReport(error)) << error;

  const std::vector<AutoplayLevel>& levels = bot.levels();
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_EQ(bot.attempts(), 5);
  const LevelsData& catalogue = *GameManager::Instance()->levelsData;
  for (int i = 0; i < 5; ++i) {
    const AutoplayLevel& l = levels[static_cast<size_t>(i)];
    const LevelData& level = *catalogue.levels[i];
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.outcome, "completed");
    EXPECT_EQ(l.curLevel, i);
    EXPECT_EQ(l.catalogueIndex, i);
    EXPECT_EQ(l.name, level.name);
    EXPECT_EQ(l.levelNumber, LevelManager::LevelNumberFor(catalogue, i, i));
    EXPECT_EQ(l.stageSuffix, LevelManager::SublevelSuffixFor(level));
    EXPECT_EQ(l.kind, KindOf(level));
    EXPECT_GT(l.frames, 0);
    // Exactly the level's reward, once, and only for the last stage of a family.
    if (!level.isBonusLevel) {
      EXPECT_FALSE(l.recipe.empty());
      EXPECT_EQ(l.coinsAfter - l.coinsBefore, LevelManager::IsLastStage(level) ? level.reward : 0);
    }
    if (i > 0) {
      EXPECT_EQ(l.coinsBefore, levels[static_cast<size_t>(i) - 1].coinsAfter);
    }
    EXPECT_TRUE(Has(l.analytics, "complete:level_" + l.levelNumber + l.stageSuffix + "_painting"))
        << nlohmann::json(l.analytics).dump();
  }
  EXPECT_EQ(game.profile()->curLevel, 5);

  // The finished file is the whole report.
  std::ifstream file(reportPath);
  const nlohmann::json written = nlohmann::json::parse(file);
  std::filesystem::remove(reportPath);
  ASSERT_EQ(written["levels"].size(), 5u);
  EXPECT_EQ(written["levels"][4]["curLevel"], 4);
  EXPECT_EQ(written["run"]["levels"], 5);
  EXPECT_TRUE(written["run"]["finished"]);
  EXPECT_GT(written["run"]["frames"], 0);
  EXPECT_GT(written["run"]["peakRssKb"], 0);
  EXPECT_GE(written["run"]["wallSeconds"], 0.0);
}

// Restart, shop, gallery, the daily reward's video and the reward multiplier on one level.
TEST(AutoplayTest, TakesTheSidePathsThroughTheirButtons) {
  Game game(R"({"buildType":3,"lastLevel":1,"money":5000,"lastRewardTime":0})");
  harness::PayingAds ads;
  engine::Ads::Use(&ads);
  game.Load();
  AutoplayOptions options = Straight(1);
  options.restartOdds = options.shopOdds = options.galleryOdds = 1;
  options.multiplierOdds = options.dailyVideoOdds = 1;
  Autoplay bot(options);
  Play(game, bot, 20000);
  ASSERT_TRUE(bot.Succeeded()) << bot.Report().dump(2);

  const std::vector<AutoplayLevel>& levels = bot.levels();
  ASSERT_EQ(levels.size(), 2u) << bot.Report().dump(2);
  const AutoplayLevel& first = levels[0];
  EXPECT_EQ(first.outcome, "restarted");
  EXPECT_TRUE(Has(first.paths, "daily reward with the video"));
  EXPECT_TRUE(Has(first.analytics, "rewarded_daily_bonus"));
  EXPECT_TRUE(Has(first.paths, "shop"));
  EXPECT_TRUE(Has(first.paths, "gallery"));
  EXPECT_TRUE(Has(first.paths, "restart"));
  EXPECT_TRUE(Has(first.analytics, "interstitial_restart_level"));
  // The first vessel it could afford, bought and put on.
  const VesselsData& vessels = *GameManager::Instance()->vesselsData;
  ASSERT_GE(vessels.vessels.Count(), 2);
  EXPECT_TRUE(Has(first.paths, "bought " + vessels.vessels[1]->name));
  EXPECT_EQ(game.profile()->selectedVessel, 1);
  EXPECT_TRUE(game.profile()->vesselsPurchased[1]);

  // The retry plays straight on, and watches the video on the win panel.
  const AutoplayLevel& retry = levels[1];
  EXPECT_EQ(retry.curLevel, first.curLevel);
  EXPECT_EQ(retry.outcome, "completed");
  EXPECT_TRUE(Has(retry.paths, "reward multiplier"));
  EXPECT_TRUE(Has(retry.analytics, "rewarded_x2"));
  EXPECT_EQ(retry.paths.size(), 1u);
}

// Handed over mid-stroke: the bot lifts its finger and touches nothing more, the run goes on,
// and the painting waits for the player.
TEST(AutoplayTest, AHandOverLetsGoAtTheStopAndLeavesTheGameRunning) {
  Game game(harness::Profile(3, 1));
  game.Load();
  AutoplayOptions options = Straight(1);
  options.stopAt = "painting";
  options.handOver = true;
  Autoplay bot(options);
  Play(game, bot, 20000, [&] { return bot.Succeeded(); });
  ASSERT_TRUE(bot.Succeeded()) << bot.failure();
  EXPECT_FALSE(bot.Done());  // the run is the player's now, not over
  const engine::ui::Image* bar = TintoryGame::UI::UIManager::Instance()->paintBar;
  ASSERT_NE(bar, nullptr);
  const float painted = bar->fillAmount();
  EXPECT_GE(painted, 0.4f);
  for (int i = 0; i < 300; ++i) {
    bot.BeforeFrame(game.world());
    game.Step();
    ASSERT_EQ(game.world().input().touchCount(), 0) << "frame " << i;
    ASSERT_FALSE(game.world().input().GetMouseButton(0)) << "frame " << i;
  }
  EXPECT_EQ(bar->fillAmount(), painted);
  EXPECT_FALSE(bot.Done());
}

TEST(AutoplayTest, ASkipIsPlayedButNotCompleted) {
  Game game(harness::Profile(3, 1));
  harness::PayingAds ads;
  engine::Ads::Use(&ads);
  game.Load();
  AutoplayOptions options = Straight(1);
  options.skipOdds = 1;
  Autoplay bot(options);
  Play(game, bot, 10000, [&] { return !bot.levels().empty(); });
  ASSERT_EQ(bot.levels().size(), 1u);
  const AutoplayLevel& skipped = bot.levels()[0];
  EXPECT_EQ(skipped.outcome, "skipped");
  EXPECT_TRUE(Has(skipped.analytics, "rewarded_skip_level"));
  EXPECT_EQ(bot.completed(), 0);
  EXPECT_EQ(game.profile()->curLevel, 2);
}

// A level whose target lies off the line between its pipes cannot be mixed: the attempt is
// reported stuck, the bot leaves it by skipping and plays on, and the run counts as failed.
TEST(AutoplayTest, ALevelThatCannotBeFinishedIsReportedAndLeft) {
  Game game(harness::Profile(3, 1));
  harness::PayingAds ads;
  engine::Ads::Use(&ads);
  LevelData* level = game.Level(3, 1);
  ASSERT_FALSE(level->isBonusLevel);
  level->targetColor = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
  level->leftFlowColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
  level->rightFlowColor = engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
  game.Load();
  Autoplay bot(Straight(1));
  Play(game, bot, 20000);
  EXPECT_TRUE(bot.Done());
  EXPECT_FALSE(bot.Succeeded());
  ASSERT_GE(bot.levels().size(), 2u) << bot.Report().dump(2);
  const AutoplayLevel& stuck = bot.levels()[0];
  EXPECT_EQ(stuck.curLevel, 1);
  EXPECT_EQ(stuck.outcome, "stuck");
  EXPECT_NE(stuck.note.find("no pour plan"), std::string::npos) << stuck.note;
  EXPECT_EQ(stuck.recipe, "none");
  EXPECT_EQ(bot.levels().back().outcome, "completed");
  EXPECT_EQ(bot.completed(), 1);
  EXPECT_FALSE(bot.Report()["run"]["succeeded"]);
}

}  // namespace
