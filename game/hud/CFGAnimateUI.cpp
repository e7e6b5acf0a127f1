#include "game/hud/CFGAnimateUI.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"

namespace TintoryGame {

void CFGAnimateUI::Awake() {
  currentTime = previousTime = engine::Time::realtimeSinceStartup();
  animationObject = GetComponent<engine::Animation>();
}

void CFGAnimateUI::OnEnable() {
  if (playOnEnabled) PlayAnimation();
}

void CFGAnimateUI::PlayAnimation() {
  if (!introAnimation) return;
  // Added at run time before the animation component, it found none at creation.
  if (!animationObject) animationObject = GetComponent<engine::Animation>();
  // The intro's own state is played and measured: the element's default clip may be another.
  if (!animationObject || !animationObject->State(introAnimation->name)) {
    engine::Log::Error("CFGAnimateUI on '", gameObject()->name(), "': ",
                       animationObject
                           ? "the animation component has no clip \"" + introAnimation->name + "\""
                           : std::string("no animation component"),
                       ", the intro does not play");
    isAnimating = false;
    return;
  }
  animationTime = 0.0f;
  currentTime = previousTime = engine::Time::realtimeSinceStartup();
  isAnimating = true;
  animationObject->Play(introAnimation->name);
}

void CFGAnimateUI::Update() {
  if (!introAnimation || !isAnimating || !animationObject) return;
  engine::AnimationState* state = animationObject->State(introAnimation->name);
  if (!state) {  // the clip went away under us
    isAnimating = false;
    return;
  }
  const double now = engine::Time::realtimeSinceStartup();
  deltaTime = static_cast<float>(now - previousTime);
  currentTime = previousTime = now;
  // A clock that steps back must not play the intro backwards.
  if (deltaTime < 0.0f) {
    engine::Log::Warning("Delta time less than zero, discarding (delta time was ", deltaTime, ")");
    deltaTime = 0.0f;
  }

  state->time = animationTime;
  animationObject->Sample();
  animationTime += deltaTime;
  const float length = state->length();
  if (animationTime >= length) {
    state->time = length;
    animationObject->Sample();  // the final pose
    isAnimating = false;
  }
}

}  // namespace TintoryGame
