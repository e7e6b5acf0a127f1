// ParticleSystem: an emitter of point particles simulated in world space, stepped once per frame
// in the world's particle stage with the scaled frame time (a time scale of 0 freezes it).
//
// Settings are plain fields grouped in modules (main, emission, shape, collision) and are read
// at every step, so content and game code may change them at any time; a change of maxParticles
// resizes the pools at the next step. Unusable values are logged once and replaced by the
// nearest usable one.
//
// Emission shapes work in the object's local space and go through its transform: the cone opens
// along the local forward axis (+z) from a disc of `radius` in the local x-y plane; the box emits
// along +z from anywhere inside it; the sphere emits outwards from anywhere inside it.
//
// Collisions: each particle's movement in a step is a segment tested against the colliders
// (triggers excepted); particles are points, their size does not count. A hit is recorded as a
// ParticleCollisionEvent and the particle either dies there (killOnCollision) or bounces off.
// After the step every active, enabled component of this object gets OnParticleCollision(other)
// once per object hit, in component order, and reads the events with GetCollisionEvents.
//
// Randomness: each system has its own generator, seeded from engine::Random::NewSeed() when the
// component is made (so `--seed` repeats runs), or from `randomSeed` at every Play when
// `useAutoRandomSeed` is off. For a fixed frame time the simulation is deterministic.
//
// Memory: the particle pools and the event buffer are sized by maxParticles; stepping and
// emitting allocate nothing.
#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/particles/ParticleCollisionEvent.h"
#include "platform/render/Bounds.h"

namespace engine {

class Collider;
class ParticleSystemManager;

enum class ParticleSystemShapeType { Cone, Sphere, Box };

// Which colliders a system's particles can hit.
enum class ParticleCollisionTargets {
  AllColliders,  // every enabled collider on an active object of the loaded scenes
  List,          // only those in CollisionModule::colliders
};

// `count` particles at `time` seconds into each cycle, repeated `cycles` times every
// `repeatInterval` seconds (within the cycle's duration).
struct ParticleBurst {
  float time = 0.0f;
  int count = 30;
  int cycles = 1;
  float repeatInterval = 0.01f;
};

class ParticleSystem : public Component {
 public:
  static constexpr float kGravity = -9.81f;  // along world y, scaled by gravityModifier

  struct MainModule {
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;    // otherwise emission ends after one cycle
    bool playOnAwake = true;
    float startLifetime = 5.0f;  // seconds
    float startSpeed = 5.0f;     // world units per second along the shape's direction
    float startSize = 1.0f;
    Color startColor = Color::White();
    float gravityModifier = 0.0f;
    int maxParticles = 1000;  // live particles; emission beyond it is dropped
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;  // off: every particle starts at the object along its forward axis
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;  // cone: degrees between the axis and the rim's direction, 0..90
    float radius = 1.0f;  // cone disc and sphere
    glm::vec3 boxSize{1.0f};
  };
  struct CollisionModule {
    bool enabled = false;
    bool killOnCollision = true;  // a particle dies where it hits, so it lands once
    float bounce = 1.0f;          // without kill: share of the speed into the surface kept
    float dampen = 0.0f;          // without kill: share of the speed lost at each hit
    bool sendCollisionMessages = true;
    ParticleCollisionTargets targets = ParticleCollisionTargets::AllColliders;
    std::vector<Ref<Collider>> colliders;  // with ParticleCollisionTargets::List
  };

  ParticleSystem();
  ~ParticleSystem() override;

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  CollisionModule collision;
  bool useAutoRandomSeed = true;
  uint32_t randomSeed = 0;

  // The colour new particles get; live ones keep theirs.
  Color startColor() const { return main.startColor; }
  void SetStartColor(Color color) { main.startColor = color; }

  // Starts emitting; a stopped system starts a new cycle. Playing already: no change.
  void Play();
  // Stops emitting; live particles keep flying (and colliding) until they die.
  void Stop();
  // Removes every live particle at once, without collision events.
  void Clear();
  // Emits `count` particles now, playing or not; they move from the next step.
  void Emit(int count);

  bool isPlaying() const { return playing_; }  // emitting (not stopped, cycle not over)
  int particleCount() const { return count_; }
  float time() const { return static_cast<float>(cycleTime_); }  // seconds into this cycle

  // The events of the last step with `other`, written into `out` (cleared first; its capacity
  // is kept, so a reused buffer stops allocating). Returns their number.
  int GetCollisionEvents(const GameObject* other, std::vector<ParticleCollisionEvent>& out) const;
  int collisionEventCount() const { return static_cast<int>(events_.size()); }  // last step
  std::span<const ParticleCollisionEvent> collisionEvents() const { return events_; }

  // Live particles, index-aligned, for renderers and tests.
  std::span<const glm::vec3> positions() const { return {positions_.data(), Live()}; }
  std::span<const glm::vec3> velocities() const { return {velocities_.data(), Live()}; }
  std::span<const Color> colors() const { return {colors_.data(), Live()}; }
  std::span<const float> sizes() const { return {sizes_.data(), Live()}; }
  std::span<const float> remainingLifetimes() const { return {lifetimes_.data(), Live()}; }
  Bounds particleBounds() const;  // around the live particles and their size

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticleSystemManager;

  // A collider worth testing this step, with its world box for a cheap first check.
  struct Candidate {
    const Collider* collider;
    glm::vec3 lo, hi;
  };
  // A pcg32 generator: small, fast, the same sequence on every platform.
  struct Generator {
    uint64_t state = 0;
    void Seed(uint64_t seed);
    uint32_t Next();
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  };
  struct Settings;  // this step's settings, made usable

  // The manager's per-frame calls: simulate (and emit) over dt, then deliver the callbacks.
  void Step(float dt, std::span<Collider* const> sceneColliders);
  void DeliverCollisionMessages();

  Settings Validate();
  void EnsurePool(int capacity);
  void GatherCandidates(std::span<Collider* const> sceneColliders);
  void EmitOverStep(float dt, const Settings& s);
  void Spawn(const Settings& s, float remaining);
  bool Advance(int index, float dt, const Settings& s);  // false when the particle died
  bool FindHit(glm::vec3 from, glm::vec3 to, ParticleCollisionEvent& event) const;
  void Remove(int index);
  void ApplyFixedSeed();
  void Warn(int setting, bool bad, const char* what, float value, const char* consequence);
  size_t Live() const { return static_cast<size_t>(count_); }

  std::weak_ptr<ParticleSystemManager> manager_;
  Generator rng_;
  bool playing_ = false;
  bool playOnAwakePending_ = false;  // decided at the first step, after the caller set fields
  bool fixedSeedApplied_ = false;
  double cycleTime_ = 0.0;
  double rateAccumulator_ = 0.0;
  glm::mat4 emitterMatrix_{1.0f};  // object to world, taken once per step for emission
  glm::mat3 emitterRotation_{1.0f};
  uint32_t warned_ = 0;  // one bit per setting already reported as unusable

  int count_ = 0;
  std::vector<glm::vec3> positions_, velocities_;
  std::vector<Color> colors_;
  std::vector<float> sizes_, lifetimes_;

  std::vector<ParticleCollisionEvent> events_;
  std::vector<GameObject*> hitObjects_;  // distinct others of this step, first hit first
  std::vector<Candidate> candidates_;
};

}  // namespace engine
