// The mixing numbers of the game scene: what it sets on its liquid, its streams and the level
// controller. The scene and the level checker both read them here, so a level is proven
// against the numbers it is played with.
#pragma once

#include "game/mixing/MixPlanner.h"

namespace TintoryContent {

inline TintoryGame::Mixing::MixRules SceneMixRules() {
  TintoryGame::Mixing::MixRules rules;
  // Liquid
  rules.mixingSpeed = 1.0f;
  rules.fillingSpeed = 1.0f;
  rules.vesselHeight = 0.6f;
  rules.vesselDiameter = 1.75f;
  rules.bottomFillSpeedCoef = 30.0f;
  rules.startScale = {0.3f, 0.01f, 0.3f};  // a thin layer, so only the first drop sets the colour
  // Streams
  rules.outflowSpeed = 0.0015f;
  rules.emissionRate = 45.0f;
  rules.startEmitTime = 0.5f;
  rules.autoEmittingDuration = 0.25f;
  rules.autoEmittingPause = 8.0f;
  // Level controller
  rules.similarColorsThreshold = 0.03f;
  rules.minLiquidLevel = 0.33f;
  return rules;
}

}  // namespace TintoryContent
