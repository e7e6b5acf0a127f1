// CoinsStack: the heap of 3D reward coins that bursts out after a reward. The coins spread
// around the heap, then fly one after another to `coinsTarget` and vanish there.
#pragma once

#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace TintoryGame {

class CoinsStack : public engine::Component {
 public:
  std::vector<engine::GameObject*> coins;
  engine::Transform* coinsTarget = nullptr;
  float delay = 1.0f;       // seconds between two coins leaving
  float coinsSpeed = 1.0f;  // world units per second of the flight

  bool spread = false;  // the coins have been spread

  CoinsStack();
  // Spreads the coins `delay` seconds from now (the level controller passes 2).
  void Animate(float delay);
  void SpreadCoins();
  engine::Routine StartCoinsAnimation(float startDelay);
  void HideCoin(engine::Transform* coinTransform);

 protected:
  void Start() override;  // the coins wait hidden

 private:
  // The spread mover of each coin, stopped when its flight starts: the two would pull the
  // coin's rotation towards different angles and the flight could then never end.
  std::vector<engine::RoutineHandle> spreadMovers_;
};

}  // namespace TintoryGame
