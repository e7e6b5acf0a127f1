// ParticleSystemRenderer: draws the live particles of the ParticleSystem on the same object,
// each as a camera-facing quad of its size and colour (billboard mode), with the renderer's
// material. With `velocityScale` each quad stretches back along its particle's velocity into a
// streak (poured liquid, sparks); with `fadeOutSeconds` a particle fades and shrinks over the end
// of its life instead of vanishing at once. The material slots behave as every renderer's:
// `sharedMaterial()` is the asset, `material()` this renderer's own copy, made on first use.
//
// Stream mode joins the live particles, youngest first, into one ribbon (poured liquid): a
// chain of segments from the emitter's mouth down to the oldest drop, narrowing as the drops
// speed up, broken where the pour was interrupted. The particles still do the physics. Where the
// drops break on a surface, the ribbon's last piece runs straight on from the oldest drop down to
// the height they break at, so the stream meets the surface rather than stopping short of it.
#pragma once

#include <span>
#include <vector>

#include "platform/Color.h"
#include "platform/Ref.h"
#include "platform/render/Renderer.h"

namespace engine {

class ParticleSystem;

enum class ParticleSystemRenderMode { Billboard, Stream };

// One piece of a stream ribbon, in world space; widths are full widths.
struct StreamSegment {
  glm::vec3 from{0.0f};
  float fromWidth = 0.0f;
  glm::vec3 to{0.0f};
  float toWidth = 0.0f;
  Color color = Color::White();
};

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  float velocityScale = 0.0f;   // seconds of velocity a particle trails behind it (0: round)
  float fadeOutSeconds = 0.0f;  // of remaining life over which a particle fades out (0: none)
  // Stream mode: the ribbon is this many drop sizes wide at the mouth; a gap between
  // neighbouring drops wider than this (world units) breaks it; its path is smoothed over this
  // many neighbours on each side; it narrows to at most this share as the drops speed up.
  float streamWidthScale = 1.0f;
  float streamMaxGap = 0.3f;
  int streamSmoothing = 2;
  float streamMinWidthShare = 0.55f;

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

  // Stream mode: the ribbon's segments this frame, replacing `out`'s contents; returns how
  // many. Empty with fewer than two drops in the air and nothing pouring.
  size_t BuildStream(std::vector<StreamSegment>& out) const;

  // Around the live particles; a zero box at the object's position when there are none.
  Bounds bounds() const override;

 private:
  mutable Ref<ParticleSystem> system_;  // looked up on first use
  mutable std::vector<int> order_;      // stream mode: drop indices, youngest first
  mutable std::vector<glm::vec3> path_, raw_;
  mutable std::vector<float> widths_;
  mutable std::vector<Color> pathColors_;
  mutable float landingY_ = 0.0f;       // stream mode: where the drops broke lately ...
  mutable double landingTime_ = -1e30;  // ... and when (game time)
};

}  // namespace engine
