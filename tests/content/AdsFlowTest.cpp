// The advertising facade in the real game scene: a restart waits for its interstitial to end,
// and the idle interstitial comes after 20 s without a touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/services/AdsManager.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Managers::AdsManager;

namespace {

// Every interstitial is ready and stays on screen until the test closes it.
class HeldAds : public engine::AdsBackend {
 public:
  void Initialize(const std::string&, engine::AdsListener* l) override { listener = l; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return true; }
  void ShowInterstitial(const std::string&) override {
    placements.push_back(AdsManager::Instance()->currentPlacement);
  }
  void LoadRewarded(const std::string&) override {}
  bool IsRewardedReady(const std::string&) override { return false; }
  void ShowRewarded(const std::string&) override {}
  void ShowBanner(const std::string&) override { ++bannersShown; }
  void HideBanner(const std::string&) override {}
  engine::AdsListener* listener = nullptr;
  std::vector<std::string> placements;
  int bannersShown = 0;
};

TEST(AdsFlowTest, RestartReloadsOnlyOnceItsInterstitialIsClosed) {
  HeldAds ads;  // outlives the world
  Game game(Profile(1, 1));
  engine::Ads::Use(&ads);
  game.Load();
  EXPECT_EQ(ads.bannersShown, 1);
  auto* first = game.lm();
  first->RestartLevel();
  game.Step(3);
  EXPECT_EQ(ads.placements, std::vector<std::string>{"restart_interstitial"});
  EXPECT_EQ(game.lm(), first);  // still this level while the ad shows
  ads.listener->interstitialHidden();
  game.Step(2);
  EXPECT_NE(game.lm(), first);         // reloaded
  ads.listener->interstitialHidden();  // a stray notification reloads nothing more
  auto* second = game.lm();
  game.Step(2);
  EXPECT_EQ(game.lm(), second);
}

TEST(AdsFlowTest, IdleInterstitialComesAfterTwentySecondsWithoutATouch) {
  HeldAds ads;  // outlives the world
  Game game(Profile(1, 1));
  engine::Ads::Use(&ads);
  game.Load();
  game.Seconds(19.5);
  EXPECT_TRUE(ads.placements.empty());
  game.Seconds(1.0);
  EXPECT_EQ(ads.placements, std::vector<std::string>{""});
}

}  // namespace
