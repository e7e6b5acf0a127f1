// CFGAnimateUI: plays an overlay element's intro clip in real time, so the intro runs even while
// the game clock is stopped. Plays whenever the component is enabled (unless told not to) and
// stops at the clip's final pose.
#pragma once

#include <memory>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine {
class Animation;
struct AnimationClip;
}  // namespace engine

namespace TintoryGame {

class CFGAnimateUI : public engine::Component {
 public:
  // Real time at the last two steps and between them. Double: see TimeScaleIndependentUpdate.
  double currentTime = 0.0;
  double previousTime = 0.0;
  float deltaTime = 0.0f;
  // The clip to play (content); its name selects the state of the animation component.
  std::shared_ptr<const engine::AnimationClip> introAnimation;
  // The one on this object, found at creation; weak, as content may remove it.
  engine::Ref<engine::Animation> animationObject;
  float animationTime = 0.0f;  // playback position, seconds
  bool isAnimating = false;
  bool playOnEnabled = true;

  // Restarts the intro from its first pose; does nothing without an intro clip.
  void PlayAnimation();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace TintoryGame
