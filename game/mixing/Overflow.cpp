/*
 * Waits out the circle's animation clip, then spawns the particle template under the circle and
 * tints its particle systems with the colour the sprite has at that moment.
 */
#include "game/mixing/Overflow.h"

#include "platform/Log.h"
#include "platform/animation/Animation.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryGame {

Overflow::Overflow() {
  // Start schedules the spill by this string, so the two names must stay the same.
  RegisterMethod("ShowOverflowParticles", &Overflow::ShowOverflowParticles);
}

void Overflow::Start() {
  if (auto* anim = GetComponent<engine::Animation>())
    if (const engine::AnimationClip* clip = anim->clip()) animDuration = clip->length;
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  Invoke("ShowOverflowParticles", animDuration);
}

void Overflow::ShowOverflowParticles() {
  if (!overflowParticlesPrefab) {
    engine::Log::Warning("Overflow on \"", gameObject()->name(),
                         "\": no overflow particle template is set, so no particles are shown");
    return;
  }
  // The template's own rotation is passed on, so the burst keeps its authored direction while its
  // position comes from the circle.
  const engine::GameObject* proto = engine::Prototype(*overflowParticlesPrefab);
  engine::GameObject* particles =
      engine::Instantiate(*overflowParticlesPrefab, transform()->position(),
                          proto->transform()->rotation(), transform());
  if (!particles) return;
  // The liquid gives the circle its colour just after spawning it; the spill matches.
  const engine::Color color = spriteRenderer ? spriteRenderer->color : engine::Color::White();
  for (engine::ParticleSystem* ps :
       particles->GetComponentsInChildren<engine::ParticleSystem>(true))
    ps->SetStartColor(color);
}

// Hides the sprite only: a spill already scheduled still comes, and still takes its colour from
// the hidden sprite.
void Overflow::DisableRenderer() {
  // May be asked before the first frame looked the sprite up.
  engine::SpriteRenderer* sprite =
      spriteRenderer ? spriteRenderer : GetComponent<engine::SpriteRenderer>();
  if (sprite) sprite->SetEnabled(false);
}

}  // namespace TintoryGame
