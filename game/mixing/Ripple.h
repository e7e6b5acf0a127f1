// Ripple: a ring sprite where a drop meets the liquid. Once it knows its liquid it drifts toward
// the liquid's colour while its animation plays, then removes itself.
#pragma once

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {
class Animation;
class SpriteRenderer;
}  // namespace engine

namespace TintoryGame {

class Liquid;

class Ripple : public engine::Component {
 public:
  TintoryGame::Liquid* Liquid() const { return liquid.Get(); }
  // A new liquid starts the fade and schedules the ripple's removal; the same one again does not.
  void SetLiquid(TintoryGame::Liquid* value);

  engine::Animation* anim = nullptr;
  engine::SpriteRenderer* spriteRenderer = nullptr;
  float animDuration = 0.0f;  // seconds
  engine::Color startColor;
  engine::Color endColor;

 protected:
  void Awake() override;

 private:
  engine::Routine Fade(float speed);

  engine::Ref<TintoryGame::Liquid> liquid;
};

}  // namespace TintoryGame
