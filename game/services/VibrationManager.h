// VibrationManager: the haptic moments of the game. No pulse is produced yet; the operations
// only count requests, so they stay cheap and never block even at the paint and pour rates.
// The pulse kinds and platform switches are the settings a haptics back end will read.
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

  void VibrateOnFlow() { ++pulses; }
  void VibrateOnPaint() { ++pulses; }
  void VibrateOnRewardCoin() { ++pulses; }
  void VibrateOnComplete() { ++pulses; }
  void VibrateOnColorsCompare() { ++pulses; }

  int pulses = 0;  // requests so far, for tests

 private:
  void Vibrate(VibrationType /*vibrationType*/) {}  // where a haptics back end will plug in
};

}  // namespace TintoryGame::Managers
