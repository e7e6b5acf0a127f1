// TimeScaleIndependentUpdate: measures the real time of each frame, so overlay pieces can move
// while the game clock is stopped (time scale 0). The base of TimeScaleIndependentAnimation.
#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"

namespace TintoryGame {

class TimeScaleIndependentUpdate : public engine::Component {
 public:
  bool pauseWhenGameIsPaused = true;  // kept for content; no behaviour reads it

  // Real seconds of the last frame; never negative.
  float deltaTime() const { return deltaTime_; }

  // A timed routine that ends after `seconds` of real time, counted in this component's frame
  // steps. It ends early if this component is destroyed.
  engine::Routine TimeScaleIndependentWaitForSeconds(float seconds);

 protected:
  void Awake() override;
  void Update() override;  // derived components call it first

  // Kept in double precision: a float of seconds since start-up would step in whole
  // milliseconds after a few hours and make frame steps jitter.
  double previousTimeSinceStartup = 0.0;

 private:
  float deltaTime_ = 0.0f;
};

}  // namespace TintoryGame
