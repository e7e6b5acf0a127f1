// The win panel in the real scene: what it offers per kind of level, the multiplied video
// reward, the gallery step of a won level and the one way on to the next level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "GameHarness.h"
#include "game/core/GameManager.h"
#include "game/hud/UIManager.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/GalleryProgressIndicator.h"
#include "game/progress/WinPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using harness::Game;
using harness::PayingAds;
using harness::PlayerData;
using harness::Profile;
using TintoryGame::Managers::GameManager;
using TintoryGame::UI::GalleryProgressIndicator;
using TintoryGame::UI::UIManager;
using TintoryGame::UI::WinPanel;

namespace {

// Returns the component rather than its object, so the result goes straight into a panel field. To
// nest further, pass that component's own object as the next parent.
template <class T>
T* Part(GameObject* parent, const char* name) {
  GameObject* go = GameObject::CreateUI(name);
  go->transform()->SetParent(parent->transform(), false);
  if constexpr (std::is_same_v<T, engine::ui::Button>) go->AddComponent<engine::ui::Image>();
  return go->AddComponent<T>();
}

// Reads the object's own active flag, which hiding a parent does not change, so a piece can be
// judged apart from the panel root around it.
bool Shown(const engine::Component* piece) {
  return piece->gameObject()->activeSelf();
}

// One level scene with a win panel of our own, laid out as content lays it out.
class WinScene {
 public:
  explicit WinScene(int buildType = 1, int level = 3) : game(Profile(buildType, level)) {
    // The ads go into service before Load, so they are already in use when the scene starts.
    engine::Ads::Use(&ads);
    game.Load();
  }

  // Wins `level` in the running scene and builds a hidden panel for it. The HUD's own win
  // panel is kept out of it: its delayed calls are dropped.
  WinPanel* Win(LevelData* level) {
    // The level goes in before the painting is marked complete, because that mark pays the level's
    // reward at once. Only the address is kept, so the caller's LevelData has to stay alive while
    // the scene uses it.
    game.lm()->level = level;
    game.lm()->SetPaintingComplete(true);
    if (UIManager* hud = UIManager::Instance()) hud->CancelInvoke();
    GameObject* root = GameObject::CreateUI("TestWinPanel");
    // The root is switched off before the panel is added, so the panel first wakes in ShowPanel,
    // when its buttons, texts and indicator are all assigned.
    root->SetActive(false);
    panel = root->AddComponent<WinPanel>();
    panel->watchVideoButton = Part<engine::ui::Button>(root, "WatchVideo");
    panel->noThanksButton = Part<engine::ui::Button>(root, "NoThanks");
    panel->nextLevelButton = Part<engine::ui::Button>(root, "NextLevel");
    panel->levelRewardText = Part<engine::ui::Text>(root, "LevelReward");
    panel->videoRewardText = Part<engine::ui::Text>(root, "VideoReward");
    panel->videoRewardMultiplierText = Part<engine::ui::Text>(root, "Multiplier");
    auto* indicator = Part<GalleryProgressIndicator>(root, "GalleryProgress");
    indicator->backgroundImage = Part<engine::ui::Image>(indicator->gameObject(), "Back");
    indicator->itemImage = Part<engine::ui::Image>(indicator->gameObject(), "Item");
    indicator->itemBackImage = Part<engine::ui::Image>(indicator->gameObject(), "ItemBack");
    indicator->completionText = Part<engine::ui::Text>(indicator->gameObject(), "Percent");
    panel->galleryProgressIndicator = indicator;
    return panel;
  }
  // Needs an earlier Win, as `panel` is null until then. The panel fills itself in when it is
  // shown, so a test sets the level and the multiplier first.
  void ShowPanel() { panel->gameObject()->SetActive(true); }
  void HidePanel() { panel->gameObject()->SetActive(false); }

  // Reads the record back from the store and decrypts it, so a check against it proves that the
  // change was written and not just made in the profile in memory.
  nlohmann::json Saved() {
    const std::string stored = engine::PlayerPrefs::Store()->GetString(PlayerData::kSaveKey);
    return nlohmann::json::parse(PlayerData::cipherSettings().Decrypt(stored));
  }
  int Sent(const std::string& name) { return sent.Count(name); }

  harness::SentEvents sent;
  PayingAds ads;  // outlives the game, which takes it out of service
  Game game;
  WinPanel* panel = nullptr;
};

// The default index of -1 keeps the level out of the gallery. The level comes back by value and
// the test has to hold it, since WinScene takes its address.
LevelData PlainLevel(int reward, int galleryItemIndex = -1) {
  LevelData level;
  level.name = "Plain";
  level.reward = reward;
  level.galleryItemIndex = galleryItemIndex;
  return level;
}

// There are two payments: a reward of 25 is added by Win, then a multiplier of 1.5 shows 37.5 and
// adds 37, so the money ends 62 higher. With a multiplier of 4 it is 25 and 100, or 125 in all.
TEST(WinPanelTest, AWatchedVideoPaysTheTruncatedMultipleOnTopAndSavesIt) {
  struct Case {
    float multiplier;
    int reward;
    const char* multiplierText;
    const char* videoText;
    int paid;
  } cases[] = {{4.0f, 25, "\u00d74", "100", 100},
               {1.5f, 25, "\u00d71.5", "37.5", 37},
               // What the panel shows is paid: 1.3f x 10 is 13 in float, 12.99... in double.
               {1.3f, 10, "\u00d71.3", "13", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    // A new scene per case starts the money, the ad count and the event count afresh.
    WinScene scene;
    LevelData level = PlainLevel(c.reward);
    const int before = scene.game.profile()->money;
    WinPanel* panel = scene.Win(&level);
    EXPECT_EQ(scene.game.profile()->money, before + c.reward);  // paid when the level was won
    panel->videoRewardMultiplier = c.multiplier;
    scene.ShowPanel();
    EXPECT_EQ(panel->levelRewardText->text, std::to_string(c.reward));
    EXPECT_EQ(panel->videoRewardMultiplierText->text, c.multiplierText);
    EXPECT_EQ(panel->videoRewardText->text, c.videoText);
    EXPECT_TRUE(Shown(panel->watchVideoButton));
    EXPECT_FALSE(Shown(panel->nextLevelButton));
    EXPECT_FALSE(Shown(panel->noThanksButton));

    // No step runs between the click and the checks, so the paying ad has to report its reward
    // within the click itself.
    panel->OnVideoAdButtonClick();
    EXPECT_EQ(scene.ads.rewardedShown, 1);
    EXPECT_EQ(scene.game.profile()->money, before + c.reward + c.paid);
    EXPECT_EQ(scene.Saved()["money"], before + c.reward + c.paid);
    EXPECT_TRUE(panel->adWatched);
    EXPECT_FALSE(panel->watchVideoButton->interactable);
    EXPECT_TRUE(Shown(panel->nextLevelButton));
    EXPECT_EQ(scene.Sent("rewarded_x2"), 1);
    panel->MultiplyReward();  // a second report of the same video pays nothing more
    EXPECT_EQ(scene.game.profile()->money, before + c.reward + c.paid);

    scene.game.Seconds(1.1);
    EXPECT_FALSE(Shown(panel->watchVideoButton));
    scene.game.Seconds(2.5);  // past the no-thanks delay: it stays away after a reward
    EXPECT_FALSE(Shown(panel->noThanksButton));
  }
}

TEST(WinPanelTest, LevelsThatPayNothingHereOfferOnlyTheNextLevel) {
  WinScene scene;
  // Each level here has a reward and a valid gallery index, so pieces that stay hidden are hidden
  // because of the level's kind and not for lack of something to show.
  LevelData bonus = PlainLevel(25, 0);
  bonus.isBonusLevel = true;
  LevelData main = PlainLevel(25, 0), first = PlainLevel(25, 0), last = PlainLevel(25, 0);
  first.isSubLevel = last.isSubLevel = true;
  first.mainLevel = last.mainLevel = &main;
  first.subLevelIndex = 0;
  last.subLevelIndex = 1;
  main.subLevels.Add(&first);
  main.subLevels.Add(&last);
  const float progressBefore = scene.game.profile()->galleryItemProgress[0];
  struct Case {
    const char* what;
    LevelData* level;
  } cases[] = {{"bonus", &bonus}, {"main with stages", &main}, {"stage before the last", &first}};
  WinPanel* panel = scene.Win(&bonus);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The win itself is not repeated; swapping the level under the same panel is enough, as the
    // panel looks at the current level whenever it is shown.
    scene.game.lm()->level = c.level;
    scene.ShowPanel();
    EXPECT_FALSE(Shown(panel->watchVideoButton));
    EXPECT_FALSE(Shown(panel->levelRewardText));
    EXPECT_FALSE(Shown(panel->noThanksButton));
    EXPECT_TRUE(Shown(panel->nextLevelButton));
    EXPECT_FALSE(Shown(panel->galleryProgressIndicator));
    scene.game.Seconds(3.5);
    EXPECT_FALSE(Shown(panel->noThanksButton));
    scene.HidePanel();
  }
  EXPECT_EQ(scene.game.profile()->galleryItemProgress[0], progressBefore);

  // With two stages the last has index 1, and it brings back the video offer and the reward text.
  WinPanel* lastStage = scene.Win(&last);  // the last stage pays
  scene.ShowPanel();
  EXPECT_TRUE(Shown(lastStage->watchVideoButton));
  EXPECT_FALSE(Shown(lastStage->nextLevelButton));
  EXPECT_EQ(lastStage->levelRewardText->text, "25");
}

TEST(WinPanelTest, NoThanksAppearsAfterItsDelayAndEveryWayOnMovesExactlyOneLevel) {
  WinScene scene;
  LevelData level = PlainLevel(25);
  WinPanel* panel = scene.Win(&level);
  scene.ShowPanel();
  // The two waits add up to 2.9 and then 3.1 seconds, which puts the delay at about three.
  scene.game.Seconds(2.9);
  EXPECT_FALSE(Shown(panel->noThanksButton));
  scene.game.Seconds(0.2);
  EXPECT_TRUE(Shown(panel->noThanksButton));

  int loads = 0;
  scene.game.world().sceneLoaded.Add([&](const engine::Scene&) { ++loads; });
  const int curLevel = scene.game.profile()->curLevel;
  // No interstitial is ready, so both continue at once; only the first counts.
  panel->OnNoThanksButtonClick();
  panel->OnNextLevelButtonClick();
  EXPECT_EQ(scene.Sent("interstitial_no_thanks"), 1);
  EXPECT_EQ(scene.game.profile()->curLevel, curLevel + 1);
  EXPECT_EQ(scene.Saved()["curLevel"], curLevel + 1);
  scene.game.Step(2);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(scene.game.profile()->curLevel, curLevel + 1);
  EXPECT_EQ(scene.game.lm()->levelIndex, curLevel + 1);
}

TEST(WinPanelTest, EachWonLevelOfAThreeLevelPictureAddsAThirdAndSavesItAtOnce) {
  WinScene scene;
  GalleryItemData* item = GameManager::Instance()->galleryItemsData->galleryItems[0];
  std::vector<float>& progress = scene.game.profile()->galleryItemProgress;
  progress[0] = 0.0f;
  // A third of 100 is 33.3 and two thirds are 66.7, shown rounded up as 34% and 67%. The fourth
  // win finds the picture full and must leave it at 100.
  const char* shown[] = {"34%", "67%", "100%", "100%"};
  for (int win = 0; win < 4; ++win) {
    SCOPED_TRACE(win);
    // Set on every round, after the scene load that ended the previous one, so the share is a
    // third whatever that load left here.
    item->levelsInGalleryItem = 3;
    LevelData level = PlainLevel(25, 0);
    WinPanel* panel = scene.Win(&level);
    scene.ShowPanel();
    GalleryProgressIndicator* indicator = panel->galleryProgressIndicator;
    ASSERT_TRUE(Shown(indicator));
    EXPECT_EQ(indicator->completionText->text, shown[win]);
    EXPECT_EQ(indicator->itemImage->sprite, item->indicatorIcon);
    EXPECT_EQ(indicator->itemBackImage->sprite, item->indicatorIcon);
    EXPECT_EQ(indicator->backgroundImage->sprite, item->indicatorBackground);
    EXPECT_LE(progress[0], 100.0f);
    EXPECT_FLOAT_EQ(scene.Saved()["galleryItemProgress"][0].get<float>(), progress[0]);
    UIManager* hud = UIManager::Instance();
    if (hud->galleryPanel) {
      // The gallery panel is open from the third win, the one that fills the picture, and again on
      // the fourth.
      EXPECT_EQ(hud->galleryPanel->gameObject()->activeSelf(), win >= 2);
    }

    const float once = progress[0];
    scene.HidePanel();
    scene.ShowPanel();  // shown again in the same scene: the level is not counted twice
    EXPECT_EQ(progress[0], once);
    // Counting once holds per scene, so the next win needs a new one; the two steps let it load.
    WinPanel::NextLevel();
    scene.game.Step(2);
  }
  EXPECT_EQ(progress[0], 100.0f);
}

TEST(WinPanelTest, ALevelOutsideTheGalleryShowsNoIndicatorAndChangesNoProgress) {
  WinScene scene;
  // The count is the first index past the end, so together with -1 both sides of the valid range
  // are tried.
  const int items = GameManager::Instance()->galleryItemsData->galleryItems.Count();
  const std::vector<float> before = scene.game.profile()->galleryItemProgress;
  for (int index : {-1, items}) {
    SCOPED_TRACE(index);
    LevelData level = PlainLevel(25, index);
    WinPanel* panel = scene.Win(&level);
    scene.ShowPanel();
    EXPECT_FALSE(Shown(panel->galleryProgressIndicator));
    EXPECT_TRUE(Shown(panel->watchVideoButton));
  }
  EXPECT_EQ(scene.game.profile()->galleryItemProgress, before);
}

}  // namespace
