/*
 * Turns changes of colour, overflow, mixing and painting into events and follow-up steps. Start
 * settles the level index and loads the level; after that SetCurColor or CompareColors can lead to
 * SetMixingComplete, and SetPaintingComplete pays or celebrates before it ends in LevelComplete.
 * The setters store their flag before raising an event, so handlers read the new state. On bonus
 * levels two coroutines share bonusTimer and bonusTimerEnabled to run the countdown.
 */
#include "game/core/LevelManager.h"

#include "game/core/GameManager.h"
#include "game/hud/UIManager.h"
#include "game/mixing/ColorMath.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/MousePainter.h"
#include "game/progress/PlayerData.h"
#include "game/services/AdsManager.h"
#include "game/services/VibrationManager.h"
#include "platform/Input.h"
#include "platform/Time.h"

namespace TintoryGame::Managers {

namespace Utils = Utilities::Utils;

// The compare button's own fill limit (not minLiquidLevel, which only drives auto completion).
constexpr float kCompareMinLiquidLevel = 0.33f;

// Delayed Invoke calls find a method by its string: SetOverflow asks for "RestartLevel" and Reward
// for "ShowFireworks", so these names must match theirs.
LevelManager::LevelManager() {
  RegisterMethod("RestartLevel", &LevelManager::RestartLevel);
  RegisterMethod("ShowFireworks", &LevelManager::ShowFireworks);
}

void LevelManager::Awake() {
  instance = this;
}

void LevelManager::Start() {
  if (MousePainter* painter = MousePainter::Instance()) painter->paintingEnabled = false;
  if (tutorBrush) tutorBrush->SetActive(false);
  PlayerData* profile = PlayerData::Instance();
  failOnOverflow = profile->failOnOverflow;
  compareColorsManually = profile->compareColorsManually;
  levelIndex =
      LevelIndexFor(profile->curLevel, GameManager::Instance()->levelsData->levels.Count());
  LoadLevel();
  StartCoroutine(WorkOutPaintMask());
  if (!profile->noAds) AdsManager::Instance()->ShowBanner();
}

// A generated paint mask (a ray cast per texel, milliseconds) is worked out with the level's
// load, not in the frame painting starts; a frame after it, so the first frame is not kept
// waiting for it.
engine::Routine LevelManager::WorkOutPaintMask() {
  co_await engine::NextFrame{};
  if (level) engine::DrawDeferred(level->paintTextureMask);
}

// Wraps a level number that keeps growing into the catalogue. With 10 levels, 9 stays 9, 10 gives
// 0 and 23 gives 23 - 10 * 2 = 3. An empty catalogue gives 0, which also keeps the division away
// from zero.
int LevelManager::LevelIndexFor(int curLevel, int levelCount) {
  if (levelCount <= 0) return 0;
  if (curLevel + 1 <= levelCount) return curLevel;
  return curLevel - levelCount * (curLevel / levelCount);
}

// Development keys: the arrow keys pour from the left and right pipes on the desktop.
void LevelManager::Update() {
  if (!engine::Application::developmentMode()) return;
  using engine::Input;
  using engine::Key;
  if (leftFlow && Input::GetKeyDown(Key::LeftArrow)) leftFlow->Emit();
  if (rightFlow && Input::GetKeyDown(Key::RightArrow)) rightFlow->Emit();
  if (leftFlow && Input::GetKeyUp(Key::LeftArrow)) leftFlow->StopEmitting();
  if (rightFlow && Input::GetKeyUp(Key::RightArrow)) rightFlow->StopEmitting();
}

// ------------------------------------------------------------------ properties

void LevelManager::SetCurColor(engine::Color value) {
  curColor_ = value;
  CurColorChanged();
  float difference = 0.0f;
  if (!Utils::CompareColors(curColor_, level->targetColor, difference, similarColorsThreshold))
    return;
  // Without the mixingComplete_ test, each further matching colour would complete the mixing
  // again, with new fireworks and events.
  if (!liquid || liquid->LiquidLevel() < minLiquidLevel || mixingComplete_) return;
  if (!compareColorsManually) {
    SetMixingComplete(true);
  } else if (PlayerData::Instance()->curLevel == 0) {
    if (UI::UIManager* hud = UI::UIManager::Instance()) hud->ShowOkTuotorWithBackground();
  }
}

// Raising the flag schedules RestartLevel two seconds ahead and then tells the listeners. Lowering
// it only stores the value and does not call off a restart already scheduled.
void LevelManager::SetOverflow(bool value) {
  overflow_ = value;
  if (!value) return;
  Invoke("RestartLevel", 2.0f);
  Overfilled();
}

void LevelManager::SetMixingComplete(bool value) {
  mixingComplete_ = value;
  if (!value) return;
  if (fireworksPrefab) engine::Instantiate(*fireworksPrefab);
  if (level->isBonusLevel) {
    // Must be filled before BonusTimerTick starts: at zero its loop would end at once and raise
    // BonusTimerOver. The tick then idles until the other coroutine enables it four seconds later.
    bonusTimer = bonusTime;
    StartCoroutine(SetBonusTimerActive(true, 4.0f));
    StartCoroutine(BonusTimerTick());
  }
  VibrationManager::Instance()->VibrateOnComplete();
  MixingCompleted();
  if (PlayerData::Instance()->buildType == 4) SetPaintingComplete(true);
}

void LevelManager::SetPaintingComplete(bool value) {
  paintingComplete_ = value;
  // LevelComplete sets levelCompleted, so a later call with true cannot pay the reward again.
  if (!value || levelCompleted) return;
  if (level->isBonusLevel) {
    bonusTimerEnabled = false;  // no BonusTimerOver after this
  } else if (IsLastStage(*level)) {
    // Reward schedules the fireworks itself, so only the stages before the last call ShowFireworks
    // directly.
    Reward(level->reward);
  } else {
    ShowFireworks();
  }
  PaintingCompleted();
  LevelComplete();
}

// A level without stages is its own last stage, while a main level with sublevels is not. Sublevel
// indices start at zero: of three sublevels, the one with index 2 is last.
bool LevelManager::IsLastStage(const LevelData& l) {
  if (!l.isSubLevel) return l.subLevels.Count() == 0;
  return l.mainLevel && l.subLevelIndex + 1 == l.mainLevel->subLevels.Count();
}

// ------------------------------------------------------------------ operations

void LevelManager::CompareColors() {
  VibrationManager::Instance()->VibrateOnColorsCompare();
  OKButtonPressed();
  float difference = 0.0f;
  const bool match =
      Utils::CompareColors(curColor_, level->targetColor, difference, similarColorsThreshold);
  const float liquidLevel = liquid ? liquid->LiquidLevel() : 0.0f;
  // Too little liquid is reported before a wrong colour, so a wrong colour at level 0.2 only
  // brings the water message. A missing liquid counts as level 0.
  if (match && liquidLevel >= kCompareMinLiquidLevel && !mixingComplete_) {
    SetMixingComplete(true);
  } else if (liquidLevel < kCompareMinLiquidLevel) {
    MixingMiss("Pour the water up to the line");
  } else if (difference > similarColorsThreshold) {
    MixingMiss("Wrong color");
  }
}

// Sets the flag directly instead of through SetMixingComplete, so MixingCompleted is raised
// without the fireworks, vibration or bonus countdown. Once mixing is complete, a further call on
// a bonus level skips the current object.
void LevelManager::SkipMixing() {
  if (!mixingComplete_) {
    mixingComplete_ = true;
    MixingCompleted();
    return;
  }
  if (!level->isBonusLevel) return;
  // Skipping an object that is already painted would pay it twice and run past the last slot.
  MousePainter* painter = MousePainter::Instance();
  if (!painter || painter->bonusObjectPainted || paintingComplete_) return;
  painter->bonusObjectPainted = true;
  if (bonusObjectsController) StartCoroutine(bonusObjectsController->ChangeBonusObject(3.5f));
}

void LevelManager::ChangeBonusObject() {
  BonusObjectChanged();
}

// ------------------------------------------------------------------ bonus countdown

engine::Routine LevelManager::SetBonusTimerActive(bool value, float delay) {
  co_await engine::WaitForSeconds{delay};
  // Once painting is complete the countdown must not come back (build type 4 completes at once).
  if (value && paintingComplete_) co_return;
  bonusTimerEnabled = value;
}

// Counts down in fixed steps and only while enabled; disabling it holds the loop without ending
// it. The last tick may report a value below zero: 0.01 left and a step of 0.02 give -0.01.
engine::Routine LevelManager::BonusTimerTick() {
  while (bonusTimer > 0.0f) {
    if (bonusTimerEnabled) {
      bonusTimer -= engine::Time::fixedDeltaTime();
      BonusTimerTicked(bonusTimer, bonusTime);
    }
    co_await engine::WaitForFixedUpdate{};
  }
  BonusTimerOver();
}

}  // namespace TintoryGame::Managers
