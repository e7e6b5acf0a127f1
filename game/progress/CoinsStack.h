// CoinsStack: the heap of 3D reward coins that bursts out after a reward.
#pragma once

#include "platform/Object.h"

namespace TintoryGame {

class CoinsStack : public engine::Component {
 public:
  CoinsStack() { RegisterMethod("SpreadCoins", &CoinsStack::SpreadCoins); }
  void Animate(float delay) { Invoke("SpreadCoins", delay); }  // spreads the coins after `delay`
  void SpreadCoins() { spread = true; }
  bool spread = false;
};

}  // namespace TintoryGame
