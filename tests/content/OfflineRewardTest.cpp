// The daily offline reward in the real scene: shown at the first level start of a later day,
// collected through the panel's button as a player would, and gone for the rest of that day.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/progress/OfflineRewardPanel.h"
#include "platform/Clock.h"
#include "platform/ui/Button.h"

using harness::Game;
using TintoryGame::UI::OfflineRewardPanel;
using TintoryGame::UI::UIManager;

namespace {

OfflineRewardPanel* Panel() {
  UIManager* hud = UIManager::Instance();
  return hud ? hud->offlineRewardPanel : nullptr;
}

bool PanelShown() {
  OfflineRewardPanel* panel = Panel();
  return panel && panel->gameObject()->activeInHierarchy();
}

class OfflineRewardTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Clock::SetOverride(std::nullopt); }
  static void SetDay(int day, int hour = 12) {
    engine::Clock::SetOverride(engine::DateTime::FromCivil(2026, 12, day, hour, 0, 0));
  }
};

TEST_F(OfflineRewardTest, ANewProfileWaitsForTheNextDayAndCollectingEndsThatDay) {
  SetDay(23, 23);
  Game game;  // no save: a new profile, stamped today
  game.Load();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(PanelShown());

  SetDay(24, 0);  // past midnight
  game.world().LoadSceneNow(TintoryContent::kGameScene);
  game.Step();
  ASSERT_TRUE(PanelShown());
  const int money = game.profile()->money;

  // Pressed where a player's finger would go.
  auto& in = game.world().input();
  const glm::vec2 at = glm::vec2(Panel()->rewardButton->transform()->position());
  in.PointerDown(at);
  game.Step();
  in.PointerUp(at);
  game.Step();
  EXPECT_EQ(game.profile()->money, money + 100);
  EXPECT_EQ(game.profile()->lastRewardTime, engine::DateTime::FromCivil(2026, 12, 24).ticks);
  game.Seconds(1.0);
  EXPECT_FALSE(PanelShown());

  SetDay(24, 18);  // a restart later the same day
  game.world().LoadSceneNow(TintoryContent::kGameScene);
  game.Step();
  EXPECT_FALSE(PanelShown());
}

TEST_F(OfflineRewardTest, LeavingWithoutCollectingShowsThePanelAgain) {
  SetDay(20);
  Game game;
  game.Load();
  SetDay(23);
  for (int start = 0; start < 2; ++start) {
    game.world().LoadSceneNow(TintoryContent::kGameScene);
    game.Step();
    EXPECT_TRUE(PanelShown()) << "start " << start;
  }
}

}  // namespace
