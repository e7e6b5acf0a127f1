// A modal card (win, daily reward, shop, gallery, settings, an advert) takes every press that
// misses it:
// no button of the HUD beneath it can be pressed while it is up, and they all work again once it
// has gone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/ShopPanel.h"
#include "game/services/AdsManager.h"
#include "platform/World.h"
#include "platform/ads/HouseAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/SafeArea.h"

using harness::Game;
using harness::Profile;
using TintoryGame::UI::UIManager;

namespace {

// Finds the middle of a button whatever its pivot. The local origin is the pivot, so the middle
// lies (0.5 - pivot) * size away: for a pivot of (0, 0) and a size of 100 by 40 that is (50, 20),
// and for a centred pivot it is (0, 0). The matrix then takes in the parents' scale and position.
glm::vec2 Centre(const engine::ui::Button* b) {
  const auto* rt = static_cast<const engine::RectTransform*>(b->transform());
  const glm::vec2 size = engine::ui::LaidOutSize(*rt);
  const glm::vec2 local = (glm::vec2(0.5f) - rt->pivot) * size;
  return glm::vec2(rt->localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f));
}

// Steps between press and release, so that the two arrive in separate frames as a real tap would.
void Click(Game& game, glm::vec2 at) {
  game.world().input().PointerDown(at);
  game.Step();
  game.world().input().PointerUp(at);
  game.Step();
}

class ModalCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<Game>(Profile(3, 2));
    game->Load();
    game->Step(2);
    hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
    // A daily reward card already up at the start would cover the HUD during the other cases and
    // spoil the check that the gear works again.
    ASSERT_FALSE(hud->offlineRewardPanel->gameObject()->activeSelf());
  }

  // The HUD's buttons that are up and outside `card`.
  std::vector<engine::ui::Button*> ButtonsOutside(const engine::GameObject* card) {
    // Call this after the card has opened. Buttons on closed cards are inactive in the hierarchy
    // and are left out, as are the card's own buttons, which may take presses.
    std::vector<engine::ui::Button*> found;
    for (engine::GameObject* go : game->world().objects())
      if (go->IsAlive() && go->activeInHierarchy())
        if (auto* b = go->GetComponent<engine::ui::Button>())
          if (!go->transform()->IsChildOf(card->transform())) found.push_back(b);
    return found;
  }

  std::unique_ptr<Game> game;
  UIManager* hud = nullptr;
};

TEST_F(ModalCardsTest, NothingUnderAModalCardTakesAPress) {
  engine::GameObject* settings = nullptr;
  // The settings panel is looked up by name among all the world's objects, and no check is made
  // that it is active, since it has to be found while closed.
  for (engine::GameObject* go : game->world().objects())
    if (go->IsAlive() && go->name() == "SettingsPanel") settings = go;
  ASSERT_NE(settings, nullptr);
  struct Case {
    const char* name;
    std::function<engine::GameObject*()> open;
    std::function<void()> close;
  };
  // Each `open` shows its card and then, through the comma operator, returns the card's object.
  // The lambdas capture by reference and use `settings`, so they must not outlive this test.
  const std::vector<Case> cases = {
      {"win", [&] { return hud->winPanel->SetActive(true), hud->winPanel; },
       [&] { hud->winPanel->SetActive(false); }},
      {"daily reward",
       [&] {
         hud->offlineRewardPanel->gameObject()->SetActive(true);
         return hud->offlineRewardPanel->gameObject();
       },
       [&] { hud->offlineRewardPanel->gameObject()->SetActive(false); }},
      {"shop", [&] { return hud->ShowShopPanel(), hud->shopPanel->gameObject(); },
       [&] { hud->CloseShopPanel(); }},
      {"gallery", [&] { return hud->ShowGalleryPanel(-1), hud->galleryPanel->gameObject(); },
       [&] { hud->CloseGalleryPanel(); }},
      {"settings", [&] { return settings->SetActive(true), settings; },
       [&] { settings->SetActive(false); }},
  };
  // Every button counts its clicks (hooked once: the counts outlive the cases).
  std::map<const engine::ui::Button*, int> clicks;
  // Inactive buttons are hooked as well, since a button may come up only later. Each hook keeps a
  // reference to `clicks`, so the map has to exist for as long as buttons are being clicked.
  for (engine::GameObject* go : game->world().objects())
    if (auto* b = go->IsAlive() ? go->GetComponent<engine::ui::Button>() : nullptr)
      b->onClick.Add([&clicks, b] { ++clicks[b]; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* card = c.open();
    game->Step(2);
    ASSERT_TRUE(card->activeSelf());
    const std::vector<engine::ui::Button*> under = ButtonsOutside(card);
    ASSERT_FALSE(under.empty());
    for (engine::ui::Button* b : under) {
      // Compared with the count just before and not with zero, because the gear's successful click
      // at the end of an earlier case is still in the map.
      const int before = clicks[b];
      Click(*game, Centre(b));
      // A press that closed the card would leave the remaining buttons uncovered and make their
      // results meaningless, so the test stops there.
      ASSERT_TRUE(card->activeSelf());
      EXPECT_EQ(clicks[b], before) << b->gameObject()->name() << " took a press through the card";
    }
    // Closed, the gear takes presses again: the clicks do land.
    c.close();
    game->Step(2);
    // The gear is searched for among the buttons that were just covered, so the same button is
    // shown to be blocked under the card and working without it.
    const engine::ui::Button* gear = nullptr;
    for (engine::ui::Button* b : under)
      if (b->gameObject()->name() == "SettingsButton") gear = b;
    ASSERT_NE(gear, nullptr);
    const int before = clicks[gear];
    Click(*game, Centre(gear));
    EXPECT_EQ(clicks[gear], before + 1);
    // Whatever the gear's click brought up, the settings panel is put away so that the next case
    // starts with no card showing.
    settings->SetActive(false);
    game->Step(2);
  }
}

TEST(ModalAdvertTest, NothingUnderAFullScreenAdvertTakesAPress) {
  engine::HouseAds ads;  // outlives the world
  Game game(Profile(3, 2));
  // The adverts are installed before Load, so that the scene starts with them in place.
  engine::Ads::Use(&ads);
  game.Load();
  game.Seconds(1.5);  // the first interstitial loads
  TintoryGame::Managers::AdsManager::Instance()->ShowInterstitialAd("test", nullptr);
  game.Step(2);
  ASSERT_TRUE(ads.IsFullScreenAdShowing());
  std::map<const engine::ui::Button*, int> clicks;
  std::vector<engine::ui::Button*> hud;
  // Only buttons that are up now are gathered, after the advert has appeared. Its own objects are
  // told apart by the "HouseAd" prefix of their names, so renaming them would bring the advert's
  // buttons into this list.
  for (engine::GameObject* go : game.world().objects())
    if (auto* b = go->IsAlive() && go->activeInHierarchy() && !go->name().starts_with("HouseAd")
                      ? go->GetComponent<engine::ui::Button>()
                      : nullptr) {  // the advert's own buttons aside
      b->onClick.Add([&clicks, b] { ++clicks[b]; });
      hud.push_back(b);
    }
  ASSERT_FALSE(hud.empty());
  for (engine::ui::Button* b : hud) {
    Click(game, Centre(b));
    // The hooks were added just above and nothing was clicked before, so zero is the right count
    // here.
    EXPECT_EQ(clicks[b], 0) << b->gameObject()->name() << " took a press through the advert";
  }
  // Checked once more at the end: had one of the clicks dismissed the advert, the later ones would
  // not have tested its cover.
  EXPECT_TRUE(ads.IsFullScreenAdShowing());
}

}  // namespace
