// The vessel shop in a running level: preview, purchase rules, closing, and the video reward.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "GameHarness.h"
#include "game/core/GameManager.h"
#include "game/core/VesselsData.h"
#include "game/hud/UIManager.h"
#include "game/progress/ShopButton.h"
#include "game/progress/ShopPanel.h"
#include "platform/render/MeshFilter.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using harness::Game;
using TintoryGame::UI::ShopButton;
using TintoryGame::UI::ShopPanel;
using TintoryGame::UI::UIManager;

namespace {

// Costs in the shipped vessel catalogue: Beaker 0, Jar 150, Flask 300.
constexpr int kJar = 1;
constexpr int kFlask = 2;

engine::GameObject* UIChild(const char* name, engine::GameObject* parent) {
  engine::GameObject* go = engine::GameObject::CreateUI(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// A rewarded video service whose reward the test pays by hand, as the real one may do late
// or, by mistake, twice.
class ManualAds : public engine::AdsBackend {
 public:
  // The listener is kept so that Earn can report a reward later. Earn must not be called before
  // this has run, as the listener is null until then.
  void Initialize(const std::string&, engine::AdsListener* l) override { listener = l; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewarded(const std::string&) override {}
  bool IsRewardedReady(const std::string&) override { return ready; }
  // Showing a video only counts it. No reward or closing is reported, so the test alone decides
  // whether the reward comes, when, and how often.
  void ShowRewarded(const std::string&) override { ++shown; }
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void Earn() { listener->rewardedReceivedReward(); }
  engine::AdsListener* listener = nullptr;
  bool ready = true;
  int shown = 0;
};

// A running level with the shop open on its own small overlay, wired to the HUD as the scene
// wires it.
class ShopTest : public ::testing::Test {
 protected:
  // The ads backend is put in place before the game is built, so the game initialises this one.
  // The profile is the JSON the game starts from. The shop is then assembled by hand on a canvas
  // of its own, and the first frame after it is shown builds its buttons.
  void Open(const std::string& profileJson) {
    engine::Ads::Use(&ads);
    game = std::make_unique<Game>(profileJson);
    game->Load();

    buttonTemplate.name = "test_shop_button";
    buttonTemplate.ui = true;
    // The recipe for one vessel's button: the shop makes its buttons from it, and each needs its
    // own picture and frame images, which ShopButton changes to show owned and selected.
    buttonTemplate.build = [](engine::GameObject& root) {
      root.AddComponent<engine::ui::Image>();
      root.AddComponent<engine::ui::Button>();
      auto* item = UIChild("Item", &root)->AddComponent<engine::ui::Image>();
      auto* frame = UIChild("Frame", &root)->AddComponent<engine::ui::Image>();
      auto* button = root.AddComponent<ShopButton>();
      button->itemImage = item;
      button->frameImage = frame;
    };

    engine::GameObject* canvas = engine::GameObject::CreateUI("ShopCanvas");
    canvas->AddComponent<engine::ui::Canvas>();
    panelObject = UIChild("ShopPanel", canvas);
    engine::GameObject* list = UIChild("Buttons", panelObject);
    engine::GameObject* purchase = UIChild("Purchase", panelObject);
    purchase->AddComponent<engine::ui::Image>();
    auto* purchaseButton = purchase->AddComponent<engine::ui::Button>();
    label = UIChild("Label", purchase)->AddComponent<engine::ui::Text>();
    coin = UIChild("Coin", purchase)->AddComponent<engine::ui::Image>();
    engine::GameObject* video = UIChild("Video", panelObject);
    video->AddComponent<engine::ui::Image>();
    auto* videoButton = video->AddComponent<engine::ui::Button>();
    videoText = UIChild("Reward", video)->AddComponent<engine::ui::Text>();

    shop = panelObject->AddComponent<ShopPanel>();
    // All of these fields are set before the frame is stepped below, since building the buttons
    // needs the prefab and the list to put them in.
    shop->buttonPrefab = &buttonTemplate;
    shop->buttonsPanelTransform = list->transform();
    shop->purchaseButton = purchaseButton;
    shop->purchaseCoinIcon = coin;
    shop->watchVideoButton = videoButton;
    shop->videoRewardText = videoText;
    // The clicks go through the fixture's shop pointer, so they reach whichever panel the latest
    // Open made.
    purchaseButton->onClick.Add([this] { shop->OnPurchaseButtonClick(); });
    videoButton->onClick.Add([this] { shop->OnWatchVideoButtonClick(); });

    hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
    // The HUD must know this panel before it is asked to show it.
    hud->shopPanel = shop;
    hud->ShowShopPanel();
    game->Step();  // the panel's first frame builds the buttons
    ASSERT_TRUE(shop->initialized);
  }

  // The game is destroyed first, while the ads backend and the button template are still there.
  // The template is declared after the game, so without this reset it would be destroyed before
  // the game that uses it.
  void TearDown() override {
    game.reset();
    engine::Ads::Use(nullptr);
  }

  // at() throws on an index past the end, so a shop with too few buttons fails the test and does
  // not read beyond the list.
  ShopButton* Button(int i) { return shop->buttons.at(static_cast<size_t>(i)).Get(); }
  const VesselData* Vessel(int i) {
    return TintoryGame::Managers::GameManager::Instance()->vesselsData->vessels[i];
  }
  // An exact comparison works because 0.5 has an exact float value. The red channel alone stands
  // for the grey tint of a vessel not yet owned.
  bool Grey(int i) { return Button(i)->itemImage->color.r == 0.5f; }
  TintoryGame::Managers::PlayerData* profile() { return game->profile(); }

  // The mesh the level's vessel draws, and the one vessel `i` would give it.
  const engine::Mesh* SceneVesselMesh() {
    // Meshes are compared by address: two results are equal only when both are the same shared
    // mesh, not merely the same shape.
    return game->lm()->vessel->GetComponent<engine::MeshFilter>()->sharedMesh().get();
  }
  const engine::Mesh* MeshOf(int i) {
    return engine::Prototype(*Vessel(i)->gamePrefab)
        ->GetComponent<engine::MeshFilter>()
        ->sharedMesh()
        .get();
  }

  // The profile as the store holds it now.
  nlohmann::json Stored() {
    // With nothing stored the result is an empty object, so the tests' lookups fall back to -1 and
    // fail as an ordinary comparison, with no parse error thrown.
    const std::string value =
        engine::PlayerPrefs::Store()->GetString(TintoryGame::Managers::PlayerData::kSaveKey);
    if (value.empty()) return nlohmann::json::object();
    return nlohmann::json::parse(
        TintoryGame::Managers::PlayerData::cipherSettings().Decrypt(value));
  }

  harness::SentEvents sent;
  // The backend is declared before the game and so outlives it.
  ManualAds ads;
  std::unique_ptr<Game> game;
  engine::Template buttonTemplate;
  // These point into the running scene. They are set by Open and must not be followed once the
  // game is reset or the scene reloaded.
  engine::GameObject* panelObject = nullptr;
  ShopPanel* shop = nullptr;
  engine::ui::Text* label = nullptr;
  engine::ui::Image* coin = nullptr;
  engine::ui::Text* videoText = nullptr;
  UIManager* hud = nullptr;
};

// The owned list goes in as written, so it must be a JSON array with one flag per vessel, such as
// [true,false,false] for the first vessel only.
std::string Profile(int money, const char* owned, int selected) {
  return std::string("{\"buildType\":1,\"money\":") + std::to_string(money) +
         ",\"vesselsPurchased\":" + owned + ",\"selectedVessel\":" + std::to_string(selected) + "}";
}

TEST_F(ShopTest, ANewProfileOwnsOnlyTheFirstVesselAndShowsItSelected) {
  Open({});
  const int vessels = TintoryGame::Managers::GameManager::Instance()->vesselsData->vessels.Count();
  ASSERT_GE(vessels, 3);
  ASSERT_EQ(shop->buttons.size(), static_cast<size_t>(vessels));
  EXPECT_TRUE(Button(0)->Selected());
  EXPECT_TRUE(Button(0)->ItemPurchased());
  EXPECT_FALSE(Grey(0));
  EXPECT_TRUE(Button(0)->frameImage->gameObject()->activeSelf());
  // Every other vessel is locked: not selected, no frame, and greyed.
  for (int i = 1; i < vessels; ++i) {
    EXPECT_FALSE(Button(i)->Selected()) << i;
    EXPECT_FALSE(Button(i)->frameImage->gameObject()->activeSelf()) << i;
    EXPECT_TRUE(Grey(i)) << i;
  }
  for (int i = 0; i < vessels; ++i)
    EXPECT_EQ(Button(i)->itemImage->sprite, Vessel(i)->picture) << i;
  EXPECT_EQ(label->text, "SELECT");
  EXPECT_FALSE(coin->gameObject()->activeSelf());
  // The reward shown on the video button is the same 100 coins that the video tests see paid.
  EXPECT_EQ(videoText->text, "100");
  EXPECT_EQ(profile()->money, 0);
}

TEST_F(ShopTest, TappingALockedVesselPreviewsItAndClosingPutsTheSelectedOneBack) {
  Open(Profile(50, "[true,false,false]", 0));
  ASSERT_EQ(SceneVesselMesh(), MeshOf(0));
  // A guard: if the two vessels shared a mesh, the preview checks below would pass without
  // anything being previewed.
  ASSERT_NE(MeshOf(kFlask), MeshOf(0));

  // This clicks the button the shop built, so the link from the button to the shop is tested too.
  // Other tests call the shop's handler directly.
  Button(kFlask)->buttonComponent->Click();
  EXPECT_EQ(shop->selectedIndex, kFlask);
  EXPECT_TRUE(Button(kFlask)->Selected());
  EXPECT_FALSE(Button(0)->Selected());
  // A locked vessel turns the label into an offer with its price on a second line, and the coin
  // icon appears with it.
  EXPECT_EQ(label->text, "UNLOCK\n300");
  EXPECT_TRUE(coin->gameObject()->activeSelf());
  EXPECT_EQ(SceneVesselMesh(), MeshOf(kFlask));

  shop->OnPurchaseButtonClick();  // 50 coins: nothing at all happens
  EXPECT_EQ(profile()->money, 50);
  EXPECT_FALSE(profile()->vesselsPurchased[kFlask]);
  EXPECT_EQ(profile()->selectedVessel, 0);
  EXPECT_TRUE(panelObject->activeSelf());
  EXPECT_EQ(SceneVesselMesh(), MeshOf(kFlask));

  // The preview never touched the profile's selected vessel, so closing has vessel 0 to go back
  // to.
  hud->CloseShopPanel();
  EXPECT_FALSE(panelObject->activeSelf());
  EXPECT_EQ(SceneVesselMesh(), MeshOf(0));

  // Shown again, the shop starts on the selected vessel, and no longer offers the price.
  hud->ShowShopPanel();
  EXPECT_EQ(shop->selectedIndex, 0);
  EXPECT_TRUE(Button(0)->Selected());
  EXPECT_FALSE(Button(kFlask)->Selected());
  EXPECT_EQ(label->text, "SELECT");
  EXPECT_FALSE(coin->gameObject()->activeSelf());
}

TEST_F(ShopTest, BuyingNeedsTheWholePriceAndIsSavedAtOnce) {
  struct Case {
    int money;
    bool bought;
  };
  // The exact price, one coin short, and more than enough: 150 leaves 0, 149 buys nothing and
  // stays 149, and 400 leaves 250.
  for (const Case c : {Case{150, true}, Case{149, false}, Case{400, true}}) {
    SCOPED_TRACE(c.money);
    Open(Profile(c.money, "[true,false,false]", 0));
    shop->OnShopButtonClick(kJar);
    shop->OnPurchaseButtonClick();
    EXPECT_EQ(profile()->money, c.bought ? c.money - 150 : c.money);
    EXPECT_EQ(profile()->vesselsPurchased[kJar], c.bought);
    EXPECT_EQ(Button(kJar)->ItemPurchased(), c.bought);
    // A purchase also selects the vessel and closes the shop. A refused one leaves the selection
    // at 0 and the panel open with its offer.
    EXPECT_EQ(profile()->selectedVessel, c.bought ? kJar : 0);
    EXPECT_EQ(panelObject->activeSelf(), !c.bought);
    EXPECT_EQ(SceneVesselMesh(), MeshOf(kJar));  // bought and put on, or still on preview
    if (c.bought) {
      EXPECT_EQ(label->text, "SELECT");
      EXPECT_FALSE(coin->gameObject()->activeSelf());
      const nlohmann::json stored = Stored();
      // The default of -1 can match no expected value, so a key missing from the store fails the
      // check.
      EXPECT_EQ(stored.value("money", -1), c.money - 150);
      EXPECT_EQ(stored.value("selectedVessel", -1), kJar);
      // Must come before the lookup below: indexing a const JSON object by a key it lacks is
      // undefined.
      ASSERT_TRUE(stored.contains("vesselsPurchased"));
      EXPECT_TRUE(stored["vesselsPurchased"][kJar].get<bool>());
    } else {
      EXPECT_EQ(label->text, "UNLOCK\n150");
    }
    // The next Open would otherwise build its game while this one still exists, because the old
    // one is destroyed only on assignment.
    game.reset();
  }
}

TEST_F(ShopTest, SelectingAnOwnedVesselCostsNothingAndClosesTheShop) {
  Open(Profile(500, "[true,true,false]", 0));
  EXPECT_FALSE(Grey(kJar));
  shop->OnShopButtonClick(kJar);
  EXPECT_EQ(label->text, "SELECT");
  EXPECT_FALSE(coin->gameObject()->activeSelf());
  // The same button serves both cases: for a vessel already owned it only selects, so the 500
  // coins stay although the jar costs 150.
  shop->OnPurchaseButtonClick();
  EXPECT_EQ(profile()->selectedVessel, kJar);
  EXPECT_EQ(profile()->money, 500);
  EXPECT_FALSE(panelObject->activeSelf());
  EXPECT_EQ(SceneVesselMesh(), MeshOf(kJar));
  EXPECT_EQ(Stored().value("selectedVessel", -1), kJar);
}

TEST_F(ShopTest, AWatchedVideoPaysItsRewardOnce) {
  Open(Profile(10, "[true,false,false]", 0));
  // Loading the level may send events of its own, so only those after this point are counted.
  const size_t eventsBefore = sent.names.size();

  ads.ready = false;  // nothing to show: nothing happens
  shop->OnWatchVideoButtonClick();
  EXPECT_EQ(ads.shown, 0);
  EXPECT_EQ(profile()->money, 10);

  ads.ready = true;
  shop->OnWatchVideoButtonClick();
  ASSERT_EQ(ads.shown, 1);
  // Showing the video must not pay by itself; only the reward notice does.
  EXPECT_EQ(profile()->money, 10);  // closed early: no reward
  ads.Earn();
  EXPECT_EQ(profile()->money, 110);
  EXPECT_EQ(Stored().value("money", -1), 110);
  // One showing is good for one reward, so the second notice leaves the balance at 110.
  ads.Earn();  // a repeated notice for the same video
  EXPECT_EQ(profile()->money, 110);
  // The two notices together sent a single event, so the report follows the payment and not the
  // notice.
  ASSERT_EQ(sent.names.size(), eventsBefore + 1);
  EXPECT_EQ(sent.names.back(), "rewarded_coins");

  game->Seconds(1.1);  // the HUD counts its display up to the new balance
  EXPECT_EQ(hud->oldMoneyValue, 110.0f);

  // A new showing opens the way for one more reward, taking 110 to 210.
  shop->OnWatchVideoButtonClick();  // it can be watched again
  ads.Earn();
  EXPECT_EQ(profile()->money, 210);
}

// The level may reload while the video plays (a back end that keeps the game clock running lets
// the scene's own delays go on): the coins earned are still paid, once, and saved.
TEST_F(ShopTest, AVideoThatEndsAfterTheSceneReloadedStillPaysOnce) {
  Open(Profile(10, "[true,false,false]", 0));
  shop->OnWatchVideoButtonClick();
  ASSERT_EQ(ads.shown, 1);
  // The panel that asked for the video goes away with the old scene, so the payment cannot depend
  // on it. The two frames after this let the new scene come up before the reward arrives.
  engine::SceneManager::ReloadActiveScene();
  game->Step(2);
  ads.Earn();
  EXPECT_EQ(profile()->money, 110);
  EXPECT_EQ(Stored().value("money", -1), 110);
  // The guard against a second payment has to survive the reload as well.
  ads.Earn();
  EXPECT_EQ(profile()->money, 110);
  game->Seconds(2.0);  // the new scene's counter shows the coins
  // The HUD is looked up again because the fixture's own pointer belongs to the scene that was
  // replaced.
  ASSERT_NE(UIManager::Instance(), nullptr);
  EXPECT_EQ(UIManager::Instance()->moneyText->text, "110");
}

}  // namespace
