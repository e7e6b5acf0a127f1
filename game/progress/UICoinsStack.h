// UICoinsStack: the overlay coins of a video reward. They fly one after another from where the
// HUD placed them to `coinsTarget` (the money panel) and vanish there.
#pragma once

#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace TintoryGame {

class UICoinsStack : public engine::Component {
 public:
  std::vector<engine::GameObject*> coins;        // overlay coin images
  engine::RectTransform* coinsTarget = nullptr;  // set by the HUD
  float delay = 1.0f;                            // seconds between two coins
  float coinsSpeed = 1.0f;  // pixels per second; one screen height from the first frame on
  float sizeCoef = 1.0f;    // screen height / 1920, from the first frame on

  // Waits `startDelay` seconds (at least until the next frame), then sends the coins off.
  engine::Routine StartCoinsAnimation(float startDelay);
  void HideCoin(engine::Transform* coinTransform);

 protected:
  void Start() override;

 private:
  // Coins are authored for a 1920-pixel-high screen; sized once, whichever comes first.
  void FitToScreen();
  bool fitted_ = false;
};

}  // namespace TintoryGame
