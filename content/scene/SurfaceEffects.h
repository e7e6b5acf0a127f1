// The liquid-surface effects of the game scene: the liquid sloshes, every stream rings the
// surface where its drops land, an overfilled vessel spills, and the object stand can turn.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/particles/ParticleCollisionEvent.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace TintoryGame::Managers {
class LevelManager;
}  // namespace TintoryGame::Managers

namespace TintoryContent {

// Beside a stream's emitter: sends a ripple where its drops meet the liquid surface, at most one
// every `interval` seconds, and only where the liquid is (not on the empty bottom around it).
class StreamRipples : public engine::Component {
 public:
  const engine::Template* ripplePrefab = nullptr;
  float interval = 0.1f;      // game seconds between two ripples of this stream
  float liquidRadius = 0.5f;  // of the liquid mesh at scale 1
  float lift = 0.004f;        // above the liquid's top, so the ring is not hidden in it

 protected:
  void OnParticleCollision(engine::GameObject* other) override;

 private:
  std::vector<engine::ParticleCollisionEvent> events_;
  double nextRipple_ = 0.0;
};

// Beside a stream's emitter: while it pours, lets fall a small rigid body (unseen: the stream
// draws the liquid) from the mouth every `interval` seconds, so the liquid's surface hears where
// the stream lands and rings there. A drop is gone at its first contact.
class RingDrops : public engine::Component {
 public:
  float interval = 0.45f;  // game seconds between two drops of this stream
  float radius = 0.02f;

 protected:
  void Update() override;

 private:
  double nextDrop_ = 0.0;
};

// One impact ring as drawn: centre (world x, z), radius, strength (0..1) and crest width.
struct DrawnRing {
  glm::vec2 centre{0.0f};
  float radius = 0.0f, strength = 0.0f, width = 0.0f;
};

// The mesh the ring shader draws: for each ring a flat band around its centre, wide enough for
// its crest and the trough inside it and no wider, so only the pixels near live rings are
// shaded. The mesh sits at `origin` (world; the drawing object's position, unrotated and
// unscaled). Replaces what `mesh` held.
void BuildRingBands(const std::vector<DrawnRing>& rings, glm::vec3 origin, engine::Mesh& mesh);
// How far a ring's band reaches in and out of its radius.
float RingBandInner(const DrawnRing& ring);
float RingBandOuter(const DrawnRing& ring);

// On the liquid's surface, beside its CollisionScript, whose ring slots it reads: draws each
// live ring on the `drawn` renderer (a child of the surface) as its own band, kept inside the
// liquid's round top as the liquid grows, and nothing while no ring runs. The surface's own
// renderer only holds the slots and is never drawn.
class ImpactRingsLook : public engine::Component {
 public:
  engine::Ref<engine::GameObject> liquid;
  engine::Ref<engine::MeshRenderer> drawn;
  float liquidRadius = 0.5f;  // of the liquid mesh at scale 1

 protected:
  void LateUpdate() override;

 private:
  std::shared_ptr<engine::Mesh> bands_;
  std::vector<DrawnRing> rings_;
};

// On the swell layer over the liquid's top, beside its WaterController: each wave source stands
// where its stream lands while that stream pours and far off (no wave worth seeing) while it does
// not; the swell grows while anything pours and settles after; the layer keeps to the liquid's
// round top and is drawn only while it moves. The controller sleeps while the layer is hidden
// and still.
class LiquidSwell : public engine::Component {
 public:
  // The wave sources of the left, right, centre and start streams, in that order.
  std::vector<engine::Ref<engine::GameObject>> sources;
  engine::Ref<engine::GameObject> liquid;
  float liquidRadius = 0.5f;   // of the liquid mesh at scale 1
  float pourHeight = 0.12f;    // the layer's y scale while a stream pours ...
  float restHeight = 0.0f;     // ... and once the surface has settled
  float settleSeconds = 1.2f;  // to grow to or fade from the pour height
  float lift = 0.05f;          // above the liquid's top, clear of its own small waves

  float height() const { return height_; }

 protected:
  void LateUpdate() override;

 private:
  float height_ = 0.0f;
};

// On the liquid: when a stream starts or stops pouring, nudges the liquid a few hundredths of a
// unit sideways and back, so its Wobble sees the motion and the surface sloshes.
class PourSlosh : public engine::Component {
 public:
  float push = 0.035f;        // world units at the height of the nudge
  float outSeconds = 0.06f;   // out quickly ...
  float backSeconds = 0.25f;  // ... and back gently

  // A push toward +x (direction 1) or -x (-1), `scale` times the pour's, and back.
  void Push(float direction, float scale = 1.0f);

 protected:
  void Update() override;

 private:
  engine::Routine Nudge(float to);
  struct Watched {
    const void* flow = nullptr;
    bool pouring = false;
  };
  std::vector<Watched> watched_;
  float offset_ = 0.0f;  // the nudge now applied along x
  engine::RoutineHandle nudge_;
};

// On the scene root: at level start the vessel and its stand grow into place with a small
// overshoot, and as they settle the liquid gets a push, so it sloshes. Only the scale changes,
// about the vessel's base, so the level's first drops still meet the liquid. A level that
// starts with the clock stopped shows the vessel in place at once.
class VesselEntrance : public engine::Component {
 public:
  engine::Ref<engine::GameObject> vessel, stand;
  engine::Ref<PourSlosh> slosh;
  float fromScale = 0.8f;
  float seconds = 0.45f;
  float overshoot = 1.7f;  // the back-ease's strength: a tenth of the growth past full size

 protected:
  void Start() override;

 private:
  engine::Routine Enter();
};

// Adds the effects to an assembled scene, using the level controller's liquid, streams,
// templates and object stand. Its templates are made once per world, in its asset store.
void AddSurfaceEffects(TintoryGame::Managers::LevelManager& lm);

}  // namespace TintoryContent
