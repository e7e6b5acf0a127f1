// LevelManager: the controller of one attempt at one level. Holds the scene's parts, the level
// record and the attempt's state, turns state changes into the level events, decides when
// mixing completes or misses, runs the bonus countdown and offers the HUD's operations.
// Loading the level lives in LevelLoading.cpp, its outcomes in LevelOutcomes.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/LevelsData.h"
#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine {
class Material;
class Projector;
}  // namespace engine

namespace TintoryGame {
class Flow;
class Liquid;
class Brush;
class BonusObjectsController;
}  // namespace TintoryGame

namespace TintoryGame::Managers {

class LevelManager : public engine::Component {
 public:
  using MaterialPtr = std::shared_ptr<engine::Material>;

  static LevelManager* Instance() { return instance.Get(); }
  LevelManager();

  // Scene references (set by the scene assembly).
  engine::GameObject* sceneParentObject = nullptr;
  engine::GameObject* backgroundObject = nullptr;
  Liquid* liquid = nullptr;
  Brush* brush = nullptr;
  engine::GameObject* tutorBrush = nullptr;
  engine::GameObject* vessel = nullptr;
  engine::GameObject* vesselStand = nullptr;
  engine::GameObject* levelObjectStand = nullptr;
  BonusObjectsController* bonusObjectsController = nullptr;
  std::vector<engine::GameObject*> fogObjects;
  engine::Projector* lineProjector = nullptr;
  engine::GameObject* coinsStack = nullptr;
  engine::Transform* rewardSpawnPos = nullptr;
  Flow* leftFlow = nullptr;
  Flow* rightFlow = nullptr;
  Flow* centerFlow = nullptr;
  Flow* startFlow = nullptr;

  // Templates and materials.
  const engine::Template* fireworksPrefab = nullptr;
  const engine::Template* bonusPipePrefab = nullptr;
  const engine::Template* rewardCoinsPrefab = nullptr;
  const engine::Template* shineSparklePrefab = nullptr;
  MaterialPtr leftPipeMaterial, centerPipeMaterial, rightPipeMaterial;
  MaterialPtr vesselBonusMaterial, liquidBonusMaterial, backgroundBonusMaterial,
      vesselStandBonusMaterial;
  MaterialPtr outlineMaterial;
  MaterialPtr transparentMaterial;

  // Parameters.
  float similarColorsThreshold = 0.03f;
  engine::Color fogBonusColor = engine::Color::White();
  float bonusTime = 30.0f;
  float minLiquidLevel = 0.33f;
  bool failOnOverflow = false;
  bool compareColorsManually = false;
  engine::Color goalBonusColor = engine::Color::White();

  // State of the attempt.
  LevelData* level = &defaultLevel_;
  engine::GameObject* objectForPaint = nullptr;
  engine::GameObject* outlineObject = nullptr;
  float bonusTimer = 0.0f;
  int levelIndex = 0;
  bool levelCompleted = false;
  bool bonusTimerEnabled = false;

  // Events.
  engine::Event<LevelData*> LevelLoaded;
  engine::Event<> CurColorChanged;
  engine::Event<> OKButtonPressed;
  engine::Event<const std::string&> MixingMiss;
  engine::Event<> Overfilled;
  engine::Event<> MixingCompleted;
  engine::Event<> BonusObjectChanged;
  engine::Event<> PaintingCompleted;
  engine::Event<float, float> BonusTimerTicked;  // seconds left, total seconds
  engine::Event<> BonusTimerOver;

  // Properties.
  engine::Color CurColor() const { return curColor_; }
  void SetCurColor(engine::Color value);
  bool Overflow() const { return overflow_; }
  void SetOverflow(bool value);
  bool MixingComplete() const { return mixingComplete_; }
  void SetMixingComplete(bool value);
  bool PaintingComplete() const { return paintingComplete_; }
  void SetPaintingComplete(bool value);
  const std::string& LevelNumberString() const { return levelNumberString_; }
  const std::string& SublevelNumberString() const { return sublevelNumberString_; }

  // Operations of the HUD and other parts.
  void CompareColors();
  void SkipMixing();
  void ChangeBonusObject();
  void ChangeVessel(int vesselIndex);
  void Reward(int coins);
  void RestartLevel();
  void RestartInterstitialCallback();
  void PrevLevel();
  void SkipLevel();
  void SkipLevelRewardCallBack();
  // Every way out of the level asks first: a second request before the reload is ignored, so
  // the level number never moves twice.
  bool BeginLeaving();

  // Level number arithmetic, shared with tools that plan levels.
  static int LevelIndexFor(int curLevel, int levelCount);
  static std::string LevelNumberFor(const LevelsData& levels, int curLevel, int levelIndex);
  static std::string SublevelSuffixFor(const LevelData& level);
  static bool IsLastStage(const LevelData& level);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void LoadLevel();
  void DressBonusLevel();
  void DressNormalLevel();
  void ShowFireworks();
  void LevelComplete();
  engine::Routine WorkOutPaintMask();
  engine::Routine BonusTimerTick();
  engine::Routine SetBonusTimerActive(bool value, float delay);

  static inline engine::Ref<LevelManager> instance;
  LevelData defaultLevel_;
  engine::Color curColor_ = engine::Color::Clear();
  bool overflow_ = false;
  bool mixingComplete_ = false;
  bool paintingComplete_ = false;
  bool leaving_ = false;
  std::string levelNumberString_;
  std::string sublevelNumberString_;
};

}  // namespace TintoryGame::Managers
