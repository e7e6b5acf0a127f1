// UIManager: the heads-up display of one scene.
#pragma once

#include "platform/Object.h"
#include "platform/Ref.h"

namespace TintoryGame::UI {

class UIManager : public engine::Component {
 public:
  static UIManager* Instance() { return instance.Get(); }

  UIManager() { RegisterMethod("OnMoneyValueChanged", &UIManager::OnMoneyValueChanged); }

  void ShowOkTuotorWithBackground() { ++okHintsShown; }
  void OnMoneyValueChanged() { ++moneyUpdates; }
  void ShowGalleryPanel(int itemIndex) { lastGalleryShown = itemIndex; }
  void CloseTransparentPaintingTutorPanel() { tutorPanelOpen = false; }
  bool tutorPanelOpen = true;

  int okHintsShown = 0;
  int moneyUpdates = 0;
  int lastGalleryShown = -1;

 protected:
  void Awake() override { instance = this; }

 private:
  static inline engine::Ref<UIManager> instance;
};

}  // namespace TintoryGame::UI
