// Flow: one pouring stream, a particle emitter at a pipe's mouth. Its particles that land on the
// liquid surface are handed to the liquid; each landing drains the pipe a little.
#pragma once

#include <vector>

#include "platform/Color.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/particles/ParticleCollisionEvent.h"

namespace engine {
class ParticleSystem;
class ParticleSystemRenderer;
}  // namespace engine

namespace TintoryGame {

class Flow : public engine::Component {
 public:
  engine::ParticleSystem* splashParticles = nullptr;
  engine::ParticleSystem* poolParticles = nullptr;
  float outflowSpeed = 0.0015f;
  bool emitOnStart = false;
  float startEmitTime = 0.5f;
  bool autoEmitting = false;
  float autoEmittingDuration = 0.25f;
  float autoEmittingPause = 8.0f;

  engine::Event<Flow*> VolumeChanged;
  engine::Event<Flow*> FlowActivated;

  engine::Color FlowColor() const { return flowColor; }
  void SetFlowColor(engine::Color value);
  float Volume() const { return volume; }
  void SetVolume(float value);
  engine::ParticleSystem* Particles() const { return flowParticles; }

  void Emit();          // pours if allowed; always raises FlowActivated
  void StopEmitting();  // particles in the air keep falling

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnParticleCollision(engine::GameObject* other) override;

 private:
  void SetColors();
  engine::Routine StartPour();
  engine::Routine AutoPour();

  engine::Color flowColor = engine::Color::White();
  engine::ParticleSystem* flowParticles = nullptr;
  engine::ParticleSystemRenderer* pRenderer = nullptr;
  std::vector<engine::ParticleCollisionEvent> collisionEvents;
  float volume = 1.0f;
  bool subscribed_ = false;
  bool colorSet_ = false;  // FlowColor was set; until then the content's own colours stay
};

}  // namespace TintoryGame
