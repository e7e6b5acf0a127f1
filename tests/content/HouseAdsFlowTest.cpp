// The advertising facade on the house ad network in the real game scene: a restart waits behind
// its interstitial until the player closes it, a pour held when an advert opens stops, and
// failed loads come back through the facade's retries.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/services/AdsManager.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ads/HouseAds.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Button.h"

using harness::Game;
using harness::Profile;
using TintoryGame::Managers::AdsManager;

namespace {

glm::vec2 Centre(const engine::GameObject* go) {
  return glm::vec2(go->transform()->position());
}

void Click(Game& game, glm::vec2 at) {
  game.world().input().PointerDown(at);
  game.Step();
  game.world().input().PointerUp(at);
  game.Step(2);
}

TEST(HouseAdsFlowTest, ARestartWaitsBehindItsInterstitialUntilThePlayerClosesIt) {
  engine::HouseAds ads;  // outlives the world
  Game game(Profile(1, 1));
  engine::Ads::Use(&ads);
  game.Load();
  EXPECT_TRUE(ads.IsBannerShowing());
  game.Seconds(1.5);  // the first loads
  ASSERT_TRUE(ads.IsInterstitialReady(AdsManager::Instance()->interstitialAdUnitId));

  auto* first = game.lm();
  first->RestartLevel();
  game.Step();
  ASSERT_TRUE(ads.IsFullScreenAdShowing());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  game.Seconds(2.0);
  EXPECT_EQ(game.lm(), first);
  EXPECT_EQ(ads.CloseButton(), nullptr);  // not closable yet
  game.Seconds(1.5);
  ASSERT_NE(ads.CloseButton(), nullptr);
  EXPECT_EQ(game.lm(), first);  // the advert waits for the player

  Click(game, Centre(ads.CloseButton()));
  game.Step(2);
  EXPECT_FALSE(ads.IsFullScreenAdShowing());
  EXPECT_NE(game.lm(), first);  // reloaded once it closed
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(ads.IsBannerShowing());  // the banner came through the reload
}

TEST(HouseAdsFlowTest, APourHeldWhenAnAdvertOpensStops) {
  engine::HouseAds ads;  // outlives the world
  Game game(Profile(1, 1));
  engine::Ads::Use(&ads);
  game.Load();
  game.Seconds(1.5);
  engine::ui::Button* left = TintoryGame::UI::UIManager::Instance()->leftFlowButton;
  game.world().input().PointerDown(Centre(left->gameObject()));
  game.Step(3);
  ASSERT_TRUE(game.lm()->leftFlow->Particles()->isPlaying());

  AdsManager::Instance()->ShowInterstitialAd("MixingComplete", {});
  game.Step();
  ASSERT_TRUE(ads.IsFullScreenAdShowing());
  EXPECT_FALSE(game.lm()->leftFlow->Particles()->isPlaying());
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
}

TEST(HouseAdsFlowTest, FailedLoadsComeBackThroughTheFacadesRetries) {
  engine::Random::Seed(3);
  engine::HouseAdsSettings settings;
  settings.fillRate = 0.4f;
  settings.latencySeconds = 0.5f;
  engine::HouseAds ads(settings);  // outlives the world
  Game game(Profile(1, 1));
  engine::Ads::Use(&ads);
  game.Load();
  AdsManager* facade = AdsManager::Instance();
  ASSERT_TRUE(game.RunUntil([&] { return facade->retryAttempt > 0; }, 30.0));
  // A later load fills and resets the wait; whatever loaded is ready or already on screen.
  ASSERT_TRUE(game.RunUntil([&] { return facade->retryAttempt == 0; }, 120.0));
  EXPECT_TRUE(ads.IsInterstitialReady(facade->interstitialAdUnitId) ||
              ads.IsRewardedReady(facade->rewardedAdUnitId) || ads.IsFullScreenAdShowing());
}

}  // namespace
