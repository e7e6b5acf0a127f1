/*
 * Switches the overlay's panels, buttons, bars and texts on and off as a level moves from mixing
 * through painting to its result. Creation subscribes to the level controller, both streams, the
 * brush and the paint controller, picks one of two level panels and hides what must not show yet;
 * after that, work arrives as events. A loaded level sets captions, colours and popups, the first
 * pour clears the popups, and the mixing and painting events swap the tools for the result panels.
 * Result panels and the money count are often started by name after a delay, so those methods must
 * be registered in the constructor. The colour sliders share one scale, levelColorsDiff, which is
 * measured when an ordinary level loads.
 */
#include "game/hud/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/mixing/ColorMath.h"
#include "game/mixing/Flow.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "game/progress/GalleryPanel.h"
#include "game/progress/OfflineRewardPanel.h"
#include "game/progress/PlayerData.h"
#include "game/progress/ShopPanel.h"
#include "game/progress/TweenUtils.h"
#include "game/progress/UICoinsStack.h"
#include "game/services/AdsManager.h"
#include "platform/Clock.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace TintoryGame::UI {

using Managers::GameManager;
using Managers::LevelManager;
using Managers::PlayerData;

namespace {

// Both overloads skip null, so a scene may leave a panel or button unassigned without callers
// checking for it.
void Show(engine::GameObject* go, bool value) {
  if (go) go->SetActive(value);
}
// Switches the whole object that carries the component, so whatever else sits on that object goes
// on or off with it.
void Show(engine::Component* c, bool value) {
  if (c) c->gameObject()->SetActive(value);
}
// For a widget whose surrounding object must disappear too, such as the colour bar. A widget
// without a parent is left as it is.
void ShowParent(engine::Component* c, bool value) {
  if (!c) return;
  if (engine::Transform* parent = c->transform()->parent()) parent->gameObject()->SetActive(value);
}

// Only the amount written into `difference` is used here. Slider positions are ratios of two such
// amounts, so both must come from this function to share a scale.
float ColorDifference(engine::Color a, engine::Color b) {
  float difference = 0.0f;
  Utilities::Utils::CompareColors(a, b, difference, 0.0f);
  return difference;
}

// A missing button gives null, so callers need a single check before they touch the image.
engine::ui::Image* TargetImage(engine::ui::Button* button) {
  return button ? button->image() : nullptr;
}

// Without a profile the answer is 1, which matches neither special case in this class: type 3
// selects the colour bar layout, and type 4 leaves out the brush subscription and the long finish
// after a last stage.
int BuildType() {
  PlayerData* profile = PlayerData::Instance();
  return profile ? profile->buildType : 1;
}

// The whole number the money counter shows now; `fallback` when it shows none.
float ShownCount(const engine::ui::Text* text, float fallback) {
  if (!text) return fallback;
  const std::string& shown = text->text;
  // strtof, not from_chars: the browser's C++ library has no float from_chars.
  char* end = nullptr;
  const float value = std::strtof(shown.c_str(), &end);
  // The whole text must parse: "120" gives 120, while "120 coins" gives the fallback because
  // parsing stops at the space. Empty text needs its own test, since there `end` equals both the
  // start and the end of the string and would pass as a valid 0.
  return !shown.empty() && end == shown.c_str() + shown.size() ? value : fallback;
}

}  // namespace

// Invoke finds its target by these names. A method that is to be started with a delay has to be
// listed here under exactly the string passed to Invoke.
UIManager::UIManager() {
  RegisterMethod("ShowWinPanel", &UIManager::ShowWinPanel);
  RegisterMethod("ShowLosePanel", &UIManager::ShowLosePanel);
  RegisterMethod("ShowOverflowPanel", &UIManager::ShowOverflowPanel);
  RegisterMethod("OnMoneyValueChanged", &UIManager::OnMoneyValueChanged);
}

// With 2.1 seconds left the text is "3", and with 0.2 it is "1", so "0" appears only once no time
// is left.
std::string UIManager::TimerString(float timerValue) {
  return std::to_string(static_cast<long long>(std::ceil(timerValue)));
}

// Adds or removes the handlers for every event source the display follows. The two branches mirror
// each other, so a handler added to one belongs in the other as well. Either controller may be
// absent, in which case its part is skipped.
void UIManager::Subscribe(bool add) {
  LevelManager* lm = LevelManager::Instance();
  if (lm) {
    if (add) {
      lm->Overfilled.Add(this, &UIManager::OnOverflow);
      lm->MixingCompleted.Add(this, &UIManager::OnMixingComplete);
      lm->PaintingCompleted.Add(this, &UIManager::OnPaintingComplete);
      if (BuildType() != 4 && lm->brush)
        lm->brush->PaintingEnabled.Add(this, &UIManager::OnPaintingEnabled);
      lm->CurColorChanged.Add(this, &UIManager::OnCurColorChanged);
      lm->MixingMiss.Add(this, &UIManager::OnColorsMiss);
      lm->LevelLoaded.Add(this, &UIManager::OnLevelLoaded);
      // Bound to the streams named now, before loading: in bonus levels these are the hidden
      // originals, and the bonus pipes are driven through the pointer listeners instead.
      boundLeftFlow_ = lm->leftFlow;
      boundRightFlow_ = lm->rightFlow;
      if (boundLeftFlow_) boundLeftFlow_->VolumeChanged.Add(this, &UIManager::OnFlowVolumeChanged);
      if (boundRightFlow_)
        boundRightFlow_->VolumeChanged.Add(this, &UIManager::OnFlowVolumeChanged);
      if (boundLeftFlow_) boundLeftFlow_->FlowActivated.Add(this, &UIManager::OnFlowActivated);
      if (boundRightFlow_) boundRightFlow_->FlowActivated.Add(this, &UIManager::OnFlowActivated);
      lm->BonusObjectChanged.Add(this, &UIManager::OnBonusObjectChanged);
      lm->BonusTimerTicked.Add(this, &UIManager::OnBonusTimerTicked);
      lm->BonusTimerOver.Add(this, &UIManager::OnBonusTimeOver);
      lm->OKButtonPressed.Add(this, &UIManager::OnCompareColorsButtonPressed);
    } else {
      lm->Overfilled.Remove(this, &UIManager::OnOverflow);
      lm->MixingCompleted.Remove(this, &UIManager::OnMixingComplete);
      lm->PaintingCompleted.Remove(this, &UIManager::OnPaintingComplete);
      if (lm->brush) lm->brush->PaintingEnabled.Remove(this, &UIManager::OnPaintingEnabled);
      lm->CurColorChanged.Remove(this, &UIManager::OnCurColorChanged);
      lm->MixingMiss.Remove(this, &UIManager::OnColorsMiss);
      lm->LevelLoaded.Remove(this, &UIManager::OnLevelLoaded);
      // Uses the streams remembered at subscription, not the level controller's current ones,
      // because a bonus level may have put other streams in their place by now.
      for (Flow* flow : {boundLeftFlow_, boundRightFlow_}) {
        if (!flow) continue;
        flow->VolumeChanged.Remove(this, &UIManager::OnFlowVolumeChanged);
        flow->FlowActivated.Remove(this, &UIManager::OnFlowActivated);
      }
      lm->BonusObjectChanged.Remove(this, &UIManager::OnBonusObjectChanged);
      lm->BonusTimerTicked.Remove(this, &UIManager::OnBonusTimerTicked);
      lm->BonusTimerOver.Remove(this, &UIManager::OnBonusTimeOver);
      lm->OKButtonPressed.Remove(this, &UIManager::OnCompareColorsButtonPressed);
    }
  }
  if (MousePainter* painter = MousePainter::Instance()) {
    if (add)
      painter->ObjectPainted.Add(this, &UIManager::OnPaint);
    else
      painter->ObjectPainted.Remove(this, &UIManager::OnPaint);
  }
}

// Copies the widgets of the chosen level panel into this object's own fields, so the rest of the
// class need not know which of the two panels is in use.
void UIManager::TakeLevelPanelParts(const LevelPanel* panel) {
  if (!panel) return;
  curLevelText = panel->curLevelText;
  colorBar = panel->colorBar;
  colorGoalBar = panel->colorGoalBar;
  objectIcon = panel->objectIcon;
  curColorSlider = panel->curColorSlider;
  targetColorSlider = panel->targetColorSlider;
}

// The order matters: the level panel is chosen first, then its parts are taken, and only then are
// single widgets hidden. Hiding the colour slider any earlier would do nothing, as its pointer
// would still be null.
void UIManager::Awake() {
  Subscribe(true);
  instance = this;

  const bool colorBarPanel = BuildType() == 3;
  if (colorBarPanel) {
    Show(levelPanel, false);
    Show(levelPanelWithColorBar, true);
    // From here on `levelPanel` means the panel in use, so later code, such as the hiding after
    // mixing, works for both layouts.
    levelPanel = levelPanelWithColorBar;
  } else {
    Show(levelPanel, true);
    Show(levelPanelWithColorBar, false);
  }
  showColorBar = showColorSlider = colorBarPanel;
  TakeLevelPanelParts(levelPanel);

  Show(darkBackgroundPanel, false);
  Show(curColorSlider, false);
  Show(paintBarPanel, false);
  Show(winPanel, false);
  Show(losePanel, false);
  Show(overflowPanel, false);
  Show(missPanel, false);
  Show(galleryPanel, false);
  Show(paintingTutorPanel, false);
  Show(transparentPaintingTutorPanel, false);
  Show(shopPanel, false);
  Show(timerPanel, false);

  PlayerData* profile = PlayerData::Instance();
  // The counter starts at the saved balance without counting up. The same number is kept as the
  // fallback start for the next count.
  oldMoneyValue = profile ? static_cast<float>(profile->money) : 0.0f;
  if (moneyText) moneyText->text = std::to_string(profile ? profile->money : 0);

  Show(compareColorsButton, false);
  Show(tapOkPanel, false);
  Show(skipLevelButton, false);

  // The offline reward panel is the one panel here whose first state depends on time: it opens
  // only if a reward is due between the last reward time and now. Without a profile the last
  // reward time counts as 0.
  Show(offlineRewardPanel,
       OfflineRewardPanel::RewardDue(profile ? profile->lastRewardTime : 0, engine::Clock::Now()));
}

// Drops the handlers, so events no longer reach a display that has been switched off.
void UIManager::OnDisable() {
  Subscribe(false);
}

// --- Level set-up ---

void UIManager::OnLevelLoaded(LevelData* levelPtr) {
  // Lays out the overlay for a new level. The popups are closed first; a bonus level then takes
  // its own path and returns early, while an ordinary one sets caption, colours, stage indicators,
  // at most one popup, and the colour bar and slider.
  if (!levelPtr) return;
  const LevelData& level = *levelPtr;
  LevelManager* lm = LevelManager::Instance();
  PlayerData* profile = PlayerData::Instance();
  const int curLevel = profile ? profile->curLevel : 0;

  Show(threePipesPopupPanel, false);
  Show(TwoColorsPopupPanel, false);
  Show(ThreeColorsPopupPanel, false);

  // A bonus level has no mixing goal to compare against, so the colour bar, sliders, stage
  // indicators, shop, gallery, skip and restart are hidden, and both pour buttons turn gold with a
  // white tint that leaves the sprite's own colours unchanged.
  if (level.isBonusLevel) {
    ShowParent(colorBar, false);
    Show(colorGoalBar, true);
    Show(curColorSlider, false);
    Show(targetColorSlider, false);
    Show(mixingTutorPanel, false);
    Show(shopButton, false);
    Show(galleryButton, false);
    Show(skipLevelButton, false);
    Show(restartButton, false);
    Show(subLevelPanel, false);
    Show(bonusPopupPanel, true);
    if (colorGoalBar && lm) colorGoalBar->color = lm->goalBonusColor;
    if (curLevelText) curLevelText->text = "Bonus Level";
    for (engine::ui::Button* button : {leftFlowButton, rightFlowButton}) {
      if (engine::ui::Image* image = TargetImage(button)) {
        image->sprite = goldButtonSprite;
        image->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
      }
    }
    using engine::ui::EventTriggerType;
    using engine::ui::PointerEventData;
    // Gives null for a missing button or one without an event trigger, and that side then gets no
    // listeners.
    auto trigger = [](engine::ui::Button* button) {
      return button ? button->gameObject()->GetComponent<engine::ui::EventTrigger>() : nullptr;
    };
    if (auto* t = trigger(leftFlowButton)) {
      Utilities::Utils::AddListener(t, EventTriggerType::PointerDown, [this](PointerEventData& e) {
        LeftFlowButtonPointerDownListener(e);
      });
      Utilities::Utils::AddListener(t, EventTriggerType::PointerUp, [this](PointerEventData& e) {
        LeftFlowButtonPointerUpListener(e);
      });
    }
    if (auto* t = trigger(rightFlowButton)) {
      Utilities::Utils::AddListener(t, EventTriggerType::PointerDown, [this](PointerEventData& e) {
        RightFlowButtonPointerDownListener(e);
      });
      Utilities::Utils::AddListener(t, EventTriggerType::PointerUp, [this](PointerEventData& e) {
        RightFlowButtonPointerUpListener(e);
      });
    }
    return;
  }

  // The stage shows in the sub-level indicators, not in the caption.
  if (curLevelText && lm) curLevelText->text = "Level " + lm->LevelNumberString();
  if (colorGoalBar) colorGoalBar->color = level.targetColor;
  // The difference between the two pipe colours is the full length of both sliders. It has to be
  // set before the target slider is placed further down, and OnCurColorChanged divides by it
  // later.
  levelColorsDiff = ColorDifference(level.leftFlowColor, level.rightFlowColor);

  // A sub-level takes its indicator colours from its main level, so the row stays the same through
  // all stages. A main level uses its own list, and a level without stages hides the row.
  if (level.isSubLevel && level.mainLevel) {
    Show(subLevelPanel, true);
    SetIndicatorsColors(level, GetIndicatorsColors(*level.mainLevel));
  } else if (!level.isSubLevel && level.subLevels.Count() > 0) {
    SetIndicatorsColors(level, GetIndicatorsColors(level));
    Show(subLevelPanel, true);
  } else {
    Show(subLevelPanel, false);
  }

  // At level index 0 the mixing tutorial takes the stage and the money panel stays hidden;
  // OnFlowActivated brings the money panel back at the first pour.
  Show(mixingTutorPanel, curLevel == 0);
  Show(moneyPanel, curLevel != 0);

  if (lm) {
    if (engine::ui::Image* image = TargetImage(leftFlowButton))
      image->color = lm->level->leftFlowColor;
    if (engine::ui::Image* image = TargetImage(rightFlowButton))
      image->color = lm->level->rightFlowColor;
  }

  Show(bonusPopupPanel, false);

  // The first levels (in catalogue order) with one and with two sub-levels; none: no match.
  int firstWithOne = -1;
  int firstWithTwo = -1;
  if (GameManager* gm = GameManager::Instance(); gm && gm->levelsData) {
    const LevelsList& levels = gm->levelsData->levels;
    // The indices found here are compared with the player's current level, so each popup shows at
    // one catalogue position only. With sub-level counts 0, 1, 2, 1 the results are 1 and 2; the
    // later level with one sub-level gets no popup. Empty entries count as having none.
    for (int i = 0; i < levels.Count(); ++i) {
      const int n = levels[i] ? levels[i]->subLevels.Count() : 0;
      if (n == 1 && firstWithOne < 0) firstWithOne = i;
      if (n == 2 && firstWithTwo < 0) firstWithTwo = i;
    }
  }
  // One popup at most: the extra automatic stream wins over the two sub-level popups.
  if (level.addAutoFlow)
    Show(threePipesPopupPanel, true);
  else if (firstWithOne >= 0 && curLevel == firstWithOne)
    Show(TwoColorsPopupPanel, true);
  else if (firstWithTwo >= 0 && curLevel == firstWithTwo)
    Show(ThreeColorsPopupPanel, true);

  const int buildType = BuildType();
  // Paints the bar as a blend with two stops, the left pipe's colour at 0 and the right pipe's at
  // 1, both fully opaque. This is the same direction in which the sliders run.
  if (showColorBar && buildType == 3) {
    if (colorBar) {
      engine::Material& m = colorBar->material;
      m.SetInt("_Colors", 2);
      m.SetColor("_Color0", level.leftFlowColor);
      m.SetFloat("_ColorTime0", 0.0f);
      m.SetFloat("_Alpha0", 1.0f);
      m.SetFloat("_AlphaTime0", 0.0f);
      m.SetColor("_Color1", level.rightFlowColor);
      m.SetFloat("_ColorTime1", 1.0f);
      m.SetFloat("_Alpha1", 1.0f);
      m.SetFloat("_AlphaTime1", 1.0f);
    }
    ShowParent(colorBar, true);
    Show(objectIcon, true);
    if (objectIcon) objectIcon->color = level.targetColor;
  } else {
    ShowParent(colorBar, false);
    Show(objectIcon, false);
  }

  // The target mark sits at its colour's difference from the left pipe, as a share of the whole
  // range. With a difference of 0.3 and a range of 0.6 it stands at 0.5.
  if (showColorSlider && buildType == 3 && targetColorSlider) {
    Show(targetColorSlider, true);
    // Equal pipe colours leave no range: the slider stays at the left end.
    const float diff = ColorDifference(level.targetColor, level.leftFlowColor);
    targetColorSlider->SetValue(levelColorsDiff > 0.0f ? diff / levelColorsDiff : 0.0f);
  }
}

// Entry 0 is the main level's target and entry i + 1 is sub-level i's, so two sub-levels give
// three colours. An empty sub-level entry repeats the main target to keep the positions aligned.
std::vector<engine::Color> UIManager::GetIndicatorsColors(const LevelData& level) const {
  std::vector<engine::Color> colors;
  colors.push_back(level.targetColor);
  for (int i = 0; i < level.subLevels.Count(); ++i)
    colors.push_back(level.subLevels[i] ? level.subLevels[i]->targetColor : level.targetColor);
  return colors;
}

// Colours the stages reached so far and leaves later ones in the default colour. Expects `colors`
// in the order GetIndicatorsColors builds.
void UIManager::SetIndicatorsColors(const LevelData& level,
                                    const std::vector<engine::Color>& colors) {
  if (!subLevelPanel) return;
  std::vector<engine::ui::Image*> indicators =
      subLevelPanel->transform()->GetComponentsInChildren<engine::ui::Image>(true);
  // Puts the panel's own image first if the search did not return it there, because index 0 must
  // stand for the main level.
  if (engine::ui::Image* own = subLevelPanel->GetComponent<engine::ui::Image>();
      own && (indicators.empty() || indicators.front() != own))
    indicators.insert(indicators.begin(), own);
  auto colorAt = [&](size_t i) {
    return i < colors.size() ? colors[i] : subLevelPointDefaultColor;
  };
  const bool mainLevel = level.subLevels.Count() > 0;
  // `n` counts sub-levels, whether this level is the main one or one of its stages. The row needs
  // n + 1 marks, one more for the main level, and any beyond that are switched off.
  const size_t n =
      mainLevel ? static_cast<size_t>(level.subLevels.Count())
                : (level.mainLevel ? static_cast<size_t>(level.mainLevel->subLevels.Count()) : 0);
  for (size_t i = 0; i < indicators.size(); ++i) {
    engine::ui::Image* image = indicators[i];
    if (i >= n + 1) {
      image->gameObject()->SetActive(false);
    } else if (mainLevel) {
      // While the main level is played, only the first mark has its colour.
      image->color = i == 0 ? colorAt(0) : subLevelPointDefaultColor;
    } else if (static_cast<int>(i) <= level.subLevelIndex + 1) {
      // The + 1 skips the main level's mark. In the first of two sub-levels, with index 0, marks 0
      // and 1 are coloured, mark 2 keeps the default and mark 3 onwards is hidden.
      image->color = colorAt(i);
    } else {
      image->color = subLevelPointDefaultColor;
    }
  }
}

// --- Pour buttons, colour and volume ---

void UIManager::LeftFlowButtonPointerDownListener(engine::ui::PointerEventData&) {
  // The stream is looked up at each press rather than captured when the listener is added, so the
  // button drives whichever left stream the level uses at that moment.
  if (LevelManager* lm = LevelManager::Instance(); lm && lm->leftFlow) lm->leftFlow->Emit();
}
void UIManager::LeftFlowButtonPointerUpListener(engine::ui::PointerEventData&) {
  if (LevelManager* lm = LevelManager::Instance(); lm && lm->leftFlow) lm->leftFlow->StopEmitting();
}
void UIManager::RightFlowButtonPointerDownListener(engine::ui::PointerEventData&) {
  if (LevelManager* lm = LevelManager::Instance(); lm && lm->rightFlow) lm->rightFlow->Emit();
}
void UIManager::RightFlowButtonPointerUpListener(engine::ui::PointerEventData&) {
  if (LevelManager* lm = LevelManager::Instance(); lm && lm->rightFlow)
    lm->rightFlow->StopEmitting();
}

// Shows a stream's volume as the fill of its button. A stream that is neither of the level's
// current two, such as a replaced original in a bonus level, matches no button and changes
// nothing.
void UIManager::OnFlowVolumeChanged(Flow* flow) {
  LevelManager* lm = LevelManager::Instance();
  if (!lm || !flow) return;
  engine::ui::Image* image = nullptr;
  if (flow == lm->leftFlow)
    image = TargetImage(leftFlowButton);
  else if (flow == lm->rightFlow)
    image = TargetImage(rightFlowButton);
  if (image) image->SetFillAmount(flow->Volume());
}

// Moves the current-colour slider on the same scale as the target mark, so the two line up when
// the mix is as far from the left pipe's colour as the target is. Equal pipe colours give a range
// of 0, and the slider then goes to 0 instead of dividing by it.
void UIManager::OnCurColorChanged() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  if (!lm->level->isBonusLevel && showColorSlider) Show(curColorSlider, true);
  if (curColorSlider) {
    const float diff = ColorDifference(lm->CurColor(), lm->level->leftFlowColor);
    curColorSlider->SetValue(levelColorsDiff > 0.0f ? diff / levelColorsDiff : 0.0f);
  }
}

void UIManager::OnFlowActivated(Flow*) {
  // Pouring needs the game clock, so it is set to normal speed before the start panels are cleared
  // away.
  engine::Time::SetTimeScale(1.0f);
  Show(mixingTutorPanel, false);
  Show(tapToStartPanel, false);
  Show(moneyPanel, true);
  Show(shopButton, false);
  Show(galleryButton, false);
  for (engine::GameObject* go :
       {bonusPopupPanel, threePipesPopupPanel, TwoColorsPopupPanel, ThreeColorsPopupPanel})
    Show(go, false);
  PlayerData* profile = PlayerData::Instance();
  // Read before the button is switched on further down. At the first pour it is still hidden, so
  // the hint may appear; once the button is up, later pours no longer bring the hint back.
  const bool okShown = compareColorsButton && compareColorsButton->gameObject()->activeSelf();
  if (profile && profile->curLevel == 0 && !okShown && profile->compareColorsManually)
    Show(tapOkPanel, true);
  LevelManager* lm = LevelManager::Instance();
  // Bonus levels have neither a colour comparison nor a skip button.
  if (lm && !lm->level->isBonusLevel) {
    Show(compareColorsButton, lm->compareColorsManually);
    Show(skipLevelButton, true);
  }
}

// --- Reactions ---

void UIManager::ShowOkTuotorWithBackground() {
  // Dims the screen behind the hint. Pressing the compare button undoes both through
  // OnCompareColorsButtonPressed.
  Show(darkBackgroundPanel, true);
  Show(tapOkPanel, true);
}

void UIManager::HideDarkBackground() {
  Show(darkBackgroundPanel, false);
}

void UIManager::OnCompareColorsButtonPressed() {
  Show(tapOkPanel, false);
  HideDarkBackground();
}

void UIManager::OnColorsMiss(const std::string& missReasonString) {
  Show(missPanel, true);
  if (missReasonText) missReasonText->text = missReasonString;
  if (missPanel)
    if (auto* animation = missPanel->GetComponent<engine::Animation>()) animation->Play();
  // Every third miss asks for an advertisement and starts the count again, so misses 3, 6 and 9
  // trigger one.
  if (++MissCount >= 3) {
    MissCount = 0;
    if (auto* ads = Managers::AdsManager::Instance()) ads->ShowInterstitialAd("ColorMissed", {});
  }
}

// The compare button goes at once, so it cannot be pressed while the panel is still waiting for
// its delay. Without a level controller the overflow panel is chosen, not the losing one.
void UIManager::OnOverflow() {
  Show(compareColorsButton, false);
  LevelManager* lm = LevelManager::Instance();
  Invoke(lm && lm->failOnOverflow ? "ShowLosePanel" : "ShowOverflowPanel", panelsAppearanceDelay);
}

void UIManager::ShowLosePanel() {
  Show(leftFlowButton, false);
  Show(rightFlowButton, false);
  Show(restartButton, false);
  Show(skipLevelButton, false);
  Show(losePanel, true);
}

// Unlike the losing panel, this one also clears a miss message that may still be on screen.
void UIManager::ShowOverflowPanel() {
  Show(leftFlowButton, false);
  Show(rightFlowButton, false);
  Show(restartButton, false);
  Show(skipLevelButton, false);
  Show(missPanel, false);
  Show(overflowPanel, true);
}

// Clears the mixing tools to make room for painting; the paint bar comes later, with
// OnPaintingEnabled.
void UIManager::OnMixingComplete() {
  Show(leftFlowButton, false);
  Show(rightFlowButton, false);
  Show(curColorSlider, false);
  Show(objectIcon, false);
  Show(levelPanel, false);
  Show(subLevelPanel, false);
  Show(compareColorsButton, false);
  Show(missPanel, false);
  Show(skipLevelButton, false);
  PlayerData* profile = PlayerData::Instance();
  LevelManager* lm = LevelManager::Instance();
  const bool bonus = lm && lm->level->isBonusLevel;
  // No advertisement after a bonus level, for a player whose profile has them turned off, or when
  // there is no profile to ask.
  if (profile && !profile->noAds && !bonus)
    if (auto* ads = Managers::AdsManager::Instance()) ads->ShowInterstitialAd("MixingComplete", {});
}

namespace {

// The painted share in whole percent, rounded down so "100%" appears only when done.
void ShowPaintedShare(engine::ui::Text* text, float share) {
  if (!text) return;
  // A share of 0.999 shows as "99%". The clamp comes first, so a value slightly outside 0 to 1
  // still gives a text between "0%" and "100%".
  const int percent = static_cast<int>(std::floor(std::clamp(share, 0.0f, 1.0f) * 100.0f));
  text->text = std::to_string(percent) + "%";
}

}  // namespace

// Sets up the painting stage. The first level gets the general painting tutorial, and a
// transparent object with a tutorial of its own gets a second panel, so both can be open together.
void UIManager::OnPaintingEnabled() {
  PlayerData* profile = PlayerData::Instance();
  LevelManager* lm = LevelManager::Instance();
  Show(paintingTutorPanel, profile && profile->curLevel == 0);
  if (lm && lm->level->isTransparent && lm->level->hasTutorial)
    Show(transparentPaintingTutorPanel, true);
  Show(paintBarPanel, true);
  if (paintBar && lm) paintBar->color = lm->CurColor();
  const bool bonus = lm && lm->level->isBonusLevel;
  // In a bonus level the bar counts time down, and the timer says how much.
  if (paintBarText) paintBarText->gameObject()->SetActive(!bonus);
  if (bonus)
    Show(timerPanel, true);
  else if (paintBar)
    paintBar->SetFillAmount(0.0f);
  if (!bonus) ShowPaintedShare(paintBarText, 0.0f);
}

void UIManager::OnPaint(float paintedSurfaceValue) {
  LevelManager* lm = LevelManager::Instance();
  // In a bonus level the bar belongs to the timer, so painted amounts must not overwrite it.
  if (!(lm && lm->level->isBonusLevel)) {
    if (paintBar) paintBar->SetFillAmount(paintedSurfaceValue);
    ShowPaintedShare(paintBarText, paintedSurfaceValue);
  }
  // The first reported paint shows that the player has understood, so the tutorial goes. The
  // transparent-object tutorial stays until it is closed through its own method.
  Show(paintingTutorPanel, false);
}

void UIManager::OnBonusObjectChanged() {}

void UIManager::OnBonusTimerTicked(float timerValue, float bonusTime) {
  // With 3 of 12 seconds left the bar is a quarter full. A total of 0 would divide by zero, so the
  // bar is then left alone while the text still updates.
  if (paintBar && bonusTime > 0.0f) paintBar->SetFillAmount(timerValue / bonusTime);
  if (timerText) timerText->text = TimerString(timerValue);
}

void UIManager::OnBonusTimeOver() {
  // Shown at once, with no delayed call as after ordinary painting.
  ShowWinPanel();
  if (winText) winText->text = "Done";
}

// Completes the bar, then chooses how long to wait for the result panel. A bonus level keeps its
// bar, which shows time and not paint.
void UIManager::OnPaintingComplete() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  const LevelData& level = *lm->level;
  if (!level.isBonusLevel) {
    if (paintBar) paintBar->SetFillAmount(1.0f);
    ShowPaintedShare(paintBarText, 1.0f);
  }
  const bool single = level.subLevels.Count() == 0 && !level.isSubLevel;
  // With two sub-levels the last has index 1, which equals 2 - 1. Under build type 4 no stage
  // counts as the last, so such a stage takes the short wait.
  const bool lastStage = level.isSubLevel && level.mainLevel &&
                         level.subLevelIndex == level.mainLevel->subLevels.Count() - 1 &&
                         BuildType() != 4;
  if (single || lastStage) {
    // At the end of a whole level the money count starts 2.8 seconds from now and the win panel
    // follows at 4.5, which leaves 1.7 seconds between them. The balance is read when the delayed
    // call runs, not here. Stages in between wait just 1 second.
    Invoke("OnMoneyValueChanged", 2.8f);
    Invoke("ShowWinPanel", 4.5f);
  } else {
    Invoke("ShowWinPanel", 1.0f);
  }
}

void UIManager::ShowWinPanel() {
  Show(restartButton, false);
  Show(skipLevelButton, false);
  Show(paintBarPanel, false);
  Show(winPanel, true);
  Show(timerPanel, false);
}

// --- Coins, shop, gallery ---

void UIManager::OnMoneyValueChanged() {
  // Without a profile the target is the last known balance, so no new amount is invented.
  PlayerData* profile = PlayerData::Instance();
  const float money = profile ? static_cast<float>(profile->money) : oldMoneyValue;
  if (moneyText) {
    // One count at a time: a newer balance takes over from what the counter shows now, so
    // the counter never runs backwards.
    StopCoroutine(moneyCounter_);
    // If a count from 100 to 150 shows 120 when the balance becomes 200, the new count runs from
    // 120 to 200. The last known balance serves as the start only when the shown text is not a
    // plain number.
    moneyCounter_ = StartCoroutine(Utilities::Utils::TextCounterAnimation(
        moneyText, ShownCount(moneyText, oldMoneyValue), money, moneyCounterAnimSpeed, "", {}));
  }
  // Stored last, because the count above may need the previous balance as its start.
  oldMoneyValue = money;
}

// Creates the coins at `startTransform` and sends them to the money panel. Without a prefab, a
// start or a money panel there is nothing to fly or nowhere to go, so nothing happens.
void UIManager::ShowRewardCoins(engine::Transform* startTransform) {
  if (!UIRewardCoinsPrefab || !startTransform || !moneyPanel) return;
  // The prefab's own rotation is kept; if no prototype is available, the identity rotation takes
  // its place.
  const engine::GameObject* prototype = engine::Prototype(*UIRewardCoinsPrefab);
  const glm::quat rotation =
      prototype ? prototype->transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  engine::GameObject* coins =
      engine::Instantiate(*UIRewardCoinsPrefab, startTransform->position(), rotation);
  if (!coins) return;
  engine::Transform* overlayRoot = moneyPanel->transform()->root();
  coins->transform()->SetParent(overlayRoot, true);  // last child: drawn above the panels
  if (auto* stack = coins->GetComponent<UICoinsStack>()) {
    // The cast is unchecked: the money panel must be an overlay object whose transform really is a
    // RectTransform.
    stack->coinsTarget = static_cast<engine::RectTransform*>(moneyPanel->transform());
    StartCoroutine(stack->StartCoinsAnimation(0.0f));
  }
}

// The pour buttons go away while the shop is open, so nothing can be poured behind it.
void UIManager::ShowShopPanel() {
  Show(shopPanel, true);
  Show(leftFlowButton, false);
  Show(rightFlowButton, false);
  Show(shopButton, false);
}

void UIManager::CloseShopPanel() {
  Show(shopPanel, false);
  Show(leftFlowButton, true);
  Show(rightFlowButton, true);
  Show(shopButton, true);
  LevelManager* lm = LevelManager::Instance();
  PlayerData* profile = PlayerData::Instance();
  // Applies the selected vessel on closing, so a choice made in the shop shows up in the level
  // straight away.
  if (lm && profile) lm->ChangeVessel(profile->selectedVessel);
}

void UIManager::ShowGalleryPanel(int galleryItemIndex) {
  Show(galleryPanel, true);
  GameManager* gm = GameManager::Instance();
  const int count = gm && gm->galleryItemsData ? gm->galleryItemsData->galleryItems.Count() : 0;
  // An index outside the list, such as -1, opens the gallery without jumping to an item.
  if (galleryItemIndex >= 0 && galleryItemIndex < count && galleryPanel) {
    galleryPanel->ShowGalleryScreenPanel(galleryItemIndex);
  }
  Show(leftFlowButton, false);
  Show(rightFlowButton, false);
  Show(galleryButton, false);
}

void UIManager::CloseGalleryPanel() {
  Show(galleryPanel, false);
  LevelManager* lm = LevelManager::Instance();
  // Once painting is complete the pour buttons stay hidden, since there is nothing left to mix in
  // this level.
  if (lm && !lm->PaintingComplete()) {
    Show(leftFlowButton, true);
    Show(rightFlowButton, true);
    Show(galleryButton, true);
  }
}

void UIManager::CloseTransparentPaintingTutorPanel() {
  Show(transparentPaintingTutorPanel, false);
}

}  // namespace TintoryGame::UI
