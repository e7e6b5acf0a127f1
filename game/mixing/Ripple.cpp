/*
 * Fades a ring sprite toward its liquid's colour and destroys the ring when its clip ends; nothing
 * starts until SetLiquid, which relies on the components Awake looked up.
 */
#include "game/mixing/Ripple.h"

#include "game/mixing/Liquid.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryGame {

namespace {
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  return a + (b - a) * t;
}
}  // namespace

void Ripple::Awake() {
  anim = GetComponent<engine::Animation>();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void Ripple::SetLiquid(TintoryGame::Liquid* value) {
  if (liquid.Get() == value) return;
  liquid = value;
  // Clearing the liquid does not stop a fade or a removal already started.
  if (!value) return;
  const engine::AnimationClip* clip = anim ? anim->clip() : nullptr;
  animDuration = clip ? clip->length : 0.0f;
  startColor = spriteRenderer ? spriteRenderer->color : engine::Color::White();
  // With no "_Color" to read, both ends stay equal and the fade changes nothing.
  endColor = startColor;
  if (auto* r = value->GetComponent<engine::Renderer>())
    if (engine::Material* m = r->material(); m && m->HasColor("_Color")) endColor = m->color();
  if (animDuration > 0.0f) {
    // The reciprocal makes t a fraction of the clip: for 2 seconds and a 0.02 second physics step,
    // t grows by 0.01, so the fade ends after about 50 steps, 1 second in.
    StartCoroutine(Fade(1.0f / animDuration));
    engine::Destroy(gameObject(), animDuration);
  } else {
    engine::Destroy(gameObject());  // nothing to play: gone at once
  }
}

// Moves only halfway to the liquid's colour over the first half of the animation, then holds.
engine::Routine Ripple::Fade(float speed) {
  float t = 0.0f;
  while (t < 0.5f) {
    if (spriteRenderer) spriteRenderer->color = Lerp(startColor, endColor, t);
    t += engine::Time::fixedDeltaTime() * speed;
    co_await engine::WaitForFixedUpdate{};
  }
}

}  // namespace TintoryGame
