/*
 * Runs one stream until its pipe is dry. Emit plays the particle system if the level still accepts
 * liquid and the pipe has volume; each particle landing on the surface is passed to the level's
 * liquid, then drains the volume until StopEmitting ends the stream. The level manager's overfill
 * and completion events stop it as well, and coroutines drive timed pours. Awake must find the
 * components before anything can pour, though a colour may be set earlier.
 */
#include "game/mixing/Flow.h"

#include "game/core/LevelManager.h"
#include "game/mixing/Liquid.h"
#include "game/services/VibrationManager.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Material.h"

namespace TintoryGame {

using Managers::LevelManager;

void Flow::Awake() {
  flowParticles = GetComponent<engine::ParticleSystem>();
  pRenderer = GetComponent<engine::ParticleSystemRenderer>();
  // A colour given before the components were found (a template sets it while it builds the
  // stream) is applied now.
  if (colorSet_) SetColors();
  if (LevelManager* lm = LevelManager::Instance()) {
    lm->Overfilled.Add(this, &Flow::StopEmitting);
    lm->MixingCompleted.Add(this, &Flow::StopEmitting);
    subscribed_ = true;
  }
}

// Undoes the subscriptions made in Awake; subscribed_ keeps the removal from running twice.
void Flow::OnDisable() {
  if (!subscribed_) return;
  if (LevelManager* lm = LevelManager::Instance()) {
    lm->Overfilled.Remove(this, &Flow::StopEmitting);
    lm->MixingCompleted.Remove(this, &Flow::StopEmitting);
  }
  subscribed_ = false;
}

void Flow::Start() {
  collisionEvents.reserve(64);
  // At most one routine starts here: StartPour goes on into AutoPour itself when both flags are
  // set.
  if (emitOnStart)
    StartCoroutine(StartPour());
  else if (autoEmitting)
    StartCoroutine(AutoPour());
}

void Flow::SetFlowColor(engine::Color value) {
  flowColor = value;
  colorSet_ = true;
  SetColors();
}

void Flow::SetVolume(float value) {
  volume = value;
  VolumeChanged(this);
}

void Flow::SetColors() {
  if (flowParticles) flowParticles->SetStartColor(flowColor);
  if (splashParticles) splashParticles->SetStartColor(flowColor);
  if (poolParticles) poolParticles->SetStartColor(flowColor);
  if (pRenderer)
    if (engine::Material* m = pRenderer->material()) {
      m->SetColor(flowColor);
      m->SetColor("_EmissionColor", flowColor * 0.5f);
    }
}

void Flow::Emit() {
  Managers::VibrationManager::Instance()->VibrateOnFlow();
  LevelManager* lm = LevelManager::Instance();
  const bool stopped = lm && (lm->Overflow() || lm->MixingComplete());
  if (!stopped && volume > 0.0f && flowParticles) flowParticles->Play();
  FlowActivated(this);
}

void Flow::StopEmitting() {
  if (flowParticles) flowParticles->Stop();
}

void Flow::OnParticleCollision(engine::GameObject* other) {
  if (!flowParticles) return;
  const int k = flowParticles->GetCollisionEvents(other, collisionEvents);
  if (!other->CompareTag("LiquidSurface")) return;
  LevelManager* lm = LevelManager::Instance();
  Liquid* liquid = lm ? lm->liquid : nullptr;
  // Every event counts, even after the stream ran dry in the middle of them.
  for (int i = 0; i < k; ++i) {
    if (liquid) liquid->OnFlowCollision(collisionEvents[static_cast<size_t>(i)].intersection, this);
    // The default outflow of 0.0015 empties a full pipe of 1.0 on the 667th landing, and the
    // volume may end slightly below zero.
    volume -= outflowSpeed;
    VolumeChanged(this);
    if (volume <= 0.0f) StopEmitting();
  }
}

engine::Routine Flow::StartPour() {
  Emit();
  co_await engine::WaitForSeconds{startEmitTime};
  StopEmitting();
  // The first automatic pour follows at once, without a pause.
  if (autoEmitting) co_await AutoPour();
}

engine::Routine Flow::AutoPour() {
  while (true) {
    LevelManager* lm = LevelManager::Instance();
    if (lm && lm->MixingComplete() && lm->Overflow()) co_return;
    Emit();
    // With the defaults a pour begins about every 8.25 seconds: 0.25 pouring, then 8 waiting.
    co_await engine::WaitForSeconds{autoEmittingDuration};
    StopEmitting();
    co_await engine::WaitForSeconds{autoEmittingPause};
  }
}

}  // namespace TintoryGame
