// UIManager: the heads-up display of one level scene. Holds every panel, button, text and bar of
// the overlay, follows the level controller, the two pour streams, the brush and the paint
// controller, and switches the overlay's pieces on and off as the level goes on.
#pragma once

#include <string>
#include <vector>

#include "game/core/LevelsData.h"
#include "game/hud/LevelPanel.h"
#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine::ui {
class Text;
class Image;
class Button;
class Slider;
struct PointerEventData;
}  // namespace engine::ui

namespace TintoryGame {
class Flow;
}

namespace TintoryGame::UI {

class OfflineRewardPanel;
class ShopPanel;
class GalleryPanel;

class UIManager : public engine::Component {
 public:
  static UIManager* Instance() { return instance.Get(); }

  UIManager();

  // Panels (scene objects; their behaviours live on them).
  LevelPanel* levelPanel = nullptr;  // after creation: the level panel in use
  LevelPanel* levelPanelWithColorBar = nullptr;
  engine::GameObject* moneyPanel = nullptr;
  engine::GameObject* subLevelPanel = nullptr;
  engine::GameObject* timerPanel = nullptr;
  engine::GameObject* darkBackgroundPanel = nullptr;
  engine::GameObject* mixingTutorPanel = nullptr;
  engine::GameObject* paintingTutorPanel = nullptr;
  engine::GameObject* transparentPaintingTutorPanel = nullptr;
  engine::GameObject* tapToStartPanel = nullptr;
  engine::GameObject* tapOkPanel = nullptr;
  engine::GameObject* bonusPopupPanel = nullptr;
  engine::GameObject* threePipesPopupPanel = nullptr;
  engine::GameObject* TwoColorsPopupPanel = nullptr;
  engine::GameObject* ThreeColorsPopupPanel = nullptr;
  OfflineRewardPanel* offlineRewardPanel = nullptr;
  ShopPanel* shopPanel = nullptr;
  engine::GameObject* paintBarPanel = nullptr;
  engine::GameObject* winPanel = nullptr;
  engine::GameObject* losePanel = nullptr;
  engine::GameObject* overflowPanel = nullptr;
  engine::GameObject* missPanel = nullptr;  // carries the miss animation
  GalleryPanel* galleryPanel = nullptr;

  // Widgets.
  engine::ui::Text* moneyText = nullptr;
  engine::ui::Text* timerText = nullptr;
  engine::ui::Text* winText = nullptr;
  engine::ui::Text* missReasonText = nullptr;
  engine::ui::Image* paintBar = nullptr;     // filled: painted share, or bonus time left
  engine::ui::Text* paintBarText = nullptr;  // the painted share as a percentage
  engine::ui::Button* leftFlowButton = nullptr;
  engine::ui::Button* rightFlowButton = nullptr;
  engine::ui::Button* restartButton = nullptr;
  engine::ui::Button* skipLevelButton = nullptr;
  engine::ui::Button* shopButton = nullptr;
  engine::ui::Button* galleryButton = nullptr;  // optional
  engine::ui::Button* compareColorsButton = nullptr;
  const engine::Sprite* goldButtonSprite = nullptr;
  const engine::Template* UIRewardCoinsPrefab = nullptr;  // its root carries a UICoinsStack

  // Tuning.
  float panelsAppearanceDelay = 1.0f;
  float moneyCounterAnimSpeed = 1.0f;
  engine::Color subLevelPointDefaultColor = engine::Color(0.75f, 0.75f, 0.75f, 1.0f);

  // Set at creation.
  bool showColorBar = false;
  bool showColorSlider = false;
  engine::ui::Text* curLevelText = nullptr;
  engine::ui::Image* colorBar = nullptr;
  engine::ui::Image* colorGoalBar = nullptr;
  engine::ui::Image* objectIcon = nullptr;
  engine::ui::Slider* curColorSlider = nullptr;
  engine::ui::Slider* targetColorSlider = nullptr;

  // State.
  float oldMoneyValue = 0.0f;
  float levelColorsDiff = 0.0f;
  int MissCount = 0;

  // Operations other parts call, or content binds to controls.
  void ShowOkTuotorWithBackground();
  void HideDarkBackground();
  void ShowRewardCoins(engine::Transform* startTransform);
  void OnMoneyValueChanged();
  void ShowShopPanel();
  void CloseShopPanel();
  void ShowGalleryPanel(int galleryItemIndex);
  void CloseGalleryPanel();
  void CloseTransparentPaintingTutorPanel();

  // Reached by delayed calls.
  void ShowWinPanel();
  void ShowLosePanel();
  void ShowOverflowPanel();

  // The timer text for `timerValue` seconds left: whole seconds rounded up.
  static std::string TimerString(float timerValue);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Subscribe(bool add);
  void TakeLevelPanelParts(const LevelPanel* panel);

  void OnLevelLoaded(LevelData* level);
  std::vector<engine::Color> GetIndicatorsColors(const LevelData& level) const;
  void SetIndicatorsColors(const LevelData& level, const std::vector<engine::Color>& colors);
  void LeftFlowButtonPointerDownListener(engine::ui::PointerEventData& data);
  void LeftFlowButtonPointerUpListener(engine::ui::PointerEventData& data);
  void RightFlowButtonPointerDownListener(engine::ui::PointerEventData& data);
  void RightFlowButtonPointerUpListener(engine::ui::PointerEventData& data);
  void OnFlowActivated(Flow* flow);
  void OnCurColorChanged();
  void OnFlowVolumeChanged(Flow* flow);

  void OnCompareColorsButtonPressed();
  void OnColorsMiss(const std::string& missReasonString);
  void OnOverflow();
  void OnMixingComplete();
  void OnPaintingEnabled();
  void OnPaint(float paintedSurfaceValue);
  void OnBonusObjectChanged();
  void OnBonusTimerTicked(float timerValue, float bonusTime);
  void OnBonusTimeOver();
  void OnPaintingComplete();

  static inline engine::Ref<UIManager> instance;
  // What creation subscribed to, so that disabling removes exactly that.
  Flow* boundLeftFlow_ = nullptr;
  Flow* boundRightFlow_ = nullptr;
  engine::RoutineHandle moneyCounter_;  // the money counter's count-up, while it runs
};

}  // namespace TintoryGame::UI
