// TimeScaleIndependentAnimation: plays named states of the animation component on the same
// object in real time, so an overlay piece animates while the game clock is stopped. A state
// that loops plays again on its own; any other ends and runs the caller's handler.
#pragma once

#include <functional>
#include <string>

#include "game/hud/TimeScaleIndependentUpdate.h"

namespace engine {
class Animation;
struct AnimationState;
}  // namespace engine

namespace TintoryGame {

class TimeScaleIndependentAnimation : public TimeScaleIndependentUpdate {
 public:
  using CompletionHandler = std::function<void()>;

  bool playOnStart = false;
  std::string playOnStartStateName;  // played on the first frame when playOnStart

  // Plays `stateName` from its start; `completionHandler` (may be empty) runs when it ends. A
  // looping state's handler never runs: it is dropped when the state starts its second lap.
  // An unknown state is logged and nothing plays.
  void Play(const std::string& stateName, CompletionHandler completionHandler = {});

  bool playing() const { return playing_; }
  float elapsedTime() const { return elapsedTime_; }
  const std::string& currentStateName() const { return currentState_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::AnimationState* CurrentState() const;

  // Held by name: the animation component's states live in a vector that may move.
  std::string currentState_;
  CompletionHandler currentCompletionHandler_;
  float elapsedTime_ = 0.0f;
  bool playing_ = false;
};

}  // namespace TintoryGame
