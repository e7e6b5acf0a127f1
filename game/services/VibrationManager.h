// VibrationManager: the haptic moments. Cheap and non-blocking; counted until a device back end
// exists.
#pragma once

#include "game/core/GenericSingletonClass.h"

namespace TintoryGame::Managers {

class VibrationManager : public GenericSingletonClass<VibrationManager> {
 public:
  void VibrateOnFlow() { ++pulses; }
  void VibrateOnComplete() { ++pulses; }
  void VibrateOnColorsCompare() { ++pulses; }
  void VibrateOnPaint() { ++pulses; }
  void VibrateOnRewardCoin() { ++pulses; }
  int pulses = 0;
};

}  // namespace TintoryGame::Managers
