#include "game/hud/TimeScaleIndependentAnimation.h"

#include "platform/Log.h"
#include "platform/animation/Animation.h"

namespace TintoryGame {

void TimeScaleIndependentAnimation::Start() {
  if (playOnStart) Play(playOnStartStateName);
}

engine::AnimationState* TimeScaleIndependentAnimation::CurrentState() const {
  engine::Animation* animation = GetComponent<engine::Animation>();
  return animation ? animation->State(currentState_) : nullptr;
}

void TimeScaleIndependentAnimation::Play(const std::string& stateName,
                                         CompletionHandler completionHandler) {
  engine::Animation* animation = GetComponent<engine::Animation>();
  if (!animation || !animation->State(stateName)) {
    engine::Log::Error("TimeScaleIndependentAnimation on '", gameObject()->name(), "': ",
                       animation ? "no animation state \"" + stateName + "\""
                                 : std::string("no animation component"),
                       ", nothing plays");
    playing_ = false;
    return;
  }
  // The animation component applies only the state it plays, so it is told to play this one;
  // the time comes from here from now on.
  animation->Play(stateName);
  engine::AnimationState* state = animation->State(stateName);
  state->SetNormalizedTime(0.0f);
  state->enabled = true;
  state->weight = 1.0f;
  elapsedTime_ = 0.0f;
  currentState_ = stateName;
  currentCompletionHandler_ = std::move(completionHandler);
  playing_ = true;
}

void TimeScaleIndependentAnimation::Update() {
  TimeScaleIndependentUpdate::Update();
  if (!playing_) return;
  engine::AnimationState* state = CurrentState();
  if (!state) {  // the clip went away under us
    playing_ = false;
    return;
  }
  elapsedTime_ += deltaTime();
  const float length = state->length();
  if (length > 0.0f) state->SetNormalizedTime(elapsedTime_ / length);
  if (engine::Animation* animation = GetComponent<engine::Animation>()) animation->Sample();
  if (elapsedTime_ < length) return;

  playing_ = false;
  if (state->wrapMode == engine::WrapMode::Loop) {
    Play(currentState_);
    return;
  }
  // The handler may play again (setting a new handler) or destroy this object.
  CompletionHandler handler = std::move(currentCompletionHandler_);
  currentCompletionHandler_ = nullptr;
  if (handler) handler();
}

}  // namespace TintoryGame
