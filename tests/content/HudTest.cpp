// The overlay across a level scene, moment by moment: what the HUD shows and hides and when, in
// a normal level, a level family, a bonus level and the build types that change the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/hud/UIManager.h"
#include "game/mixing/ColorMath.h"
#include "game/painting/MousePainter.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/ShopPanel.h"
#include "game/progress/UICoinsStack.h"
#include "game/services/AdsManager.h"
#include "platform/Clock.h"
#include "platform/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using harness::Game;
using harness::LevelManager;
using harness::Profile;
using TintoryGame::UI::UIManager;

namespace {

// The fixture tests load a real game from a profile, act on it, and read back which overlay
// objects are active. Input arrives as pointer events at a button's centre or as direct calls on
// the level manager, the HUD and the painter; simulated time is then stepped before a delayed
// result is read. Start has to run before anything else in a test, as it builds the game and
// fetches the HUD pointer the checks use. The ad counter belongs to the fixture and outlasts a
// game, so its record adds up across reloads within one test. For both Shown overloads a null
// pointer counts as not shown.
bool Shown(const engine::GameObject* go) {
  return go && go->activeSelf();
}
bool Shown(const engine::Component* c) {
  return c && c->gameObject()->activeSelf();
}

// Counts the interstitials asked for, by placement; every one is ready and closes at once.
class CountingAds : public engine::AdsBackend {
 public:
  // The listener is kept, not owned, so that ShowInterstitial can report the ad as closed.
  void Initialize(const std::string&, engine::AdsListener* l) override { listener = l; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return true; }
  void ShowInterstitial(const std::string&) override {
    // The placement is taken from the manager at the moment of showing, because the argument of
    // this call is not used here.
    placements.push_back(TintoryGame::Managers::AdsManager::Instance()->currentPlacement);
    // The closing callback runs inside the show call, so a test needs no extra frames for the ad
    // to end.
    if (listener && listener->interstitialHidden) listener->interstitialHidden();
  }
  void LoadRewarded(const std::string&) override {}
  bool IsRewardedReady(const std::string&) override { return false; }
  void ShowRewarded(const std::string&) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  int Count(const std::string& placement) const {
    int n = 0;
    // The comparison adds 1 or 0: with "ColorMissed", "MixingComplete", "ColorMissed" recorded,
    // Count("ColorMissed") returns 2.
    for (const std::string& p : placements) n += p == placement;
    return n;
  }
  engine::AdsListener* listener = nullptr;
  std::vector<std::string> placements;
};

class HudTest : public ::testing::Test {
 protected:
  // May be called repeatedly within a test, as the loops over cases do; each call discards the
  // earlier world and leaves hud pointing into the new one.
  void Start(const std::string& profile) {
    game.reset();  // one world at a time
    game = std::make_unique<Game>(profile);
    // The backend is in place before the scene loads, so an ad asked for from the first frame on
    // is already counted.
    engine::Ads::Use(&ads);
    game->Load();
    // The HUD is fetched again because the pointer from an earlier Start died with that game.
    hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override {
    // The game goes first, while the backend it uses is still registered; afterwards the
    // registration is cleared, because ads dies with the fixture.
    game.reset();
    engine::Ads::Use(nullptr);
  }
  LevelManager* lm() { return game->lm(); }
  // Drops z and uses the overlay position directly as the pointer position, so Press and Release
  // aim at the middle of the widget.
  glm::vec2 Centre(const engine::Component* c) { return glm::vec2(c->transform()->position()); }
  // Leaves the pointer down: a stream started this way keeps pouring through the checks that
  // follow, until Release. The two frames let the input reach the button and its handlers.
  void Press(engine::ui::Button* button) {
    game->world().input().PointerDown(Centre(button));
    game->Step(2);
  }
  void Release(engine::ui::Button* button) {
    game->world().input().PointerUp(Centre(button));
    game->Step(2);
  }
  // Mixing ends as the controller ends it; waits for the brush to hand over when asked.
  void CompleteMixing() {
    // Ends the stage directly, so the outcome does not depend on what was poured or whether the
    // colours match.
    lm()->SetMixingComplete(true);
    game->Step();
  }
  bool WaitForPaintBar() {
    // The result is false if the bar has not appeared within the limit of ten seconds; callers
    // assert it before looking at the painting stage.
    return game->RunUntil([&] { return Shown(hud->paintBarPanel); }, 10.0);
  }

  // Declared before game and therefore destroyed after it, so the backend outlives the world that
  // calls it.
  CountingAds ads;
  std::unique_ptr<Game> game;
  // Owned by the scene. It has to be fetched again after anything that reloads the level, not just
  // after Start.
  UIManager* hud = nullptr;
};

TEST_F(HudTest, SceneStartAndLevelLoadDressTheOverlayForANormalLevel) {
  Start(Profile(1, 1));  // "Teapot": a single level, not the first
  EXPECT_TRUE(Shown(hud->levelPanel));
  EXPECT_FALSE(Shown(hud->levelPanelWithColorBar));
  // Panels that belong to later moments or other kinds of level; the name in the failure message
  // tells which one was up.
  for (const engine::GameObject* hidden :
       {hud->darkBackgroundPanel, hud->paintBarPanel, hud->winPanel, hud->losePanel,
        hud->overflowPanel, hud->missPanel, hud->paintingTutorPanel,
        hud->transparentPaintingTutorPanel, hud->timerPanel, hud->tapOkPanel, hud->mixingTutorPanel,
        hud->subLevelPanel, hud->bonusPopupPanel})
    EXPECT_FALSE(Shown(hidden)) << hidden->name();
  EXPECT_FALSE(Shown(hud->galleryPanel));
  EXPECT_FALSE(Shown(hud->shopPanel));
  EXPECT_FALSE(Shown(hud->compareColorsButton));
  EXPECT_FALSE(Shown(hud->skipLevelButton));
  EXPECT_TRUE(Shown(hud->moneyPanel));
  EXPECT_TRUE(Shown(hud->shopButton));
  EXPECT_TRUE(Shown(hud->restartButton));
  // Profiles count levels from 0 and the label counts from 1, so level 1 reads "Level 2".
  EXPECT_EQ(hud->curLevelText->text, "Level 2");
  EXPECT_EQ(hud->moneyText->text, std::to_string(game->profile()->money));
  // Colours are compared with the loaded level's own data, so a change in the catalogue does not
  // break the test.
  const LevelData* level = lm()->level;
  EXPECT_EQ(hud->colorGoalBar->color, level->targetColor);
  EXPECT_EQ(hud->leftFlowButton->image()->color, level->leftFlowColor);
  EXPECT_EQ(hud->rightFlowButton->image()->color, level->rightFlowColor);
}

TEST_F(HudTest, ThePourButtonsShowTheirOwnStreamsVolumeOnly) {
  Start(Profile(1, harness::FirstAutoFlowLevel(1)));  // the automatic centre pipe pours too
  lm()->leftFlow->SetVolume(0.4f);
  lm()->rightFlow->SetVolume(0.7f);
  EXPECT_FLOAT_EQ(hud->leftFlowButton->image()->fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(hud->rightFlowButton->image()->fillAmount(), 0.7f);
  // Neither of these streams has a button. If the HUD took the volume of any stream that reports
  // one, 0.1 or 0.2 would replace the 0.4 and 0.7 set above.
  lm()->centerFlow->SetVolume(0.1f);
  lm()->startFlow->SetVolume(0.2f);
  EXPECT_FLOAT_EQ(hud->leftFlowButton->image()->fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(hud->rightFlowButton->image()->fillAmount(), 0.7f);
}

TEST_F(HudTest, TheFirstPourOfTheFirstLevelSwapsTheTutorialForTheOkButtonAndItsHint) {
  Start(Profile(1, 0));
  EXPECT_TRUE(Shown(hud->mixingTutorPanel));
  EXPECT_FALSE(Shown(hud->moneyPanel));
  // The tutorial says what the tap-to-start hint would: one hint at a time.
  EXPECT_FALSE(Shown(hud->tapToStartPanel));
  // The pointer stays down through the checks below, so they describe the overlay during the pour,
  // not after it.
  Press(hud->leftFlowButton);
  EXPECT_TRUE(lm()->leftFlow->Particles()->isPlaying());
  EXPECT_FALSE(Shown(hud->mixingTutorPanel));
  // Closing the tutorial must not let the other hint come up in its place.
  EXPECT_FALSE(Shown(hud->tapToStartPanel));
  EXPECT_TRUE(Shown(hud->moneyPanel));
  EXPECT_FALSE(Shown(hud->shopButton));
  EXPECT_FALSE(Shown(hud->galleryButton));
  EXPECT_TRUE(Shown(hud->compareColorsButton));
  EXPECT_TRUE(Shown(hud->skipLevelButton));
  EXPECT_TRUE(Shown(hud->tapOkPanel));
  Release(hud->leftFlowButton);

  // The colours match: the hint comes with the dark background; pressing OK takes both away.
  hud->ShowOkTuotorWithBackground();
  EXPECT_TRUE(Shown(hud->darkBackgroundPanel));
  // Down and up on the same button make one full click.
  Press(hud->compareColorsButton);
  Release(hud->compareColorsButton);
  EXPECT_FALSE(Shown(hud->tapOkPanel));
  EXPECT_FALSE(Shown(hud->darkBackgroundPanel));
}

TEST_F(HudTest, OnALaterLevelTheTapToStartHintIsUpUntilTheFirstPour) {
  Start(Profile(1, 1));
  EXPECT_FALSE(Shown(hud->mixingTutorPanel));
  EXPECT_TRUE(Shown(hud->tapToStartPanel));
  Press(hud->rightFlowButton);
  EXPECT_FALSE(Shown(hud->tapToStartPanel));
  Release(hud->rightFlowButton);
  // Letting go does not bring the hint back: it is tied to the first pour, not to whether a button
  // is held.
  EXPECT_FALSE(Shown(hud->tapToStartPanel));
}

// Uses the first level on purpose, since that is where the OK hint would otherwise appear. The
// skip button does not depend on manual comparison and still comes up.
TEST_F(HudTest, WithoutManualComparisonTheFirstPourShowsNeitherOkButtonNorHint) {
  Start(Profile(1, 0, /*compareManually=*/false));
  Press(hud->rightFlowButton);
  EXPECT_FALSE(Shown(hud->compareColorsButton));
  EXPECT_FALSE(Shown(hud->tapOkPanel));
  EXPECT_TRUE(Shown(hud->skipLevelButton));
}

TEST_F(HudTest, OneAnnouncementAtMostAndTheFirstPourHidesIt) {
  struct Case {
    int curLevel;
    const char* shown;  // nullptr: none
  };
  // Build type 1: a single level without the third pipe, the first level with two stages after
  // it, the first with one, and the first with the automatic third pipe.
  const int threeColours = harness::FirstFamily(1, 2), twoColours = harness::FirstFamily(1, 1);
  const int threePipes = harness::FirstAutoFlowLevel(1);
  for (const Case& c :
       {Case{1, nullptr}, Case{threeColours, "ThreeColorsPopupPanel"},
        Case{twoColours, "TwoColorsPopupPanel"}, Case{threePipes, "ThreePipesPopupPanel"}}) {
    SCOPED_TRACE(c.curLevel);
    Start(Profile(1, c.curLevel));
    // For a null c.shown the && stops before the name is compared, and all four popups must be
    // hidden. Otherwise exactly the popup with that name must be up.
    for (engine::GameObject* popup : {hud->threePipesPopupPanel, hud->TwoColorsPopupPanel,
                                      hud->ThreeColorsPopupPanel, hud->bonusPopupPanel})
      EXPECT_EQ(Shown(popup), c.shown && popup->name() == c.shown) << popup->name();
    Press(hud->leftFlowButton);
    // The bonus popup is left out because the loop above already found it hidden in each of these
    // cases.
    for (engine::GameObject* popup :
         {hud->threePipesPopupPanel, hud->TwoColorsPopupPanel, hud->ThreeColorsPopupPanel})
      EXPECT_FALSE(Shown(popup)) << popup->name();
  }
}

TEST_F(HudTest, SubLevelIndicatorsShowTheStagesReachedInTheirColours) {
  // Build type 1: the first main level with two sub-levels, which follow it.
  const int family = harness::FirstFamily(1, 2);
  struct Case {
    int curLevel;
    int coloured;  // indicators 0 .. coloured-1 show their stage's target colour
  };
  // The stages lie side by side in the catalogue: family is the main level and the next two are
  // its sub-levels, so each step forward colours one more indicator.
  for (const Case& c : {Case{family, 1}, Case{family + 1, 2}, Case{family + 2, 3}}) {
    SCOPED_TRACE(c.curLevel);
    Start(Profile(1, c.curLevel));
    ASSERT_TRUE(Shown(hud->subLevelPanel));
    // The main level is read for every case, even when a sub-level is being played, because it
    // holds the list from which all the stage colours come.
    const LevelData* main = game->Level(1, family);
    const engine::Color stageColors[] = {main->targetColor, main->subLevels[0]->targetColor,
                                         main->subLevels[1]->targetColor};
    // The argument true includes inactive children; without it the surplus indicators, which must
    // be hidden, would not be in the list.
    auto points = hud->subLevelPanel->transform()->GetComponentsInChildren<engine::ui::Image>(true);
    // At least four are needed so that the branch for surplus indicators checks something.
    ASSERT_GE(points.size(), 4u);
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(i);
      if (i >= 3) {
        EXPECT_FALSE(Shown(points[i]));
        continue;
      }
      EXPECT_TRUE(Shown(points[i]));
      // At family + 1, coloured is 2: indicators 0 and 1 take the colours of the main level and
      // the first sub-level, and indicator 2 keeps the default.
      EXPECT_EQ(points[i]->color,
                static_cast<int>(i) < c.coloured ? stageColors[i] : hud->subLevelPointDefaultColor);
    }
  }
}

TEST_F(HudTest, EveryThirdMissOffersAnInterstitialAndAReloadStartsTheCountAgain) {
  Start(Profile(1, 1));
  // Running totals after each miss: the third brings the first ad and the sixth the second, with
  // no change in between.
  const int expected[] = {0, 0, 1, 1, 1, 2};
  for (int miss = 0; miss < 6; ++miss) {
    // Hidden by hand so that the next check proves this miss opened the panel, not an earlier one.
    hud->missPanel->SetActive(false);
    lm()->CompareColors();  // the vessel is nearly empty: a miss
    EXPECT_TRUE(Shown(hud->missPanel));
    EXPECT_EQ(hud->missReasonText->text, "Pour the water up to the line");
    EXPECT_EQ(ads.Count("ColorMissed"), expected[miss]) << "miss " << miss + 1;
  }
  lm()->RestartLevel();
  game->Step(2);
  // The reload built a new HUD, so the old pointer must not be used any more.
  hud = UIManager::Instance();
  EXPECT_EQ(hud->MissCount, 0);
  // Two misses on the fresh count stay below three, so the total remains at the 2 reached before
  // the reload.
  lm()->CompareColors();
  lm()->CompareColors();
  EXPECT_EQ(ads.Count("ColorMissed"), 2);
}

TEST_F(HudTest, AnOverflowShowsTheLoseOrOverflowPanelAfterADelay) {
  // The failOnOverflow flag picks the panel: true leads to the lose panel, false to the overflow
  // panel.
  for (bool fail : {true, false}) {
    SCOPED_TRACE(fail);
    Start(Profile(1, 1));
    Press(hud->leftFlowButton);
    Release(hud->leftFlowButton);
    lm()->CompareColors();  // a miss first: the overflow panel takes its place, the lose panel not
    ASSERT_TRUE(Shown(hud->missPanel));
    lm()->failOnOverflow = fail;
    lm()->SetOverflow(true);
    EXPECT_FALSE(Shown(hud->compareColorsButton));
    // The delay is one second. This check at 0.9 s and the one at 1.1 s enclose it, leaving a
    // margin for whole frames.
    game->Seconds(0.9);
    EXPECT_FALSE(Shown(hud->losePanel));
    EXPECT_FALSE(Shown(hud->overflowPanel));
    // During the delay the pour buttons are still there; they go together with the panel's
    // arrival.
    EXPECT_TRUE(Shown(hud->leftFlowButton));
    game->Seconds(0.2);
    EXPECT_EQ(Shown(hud->losePanel), fail);
    EXPECT_EQ(Shown(hud->overflowPanel), !fail);
    // With fail set the miss panel stays up beside the lose panel; otherwise the overflow panel
    // has replaced it.
    EXPECT_EQ(Shown(hud->missPanel), fail);
    for (engine::ui::Button* b :
         {hud->leftFlowButton, hud->rightFlowButton, hud->restartButton, hud->skipLevelButton})
      EXPECT_FALSE(Shown(b)) << b->name();
  }
}

TEST_F(HudTest, TheEndOfMixingClearsTheMixingOverlayAndAsksForAnAdUnlessNoAdsOrBonus) {
  struct Case {
    int curLevel;
    bool noAds;
    int ads;
  };
  // Build type 3: a single level (1) and the first bonus level.
  const int bonus = harness::FirstBonusLevel(3);
  for (const Case& c : {Case{1, false, 1}, Case{1, true, 0}, Case{bonus, false, 0}}) {
    // Packs both inputs into one number for the trace: level 1 without ads reads 11, with ads 10.
    SCOPED_TRACE(c.curLevel * 10 + c.noAds);
    // The record outlives each game, so without this the second case would still count the first
    // one's ad.
    ads.placements.clear();
    Start(Profile(3, c.curLevel));
    // Set on the loaded profile before mixing ends, because the end of mixing is when the ad would
    // be asked for.
    game->profile()->noAds = c.noAds;
    Press(hud->leftFlowButton);
    Release(hud->leftFlowButton);
    CompleteMixing();
    EXPECT_EQ(ads.Count("MixingComplete"), c.ads);
    // Buttons, a slider and an image have different types, so the list names their common base to
    // hold them together.
    const std::vector<const engine::Component*> hiddenWidgets = {
        hud->leftFlowButton, hud->rightFlowButton,     hud->curColorSlider,
        hud->objectIcon,     hud->compareColorsButton, hud->skipLevelButton};
    for (const engine::Component* hidden : hiddenWidgets)
      EXPECT_FALSE(Shown(hidden)) << hidden->name();
    for (const engine::GameObject* hidden :
         {hud->levelPanel->gameObject(), hud->subLevelPanel, hud->missPanel})
      EXPECT_FALSE(Shown(hidden)) << hidden->name();
  }
}

TEST_F(HudTest, ThePaintingStageShowsTheBarInTheMixedColourAndFollowsTheProgress) {
  Start(Profile(1, 0));  // "Apple": the first level, painted through a transparent tutor
  CompleteMixing();
  ASSERT_TRUE(WaitForPaintBar());
  // The bar takes the colour actually mixed, which need not be the level's target.
  EXPECT_EQ(hud->paintBar->color, lm()->CurColor());
  EXPECT_EQ(hud->paintBar->fillAmount(), 0.0f);
  EXPECT_TRUE(Shown(hud->paintingTutorPanel));
  EXPECT_TRUE(Shown(hud->transparentPaintingTutorPanel));
  EXPECT_FALSE(Shown(hud->timerPanel));
  // Reports progress straight to the painter's listeners, with no brush stroke. The first progress
  // also takes the painting tutorial away.
  TintoryGame::MousePainter::Instance()->ObjectPainted(0.4f);
  EXPECT_FLOAT_EQ(hud->paintBar->fillAmount(), 0.4f);
  EXPECT_FALSE(Shown(hud->paintingTutorPanel));
  // Progress above 1 is possible as input; the bar has to stop at full.
  TintoryGame::MousePainter::Instance()->ObjectPainted(1.3f);
  EXPECT_FLOAT_EQ(hud->paintBar->fillAmount(), 1.0f);
  hud->CloseTransparentPaintingTutorPanel();
  EXPECT_FALSE(Shown(hud->transparentPaintingTutorPanel));
}

TEST_F(HudTest, TheWinPanelFollowsTheEndOfPaintingAtTheStagesDelays) {
  struct Case {
    const char* what;
    int buildType, curLevel;
    bool final;  // coin counter at 2.8 s and win panel at 4.5 s; otherwise win panel at 1 s
  };
  // Families are looked up per build type, because each build type has its own level order.
  const int family = harness::FirstFamily(1, 2), family4 = harness::FirstFamily(4, 2);
  const Case cases[] = {
      {"single level", 1, 1, true},
      {"main level of a family", 1, family, false},
      {"first sub-level of two", 1, family + 1, false},
      {"last sub-level", 1, family + 2, true},
      {"last sub-level, build type 4", 4, family4 + 2, false},
      {"single level, build type 4", 4, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(Profile(c.buildType, c.curLevel));
    CompleteMixing();
    // In build type 4 the end of mixing also completes the painting, so there is no bar to wait
    // for and nothing to complete by hand, as the assertion below confirms.
    if (c.buildType != 4) {
      ASSERT_TRUE(WaitForPaintBar());
      lm()->SetPaintingComplete(true);
    }
    ASSERT_TRUE(lm()->PaintingComplete());
    if (c.buildType != 4) {
      EXPECT_EQ(hud->paintBar->fillAmount(), 1.0f);
    }
    // The reward's own counter call comes at 2.5 s; the HUD's comes at 2.8 s in a final stage.
    game->Seconds(0.9);
    EXPECT_FALSE(Shown(hud->winPanel));
    // Now at 1.1 s, just past the one-second delay of a stage that is not final.
    game->Seconds(0.2);
    EXPECT_EQ(Shown(hud->winPanel), !c.final);
    game->Seconds(1.55);  // 2.65 s
    // At 2.65 s the reward's call is over, so a call still pending can only be the HUD's own, due
    // at 2.8 s. A stage that is not final has none.
    EXPECT_EQ(hud->IsInvoking("OnMoneyValueChanged"), c.final);
    game->Seconds(0.25);  // 2.9 s
    EXPECT_FALSE(hud->IsInvoking("OnMoneyValueChanged"));
    // By 2.9 s the counter has caught up with the balance, whichever of the two calls brought it
    // there.
    EXPECT_EQ(hud->oldMoneyValue, static_cast<float>(game->profile()->money));
    if (c.final) {
      game->Seconds(1.5);  // 4.4 s
      EXPECT_FALSE(Shown(hud->winPanel));
      // 4.6 s in all, just past the 4.5 s at which a final stage shows its win panel.
      game->Seconds(0.2);
      EXPECT_TRUE(Shown(hud->winPanel));
    }
    EXPECT_FALSE(Shown(hud->restartButton));
    EXPECT_FALSE(Shown(hud->skipLevelButton));
    EXPECT_FALSE(Shown(hud->paintBarPanel));
    EXPECT_FALSE(Shown(hud->timerPanel));
  }
}

TEST_F(HudTest, BuildTypeFourNeverShowsThePaintingOverlay) {
  Start(Profile(4, 0));
  CompleteMixing();
  // Eight seconds lie well past the longest win delay of 4.5 s, so an overlay still waiting on a
  // timer would have had time to appear.
  game->Seconds(8.0);
  EXPECT_FALSE(Shown(hud->paintBarPanel));
  EXPECT_FALSE(Shown(hud->paintingTutorPanel));
  EXPECT_FALSE(Shown(hud->transparentPaintingTutorPanel));
  EXPECT_FALSE(Shown(hud->timerPanel));
}

TEST_F(HudTest, ABonusLevelPoursFromTheBonusPipesThroughGoldButtonsAndCountsDown) {
  Start(Profile(3, harness::FirstBonusLevel(3)));
  EXPECT_EQ(hud->curLevelText->text, "Bonus Level");
  EXPECT_EQ(hud->colorGoalBar->color, lm()->goalBonusColor);
  EXPECT_TRUE(Shown(hud->bonusPopupPanel));
  for (engine::ui::Button* b : {hud->leftFlowButton, hud->rightFlowButton}) {
    EXPECT_EQ(b->image()->sprite, hud->goldButtonSprite);
    // Normal levels tint these buttons with the stream's colour; plain white leaves the gold
    // sprite as drawn.
    EXPECT_EQ(b->image()->color, engine::Color(1, 1, 1, 1));
  }
  for (engine::ui::Button* b :
       {hud->restartButton, hud->skipLevelButton, hud->shopButton, hud->galleryButton})
    EXPECT_FALSE(Shown(b)) << b->name();
  EXPECT_FALSE(Shown(hud->subLevelPanel));
  // The colour bar's parent is checked because that container is what gets switched, taking the
  // bar with it.
  EXPECT_FALSE(Shown(hud->colorBar->transform()->parent()->gameObject()));
  EXPECT_FALSE(Shown(hud->targetColorSlider));

  // The hidden original stream announces the pour, the bonus pipe pours.
  Press(hud->leftFlowButton);
  EXPECT_FALSE(Shown(hud->bonusPopupPanel));
  EXPECT_TRUE(lm()->leftFlow->Particles()->isPlaying());
  EXPECT_FALSE(Shown(hud->compareColorsButton));
  EXPECT_FALSE(Shown(hud->skipLevelButton));
  Release(hud->leftFlowButton);
  EXPECT_FALSE(lm()->leftFlow->Particles()->isPlaying());

  CompleteMixing();
  EXPECT_EQ(ads.Count("MixingComplete"), 0);
  ASSERT_TRUE(WaitForPaintBar());
  EXPECT_TRUE(Shown(hud->timerPanel));
  // Raised by hand to avoid waiting for the countdown: 15 of 30 seconds gives a fill of 15 / 30 =
  // 0.5 and the text "15".
  lm()->BonusTimerTicked(15.0f, 30.0f);
  EXPECT_FLOAT_EQ(hud->paintBar->fillAmount(), 0.5f);
  EXPECT_EQ(hud->timerText->text, "15");
  TintoryGame::MousePainter::Instance()->ObjectPainted(0.9f);  // the time bar stays
  EXPECT_FLOAT_EQ(hud->paintBar->fillAmount(), 0.5f);
  // The win panel must be up as soon as the event returns; no time is stepped here, unlike at the
  // end of a normal stage.
  lm()->BonusTimerOver();
  EXPECT_TRUE(Shown(hud->winPanel));
  EXPECT_EQ(hud->winText->text, "Done");
  EXPECT_FALSE(Shown(hud->timerPanel));
  EXPECT_FALSE(Shown(hud->paintBarPanel));
}

// Rounding up keeps "30" on screen for the whole first second, even at 29.02, and saves "0" for
// the moment the time is really over: 0.01 still reads "1". The function is static, so no scene is
// loaded.
TEST(HudTimerTest, TheTimerShowsWholeSecondsRoundedUp) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{30.0f, "30"}, Case{29.98f, "30"}, Case{29.02f, "30"}, Case{0.4f, "1"},
                        Case{0.01f, "1"}, Case{0.0f, "0"}})
    EXPECT_EQ(UIManager::TimerString(c.seconds), c.text) << c.seconds;
}

TEST_F(HudTest, BuildTypeThreeShowsTheColourBarAndBothSliders) {
  Start(Profile(3, 1));
  EXPECT_TRUE(hud->showColorBar);
  EXPECT_TRUE(hud->showColorSlider);
  // In this build type levelPanel is pointed at the variant with the bar, so code that uses
  // levelPanel needs no case of its own.
  EXPECT_EQ(hud->levelPanel, hud->levelPanelWithColorBar);
  EXPECT_TRUE(Shown(hud->levelPanelWithColorBar));
  const LevelData* level = lm()->level;
  EXPECT_TRUE(Shown(hud->colorBar->transform()->parent()->gameObject()));
  EXPECT_TRUE(Shown(hud->objectIcon));
  EXPECT_EQ(hud->objectIcon->color, level->targetColor);
  const engine::Material& m = hud->colorBar->material;
  EXPECT_EQ(m.GetInt("_Colors"), 2);
  EXPECT_EQ(m.GetColor("_Color0"), level->leftFlowColor);
  EXPECT_EQ(m.GetColor("_Color1"), level->rightFlowColor);
  EXPECT_EQ(m.GetFloat("_ColorTime1"), 1.0f);
  float range = 0.0f, toTarget = 0.0f;
  // CompareColors writes its measure into the third argument. The full range is the measure
  // between the two stream colours, and a slider value is a colour's measure from the left stream
  // divided by it: 0.2 in a range of 0.8 would put the handle at 0.25.
  TintoryGame::Utilities::Utils::CompareColors(level->leftFlowColor, level->rightFlowColor, range,
                                               0.0f);
  TintoryGame::Utilities::Utils::CompareColors(level->targetColor, level->leftFlowColor, toTarget,
                                               0.0f);
  EXPECT_TRUE(Shown(hud->targetColorSlider));
  EXPECT_NEAR(hud->targetColorSlider->value(), toTarget / range, 1e-5f);

  // The current-colour slider comes with the first colour change.
  EXPECT_FALSE(Shown(hud->curColorSlider));
  // One hit of the right stream on the liquid is enough to change its colour and report it,
  // without waiting for particles to fall.
  lm()->liquid->OnFlowCollision({}, lm()->rightFlow);
  EXPECT_TRUE(Shown(hud->curColorSlider));
  float toCurrent = 0.0f;
  TintoryGame::Utilities::Utils::CompareColors(lm()->CurColor(), level->leftFlowColor, toCurrent,
                                               0.0f);
  EXPECT_NEAR(hud->curColorSlider->value(), toCurrent / range, 1e-5f);
}

TEST_F(HudTest, InBuildTypeTwoTheFirstPourStartsTheStoppedClockAndTheHudsDelaysWaitForIt) {
  // The automatic third pipe stops the clock after loading.
  Start(Profile(2, harness::FirstAutoFlowLevel(2)));
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  lm()->SetOverflow(true);
  // Twice the usual one-second delay passes, but with a time scale of 0 none of it counts.
  game->Seconds(2.0);
  EXPECT_FALSE(Shown(hud->overflowPanel));  // the delay runs on the stopped game clock
  Press(hud->leftFlowButton);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The delay starts counting when the pour restarts the clock, so the panel needs its full second
  // from here.
  game->Seconds(1.1);
  EXPECT_TRUE(Shown(hud->overflowPanel));
}

TEST_F(HudTest, OtherBuildTypesKeepThePlainLevelPanel) {
  for (int buildType : {1, 2, 4}) {
    SCOPED_TRACE(buildType);
    Start(Profile(buildType, 1));
    EXPECT_FALSE(hud->showColorBar);
    EXPECT_NE(hud->levelPanel, hud->levelPanelWithColorBar);
    EXPECT_TRUE(Shown(hud->levelPanel));
    EXPECT_FALSE(Shown(hud->levelPanelWithColorBar));
    // The same hit that brings up the current-colour slider in build type 3 must leave it hidden
    // here.
    lm()->liquid->OnFlowCollision({}, lm()->rightFlow);
    EXPECT_FALSE(Shown(hud->curColorSlider));
  }
}

TEST_F(HudTest, TheOfflineRewardPanelShowsOncePerDay) {
  const engine::DateTime now = engine::DateTime::FromCivil(2026, 5, 10, 15, 30);
  // A fixed afternoon time makes the cases independent of when the tests run and keeps midnight
  // away from the present moment.
  engine::Clock::SetOverride(now);
  struct Case {
    int64_t lastRewardTime;
    bool shown;
  };
  // Midnight of the current day in ticks. A reward taken at or after it belongs to today, so the
  // panel stays away; one tick earlier already counts as yesterday.
  const int64_t today = now.Date().ticks;
  // The last tick of yesterday: as days in a double it reads as today's midnight.
  for (const Case& c : {Case{today, false}, Case{today - engine::DateTime::kTicksPerDay, true},
                        Case{0, true}, Case{today - 1, true}}) {
    SCOPED_TRACE(c.lastRewardTime);
    Start("{\"buildType\":1,\"lastLevel\":1,\"lastRewardTime\":" +
          std::to_string(c.lastRewardTime) + "}");
    EXPECT_EQ(Shown(hud->offlineRewardPanel), c.shown);
  }
  // The override is global and would otherwise carry over into later tests.
  engine::Clock::SetOverride(std::nullopt);
}

TEST_F(HudTest, TheBalanceIsAlwaysShownAsAWholeNumber) {
  // Seven digits are needed: general floating-point formatting with six significant digits would
  // print 1.23457e+06.
  Start("{\"buildType\":1,\"lastLevel\":1,\"money\":1234567}");
  EXPECT_EQ(hud->moneyText->text, "1234567");
}

// Two changes of the balance in quick succession: the second count-up replaces the first and
// goes on from what the counter shows, so the counter only ever climbs.
TEST_F(HudTest, TheNewestCountUpWinsAndStartsFromTheValueOnScreen) {
  Start("{\"buildType\":1,\"lastLevel\":1,\"money\":0}");
  game->profile()->money = 1000;
  // Changing the profile does not move the counter by itself; this call starts the count-up
  // towards the new balance.
  hud->OnMoneyValueChanged();
  game->Seconds(0.3);
  const long midway = std::stol(hud->moneyText->text);
  // Both limits make sure the first count-up is still running; if it had finished, there would be
  // nothing for the second one to replace.
  ASSERT_GT(midway, 0);
  ASSERT_LT(midway, 1000);
  game->profile()->money = 1010;  // a small change counts in long steps
  hud->OnMoneyValueChanged();
  long shown = midway;
  // Each frame is compared with the one before, so a restart from an old value, or two count-ups
  // writing in turn, would show as a step back.
  for (int frame = 0; frame < 600; ++frame) {
    game->Step();
    const long now = std::stol(hud->moneyText->text);
    EXPECT_GE(now, shown) << "frame " << frame;
    shown = now;
  }
  EXPECT_EQ(hud->moneyText->text, "1010");
}

TEST_F(HudTest, ShopAndGalleryTakeThePourButtonsAwayWhileOpen) {
  Start(Profile(1, 1));
  hud->ShowShopPanel();
  EXPECT_TRUE(Shown(hud->shopPanel));
  EXPECT_FALSE(Shown(hud->leftFlowButton));
  EXPECT_FALSE(Shown(hud->shopButton));
  hud->CloseShopPanel();
  EXPECT_FALSE(Shown(hud->shopPanel));
  EXPECT_TRUE(Shown(hud->leftFlowButton));
  EXPECT_TRUE(Shown(hud->rightFlowButton));
  EXPECT_TRUE(Shown(hud->shopButton));

  hud->ShowGalleryPanel(99);  // no such picture: the list opens
  game->Step();
  EXPECT_TRUE(Shown(hud->galleryPanel));
  // With an index that has no picture the single-picture screen stays closed; index 0 below opens
  // it.
  EXPECT_FALSE(Shown(hud->galleryPanel->galleryScreenPanelTransform));
  EXPECT_FALSE(Shown(hud->galleryButton));
  hud->CloseGalleryPanel();
  EXPECT_TRUE(Shown(hud->leftFlowButton));
  EXPECT_TRUE(Shown(hud->galleryButton));
  hud->ShowGalleryPanel(0);
  game->Step();
  EXPECT_TRUE(Shown(hud->galleryPanel->galleryScreenPanelTransform));

  // Closed once the painting is complete, the gallery leaves the pour buttons away.
  hud->CloseGalleryPanel();
  CompleteMixing();
  lm()->SetPaintingComplete(true);
  // Index -1 also names no picture. This time the closing happens after painting, when there is
  // nothing left to pour.
  hud->ShowGalleryPanel(-1);
  hud->CloseGalleryPanel();
  EXPECT_FALSE(Shown(hud->leftFlowButton));
  EXPECT_FALSE(Shown(hud->galleryButton));
}

TEST_F(HudTest, RewardCoinsFlyFromTheGivenPlaceAboveThePanelsToTheMoneyPanel) {
  Start(Profile(1, 1));
  game->Step();
  engine::Transform* from = hud->winPanel->transform();
  hud->ShowRewardCoins(from);
  auto stacks = engine::FindObjectsOfType<TintoryGame::UICoinsStack>();
  ASSERT_EQ(stacks.size(), 1u);
  engine::Transform* stack = stacks[0]->transform();
  engine::Transform* overlay = hud->moneyPanel->transform()->root();
  EXPECT_EQ(stack->parent(), overlay);
  // Among siblings the last is drawn on top, so being the last child of the overlay puts the coins
  // above every panel.
  EXPECT_EQ(stack->GetSiblingIndex(), overlay->childCount() - 1);
  EXPECT_EQ(stacks[0]->coinsTarget, hud->moneyPanel->transform());
}

}  // namespace
