// ParticleSystemRenderer: draws the live particles of the ParticleSystem on the same object,
// each as a camera-facing quad of its size and colour (billboard mode), with the renderer's
// material. With `velocityScale` each quad stretches back along its particle's velocity into a
// streak (poured liquid, sparks); with `fadeOutSeconds` a particle fades and shrinks over the end
// of its life instead of vanishing at once. The material slots behave as every renderer's:
// `sharedMaterial()` is the asset, `material()` this renderer's own copy, made on first use.
#pragma once

#include <span>

#include "platform/Color.h"
#include "platform/Ref.h"
#include "platform/render/Renderer.h"

namespace engine {

class ParticleSystem;

enum class ParticleSystemRenderMode { Billboard };

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  float velocityScale = 0.0f;   // seconds of velocity a particle trails behind it (0: round)
  float fadeOutSeconds = 0.0f;  // of remaining life over which a particle fades out (0: none)

  // The emitter drawn: the ParticleSystem on this object (null when it has none).
  ParticleSystem* particleSystem() const;

  // Live particles, index-aligned; empty without an emitter.
  int particleCount() const;
  std::span<const glm::vec3> positions() const;
  std::span<const Color> colors() const;
  std::span<const float> sizes() const;
  std::span<const glm::vec3> velocities() const;
  std::span<const float> remainingLifetimes() const;
  // The colour and size a live particle is drawn with, its fade applied.
  Color DrawnColor(size_t index) const;
  float DrawnSize(size_t index) const;

  // Around the live particles; a zero box at the object's position when there are none.
  Bounds bounds() const override;

 private:
  mutable Ref<ParticleSystem> system_;  // looked up on first use
};

}  // namespace engine
