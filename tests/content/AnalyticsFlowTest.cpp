// The analytics reports of real plays, read back from the JSON-lines file the local back end
// writes: start-up, a level family, a bonus level run out of time, the host's pause and overlay
// hooks.
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/progress/WinPanel.h"
#include "game/services/AnalyticsManager.h"
#include "platform/Time.h"
#include "platform/analytics/JsonLinesAnalytics.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Managers::AnalyticsManager;
using TintoryGame::Managers::LevelManager;
using TintoryGame::UI::WinPanel;
namespace fs = std::filesystem;

namespace {

// The local back end installed for all three services, writing into a temporary folder.
class Recorded {
 public:
  // The folder name ends in a random number, so two runs on one machine do not normally write into
  // the same folder. The same back end is installed for all three services, which puts their
  // reports into one file in the order they were made.
  Recorded()
      : dir_(fs::temp_directory_path() /
             ("tintory-analytics-" + std::to_string(std::random_device{}()))),
        backend(dir_) {
    engine::Analytics::Use(&backend, &backend, &backend);
  }
  // The services are reset while the back end still lives, since members are destroyed only after
  // this body. The error code overload keeps a failed removal from throwing out of a destructor.
  ~Recorded() {
    engine::Analytics::Reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Every line as "backend kind name {key=value,...}", which reads well in a failed comparison.
  std::vector<std::string> Lines() const {
    // The file is read from its start on every call, so a caller sees what has been written up to
    // that moment. A file that cannot be opened gives an empty list.
    std::vector<std::string> lines;
    std::ifstream in(backend.path());
    std::string text;
    while (std::getline(in, text)) {
      const nlohmann::json line = nlohmann::json::parse(text);
      // The time differs from run to run, so only its type is checked and it stays out of the
      // compared text.
      EXPECT_TRUE(line.at("time").is_string());
      std::string shown = line.at("backend").get<std::string>() + " " +
                          line.at("kind").get<std::string>() + " " +
                          line.at("name").get<std::string>() + " {";
      bool first = true;
      // The JSON library's default object iterates its keys in sorted order, so level_number comes
      // before type however the report was built. A value that is not a string throws here.
      for (const auto& [key, value] : line.at("parameters").items()) {
        shown += (first ? "" : ",") + key + "=" + value.get<std::string>();
        first = false;
      }
      lines.push_back(shown + "}");
    }
    return lines;
  }
  // The start is clamped to the number of lines, so a start past the end gives an empty list and
  // not an invalid range. With 5 lines, a start of 3 gives the last 2.
  std::vector<std::string> LinesFrom(size_t start) const {
    std::vector<std::string> all = Lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(start, all.size())), all.end()};
  }

 private:
  // Must stay declared before the back end, which is constructed from it: members are initialised
  // in declaration order.
  fs::path dir_;

 public:
  engine::JsonLinesAnalytics backend;
};

// The two spaces before the braces are the separators on either side of an empty name.
const std::vector<std::string> kStartUp = {
    "social initialize  {}",
    "attribution connect  {}",
    "analytics initialize  {}",
};
std::vector<std::string> BuildTypeReport(int buildType) {
  const std::string n = std::to_string(buildType);
  return {"social activate_app  {}", "social app_event build_type" + n + " {build_type=" + n + "}",
          "analytics design build:type:" + n + " {}"};
}
// Number "7_1" and type "mixing" give "level_7_1_mixing" for the analytics line, then the social
// line with the two values as separate parameters.
std::vector<std::string> Completion(const std::string& number, const std::string& type) {
  return {"analytics progression level_" + number + "_" + type + " {status=complete}",
          "social app_event complete {level_number=" + number + ",type=" + type + "}"};
}
void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Returns null when no panel turns up within the limit, so callers must check the result before
// using it.
WinPanel* OpenWinPanel(Game& game) {
  WinPanel* panel = nullptr;
  game.RunUntil(
      [&] {
        panel = engine::FindObjectOfType<WinPanel>();
        return panel != nullptr;
      },
      15);
  return panel;
}

TEST(AnalyticsFlowTest, AFamilyIsReportedStageByStageAfterTheBuildTypeReport) {
  // Declared before the game, so that the back end is in place when the game starts and is
  // destroyed after it.
  Recorded recorded;
  Game game(Profile(3, harness::FirstFamily(3, 1)));  // a main level with one sub-level
  game.Load();
  EXPECT_EQ(recorded.Lines(), kStartUp);  // the social service answers a frame later
  game.Step();
  // The expected list only grows and is compared with the whole file each time, so a stray or
  // repeated report anywhere fails the next check.
  std::vector<std::string> expected = kStartUp;
  Append(expected, BuildTypeReport(3));
  EXPECT_EQ(recorded.Lines(), expected);

  std::vector<std::string> numbers;
  for (int stage = 0; stage < 2; ++stage) {
    SCOPED_TRACE(stage);
    LevelManager* lm = game.lm();
    const std::string number = lm->LevelNumberString() + lm->SublevelNumberString();
    numbers.push_back(number);
    lm->SkipMixing();
    Append(expected, Completion(number, "mixing"));
    EXPECT_EQ(recorded.Lines(), expected);
    lm->SetPaintingComplete(true);
    Append(expected, Completion(number, "painting"));
    EXPECT_EQ(recorded.Lines(), expected);  // once, at the moment painting completes

    WinPanel* panel = OpenWinPanel(game);
    ASSERT_NE(panel, nullptr);
    panel->OnNextLevelButtonClick();  // no ad service: the interstitial's callback runs at once
    Append(expected, {"analytics design UI:nextLevelButton:Clicked {}",
                      "social app_event buttonClicked {button=nextLevelButton}",
                      "analytics design interstitial_next_level {}",
                      "social app_event interstitial_next_level {event=interstitial_next_level}"});
    EXPECT_EQ(recorded.Lines(), expected);
    // The next pass reads the level number at once, so the following stage has to be up by then.
    game.Step(2);
  }
  // The main level and its first sub-level: L "_1" then L "_2".
  ASSERT_EQ(numbers.size(), 2u);
  // Dropping the last two characters of "7_2" and adding "_1" gives "7_1", so both stages must
  // carry the same level number.
  EXPECT_EQ(numbers[1].substr(0, numbers[1].size() - 2) + "_1", numbers[0]);
  EXPECT_EQ(numbers[1].substr(numbers[1].size() - 2), "_2");
}

TEST(AnalyticsFlowTest, ABonusLevelWhoseTimeRunsOutReportsItsCompletionThenOnce) {
  Recorded recorded;
  Game game(Profile(3, harness::FirstBonusLevel(3)));
  game.Load();
  game.Step();
  LevelManager* lm = game.lm();
  ASSERT_TRUE(lm->level->isBonusLevel);
  const std::string number = lm->LevelNumberString() + lm->SublevelNumberString();
  // Counting the lines here lets the later checks leave out the start-up reports.
  const size_t before = recorded.Lines().size();
  lm->SetMixingComplete(true);
  EXPECT_EQ(recorded.LinesFrom(before), Completion(number, "mixing"));

  std::vector<std::string> atTimeOver;
  bool over = false;
  lm->BonusTimerOver.Add([&] {  // after the facade's own handler
    // The copy is taken inside the event, which shows that the painting report is already written
    // then and not some frames later.
    atTimeOver = recorded.LinesFrom(before);
    over = true;
  });
  ASSERT_TRUE(game.RunUntil([&] { return over; }, 40));
  std::vector<std::string> expected = Completion(number, "mixing");
  Append(expected, Completion(number, "painting"));
  EXPECT_EQ(atTimeOver, expected);
  // More time passes after the end, so a second completion report would show up in the last
  // comparison.
  game.Seconds(3);
  EXPECT_EQ(recorded.LinesFrom(before), expected);
}

TEST(AnalyticsFlowTest, ResumingReconnectsAttributionAndTheOverlayHoldsTheClock) {
  Recorded recorded;
  Game game(Profile(3, 1));
  game.Load();
  game.Step();
  const size_t before = recorded.Lines().size();
  game.world().SetPaused(true);
  EXPECT_EQ(recorded.LinesFrom(before), std::vector<std::string>{});
  game.world().SetPaused(false);
  EXPECT_EQ(recorded.LinesFrom(before), std::vector<std::string>{"attribution connect  {}"});

  recorded.backend.SetGameShown(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  recorded.backend.SetGameShown(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(AnalyticsFlowTest, TheBuildTypeIsReportedOnlyAfterASuccessfulSocialStart) {
  struct Case {
    const char* what;
    bool fail;
    bool secondRun;  // the service is already up when the game starts
    std::vector<std::string> afterStartUp;
  } cases[] = {
      {"fresh start", false, false, BuildTypeReport(2)},
      {"failed start", true, false, {}},
      {"already started", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorded recorded;
    // Has to be set before the game loads, because the social service is started during loading.
    recorded.backend.failSocialInitialization = c.fail;
    size_t before = 0;
    if (c.secondRun) {
      // This game lives only in this block, so it is gone before the second one starts, while the
      // back end stays initialised.
      Game first(Profile(2, 1));
      first.Load();
      first.Step();
      ASSERT_TRUE(recorded.backend.IsInitialized());
      before = recorded.Lines().size();
    }
    Game game(Profile(2, 1));
    engine::Log::ResetCounts();
    game.Load();
    // A fresh start needs one frame for the social answer; the extra frames would reveal a build
    // type report that came late or should not come.
    game.Step(3);
    // With the service already up, activation takes the place of the social initialize line, and
    // the other two start-up lines are unchanged.
    std::vector<std::string> expected =
        c.secondRun ? std::vector<std::string>{"social activate_app  {}", kStartUp[1], kStartUp[2]}
                    : kStartUp;
    Append(expected, c.afterStartUp);
    EXPECT_EQ(recorded.LinesFrom(before), expected);
    EXPECT_EQ(engine::Log::ErrorCount(), c.fail ? 1 : 0);
  }
}

TEST(AnalyticsFlowTest, ADisabledFacadeStopsFollowingTheLevelAndPicksItUpWhenEnabled) {
  Recorded recorded;
  Game game(Profile(3, 1));
  game.Load();
  game.Step();
  LevelManager* lm = game.lm();
  const std::string number = lm->LevelNumberString() + lm->SublevelNumberString();
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  const size_t before = recorded.Lines().size();
  analytics->SetEnabled(false);
  lm->SkipMixing();
  EXPECT_EQ(recorded.LinesFrom(before), std::vector<std::string>{});
  analytics->SetEnabled(true);
  // Mixing was already completed while the facade was disabled, so this raises the completion
  // again. A handler subscribed twice on enabling would write the pair of lines twice.
  lm->SetMixingComplete(true);
  EXPECT_EQ(recorded.LinesFrom(before), Completion(number, "mixing"));  // once, not twice
}

// Reports go to the services and nowhere else: the facade keeps nothing per report, so a long
// run (about ten reports a level) costs it no memory.
TEST(AnalyticsFlowTest, ReportsAreNotKeptForTheRestOfTheRun) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap in use is not measured under AddressSanitizer";
#endif
  Game game(Profile(3, 1));
  game.Load();
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  // At 43 characters the name does not fit a string's usual inline buffer, so every kept copy
  // would take heap memory.
  const std::string name = "a_report_long_enough_for_a_block_of_its_own";
  analytics->SendEvent(name);  // whatever is made once is made now
  // Counts the bytes allocated from the heap and not yet freed; signed, so that the difference may
  // also be negative.
  const auto inUse = [] { return static_cast<long long>(mallinfo2().uordblks); };
  const long long before = inUse();
  for (int i = 0; i < 20000; ++i) analytics->SendEvent(name);
  // The limit is 65536 bytes, about 3 per report, while keeping just the names would take at least
  // 860000.
  EXPECT_LT(inUse() - before, 64 * 1024);
}

}  // namespace
