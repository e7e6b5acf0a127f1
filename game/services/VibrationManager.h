// VibrationManager: the haptic moments of the game. The operations count requests and pass
// them on to the device layer (engine::Haptics) only while the player's vibration setting is
// on; they stay cheap and never block even at the paint and pour rates. The pulse kinds and
// platform switches are the settings a haptics back end will read.
#pragma once

#include <cstdint>

#include "game/core/GenericSingletonClass.h"

namespace TintoryGame::Managers {

enum class VibrationType : int32_t {
  Warning = 0,
  Error = 1,
  Success = 2,
  Light = 3,
  Medium = 4,
  Heavy = 5,
  SelectionChange = 6,
};

class VibrationManager : public GenericSingletonClass<VibrationManager> {
 public:
  VibrationType flowVibrationType = VibrationType::Warning;
  VibrationType paintVibrationType = VibrationType::Warning;
  VibrationType coinsVibrationType = VibrationType::Warning;
  VibrationType completeVibrationType = VibrationType::Warning;
  VibrationType colorsCompareVibrationType = VibrationType::Warning;
  bool iOSVibrationEnabled = false;
  bool AndroidVibrationEnabled = false;

  void VibrateOnFlow() { Request(flowVibrationType); }
  void VibrateOnPaint() { Request(paintVibrationType); }
  void VibrateOnRewardCoin() { Request(coinsVibrationType); }
  void VibrateOnComplete() { Request(completeVibrationType); }
  void VibrateOnColorsCompare() { Request(colorsCompareVibrationType); }

  int pulses = 0;  // requests so far, for tests

 private:
  void Request(VibrationType type) {
    ++pulses;
    Vibrate(type);
  }
  void Vibrate(VibrationType vibrationType);  // reaches the device only with vibration on
};

}  // namespace TintoryGame::Managers
