/*
 * Simulates an emitter's particles in parallel arrays whose first count_ slots are the live ones,
 * in no fixed order. Each running step turns the public settings into a checked Settings copy,
 * gathers the colliders, moves the particles already alive and then emits new ones, which move for
 * their share of the step. Hits met on the way are kept in events_ until the next step clears
 * them, so queries and DeliverCollisionMessages must come between two steps. Positions and
 * velocities are in world space, so living particles do not follow the emitter.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

namespace {

// Lower bound on the cycle length. EmitOverStep cuts a step at cycle ends, and a zero-length cycle
// would use up no time there.
constexpr float kShortestCycle = 0.05f;
// A bouncing particle restarts just off the surface, so its next segment begins outside.
constexpr float kSurfaceOffset = 1e-4f;
// Collider boxes are widened a little so a segment grazing a face is still tested exactly.
constexpr float kBoxMargin = 1e-3f;

// Each value is a bit position in the 32-bit warned_, so the list can't grow past 32 entries.
enum SettingBit : int {
  kMaxParticles,
  kDuration,
  kRate,
  kLifetime,
  kSpeed,
  kSize,
  kGravity,
  kAngle,
  kRadius,
  kBoxSize,
  kBurst,
  kBounce,
};

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The repeat interval matters only with more than one cycle; EmitOverStep divides by it, so zero
// is refused. A count of zero is accepted and emits nothing.
bool BurstUsable(const ParticleBurst& b) {
  return std::isfinite(b.time) && b.time >= 0.0f && b.count >= 0 && b.cycles >= 1 &&
         (b.cycles == 1 || (std::isfinite(b.repeatInterval) && b.repeatInterval > 0.0f));
}

}  // namespace

// The settings after checking, with unusable values replaced. Spawn and Advance rely on that and
// don't test them again, so a new setting needs its check in Validate.
struct ParticleSystem::Settings {
  double duration = 5.0;
  bool looping = true;
  float lifetime = 5.0f;
  float speed = 5.0f;
  float size = 1.0f;
  Color color;
  float gravity = 0.0f;  // world y acceleration
  int capacity = 0;
  bool emit = true;
  double rate = 0.0;
  bool shaped = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float angle = 0.0f;  // radians
  float radius = 0.0f;
  glm::vec3 boxSize{1.0f};
  bool collide = false;
  bool kill = true;
  float bounce = 1.0f;
  float keep = 1.0f;  // 1 - dampen
};

// ------------------------------------------------------------------ generator (pcg32)

void ParticleSystem::Generator::Seed(uint64_t seed) {
  // From state 0 the first Next leaves just the additive constant; the seed is added to that, and
  // the second Next mixes it in before a value is drawn. The same seed therefore repeats the same
  // sequence.
  state = 0;
  Next();
  state += seed;
  Next();
}

uint32_t ParticleSystem::Generator::Next() {
  const uint64_t old = state;
  state = old * 6364136223846793005ULL + 1442695040888963407ULL;
  // The output is made from the state before the update: its top five bits choose how far the
  // 32-bit word is rotated.
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // When rot is 0 the mask turns the left shift into 0 as well; a shift by 32 would be undefined.
  return (shifted >> rot) | (shifted << ((0u - rot) & 31u));
}

// ------------------------------------------------------------------ lifecycle and control

ParticleSystem::ParticleSystem() {
  rng_.Seed(Random::NewSeed());
}

ParticleSystem::~ParticleSystem() {
  ParticleSystemManager::Unregister(*this);
}

void ParticleSystem::OnEnable() {
  ParticleSystemManager::Register(*this);
  // Decided at the first step: a component added at run time is enabled inside AddComponent,
  // before its caller had a chance to turn playOnAwake off.
  playOnAwakePending_ = true;
}

void ParticleSystem::OnDisable() {
  ParticleSystemManager::Unregister(*this);
  // A hidden emitter shows nothing and lands nothing; enabling it again starts afresh.
  playing_ = false;
  playOnAwakePending_ = false;
  count_ = 0;
  events_.clear();
}

// Calling this while playing changes nothing: the cycle doesn't restart and the generator isn't
// reseeded. After a Stop it begins a new cycle at time 0, and a fixed seed is applied again so
// that each run draws the same numbers.
void ParticleSystem::Play() {
  playOnAwakePending_ = false;
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0.0;
  rateAccumulator_ = 0.0;
  if (!useAutoRandomSeed) ApplyFixedSeed();
}

// Ends emission only; Step goes on moving the particles already alive. Dropping the pending flag
// keeps a Stop made before the first step from being undone by playOnAwake.
void ParticleSystem::Stop() {
  playOnAwakePending_ = false;
  playing_ = false;
}

void ParticleSystem::Clear() {
  count_ = 0;
}

// Works whether or not the system is playing, and ignores emission.enabled. The request is cut to
// the free room: with capacity 10 and 8 alive, Emit(5) adds 2. The new particles stay where they
// are born until the next step.
void ParticleSystem::Emit(int count) {
  if (count < 0) {
    Log::Warning("ParticleSystem on \"", name(), "\": Emit(", count,
                 ") asks for a negative number of particles; nothing is emitted");
    return;
  }
  const Settings s = Validate();
  EnsurePool(s.capacity);
  // Spawn reads the emitter's pose from these members, so they must be refreshed before the loop.
  emitterMatrix_ = transform()->localToWorldMatrix();
  emitterRotation_ = glm::mat3_cast(transform()->rotation());
  for (int i = 0; i < count && count_ < s.capacity; ++i) Spawn(s, 0.0f);
}

// The flag tells Spawn that seeding has been done, which matters when Emit is used without Play.
// Play reseeds on each start whatever the flag says.
void ParticleSystem::ApplyFixedSeed() {
  rng_.Seed(randomSeed);
  fixedSeedApplied_ = true;
}

int ParticleSystem::GetCollisionEvents(const GameObject* other,
                                       std::vector<ParticleCollisionEvent>& out) const {
  // Cleared before the null test, so the caller never keeps results of an earlier query.
  out.clear();
  if (!other) return 0;
  for (const ParticleCollisionEvent& e : events_)
    if (e.otherObject == other) out.push_back(e);
  return static_cast<int>(out.size());
}

Bounds ParticleSystem::particleBounds() const {
  // With no particles the box has zero size and sits at the emitter; positions_[0] may not even
  // exist then.
  if (count_ == 0) return Bounds(transform()->position(), glm::vec3(0.0f));
  glm::vec3 lo = positions_[0] - sizes_[0] * 0.5f, hi = positions_[0] + sizes_[0] * 0.5f;
  for (int i = 1; i < count_; ++i) {
    const glm::vec3 half(sizes_[i] * 0.5f);
    lo = glm::min(lo, positions_[i] - half);
    hi = glm::max(hi, positions_[i] + half);
  }
  return Bounds::FromMinMax(lo, hi);
}

// ------------------------------------------------------------------ settings

void ParticleSystem::Warn(int setting, bool bad, const char* what, float value,
                          const char* consequence) {
  // Validate runs on every step, so the bit limits a lasting bad value to one log line. Callers
  // must also report good values, since that is what re-arms the warning.
  const uint32_t bit = 1u << setting;
  if (!bad) {
    warned_ &= ~bit;  // a later slip is reported again
    return;
  }
  if (warned_ & bit) return;
  warned_ |= bit;
  Log::Warning("ParticleSystem on \"", name(), "\": ", what, " ", value, " ", consequence);
}

// The tests have the form !(x >= limit) because comparisons with NaN are false, which makes NaN
// count as bad. A duration of 0.02 becomes 0.05, for example.
ParticleSystem::Settings ParticleSystem::Validate() {
  Settings s;
  Warn(kMaxParticles, main.maxParticles < 0, "maxParticles", static_cast<float>(main.maxParticles),
       "is negative; no particles are kept");
  s.capacity = std::max(main.maxParticles, 0);

  const bool badDuration = !(std::isfinite(main.duration) && main.duration >= kShortestCycle);
  Warn(kDuration, badDuration, "duration", main.duration,
       "is shorter than the shortest cycle; 0.05 s is used");
  s.duration = badDuration ? kShortestCycle : main.duration;
  s.looping = main.looping;

  const bool badRate = !(std::isfinite(emission.rateOverTime) && emission.rateOverTime >= 0.0f);
  Warn(kRate, badRate, "rateOverTime", emission.rateOverTime,
       "is not a usable rate; nothing is emitted over time");
  s.rate = badRate ? 0.0 : emission.rateOverTime;
  s.emit = emission.enabled;

  const bool badLifetime = !(std::isfinite(main.startLifetime) && main.startLifetime >= 0.0f);
  Warn(kLifetime, badLifetime, "startLifetime", main.startLifetime,
       "is not a usable number of seconds; no particles are born");
  // Zero is the signal on which Spawn creates nothing.
  s.lifetime = badLifetime ? 0.0f : main.startLifetime;

  const bool badSpeed = !std::isfinite(main.startSpeed);
  Warn(kSpeed, badSpeed, "startSpeed", main.startSpeed, "is not a number; 0 is used");
  s.speed = badSpeed ? 0.0f : main.startSpeed;

  const bool badSize = !(std::isfinite(main.startSize) && main.startSize >= 0.0f);
  Warn(kSize, badSize, "startSize", main.startSize, "is not a usable size; 0 is used");
  s.size = badSize ? 0.0f : main.startSize;
  s.color = main.startColor;

  const bool badGravity = !std::isfinite(main.gravityModifier);
  // Qualified: inside the class, plain kGravity is the -9.81 constant, a shift by -9 bits.
  Warn(SettingBit::kGravity, badGravity, "gravityModifier", main.gravityModifier,
       "is not a number; 0 is used");
  s.gravity = badGravity ? 0.0f : kGravity * main.gravityModifier;

  s.shaped = shape.enabled;
  s.shapeType = shape.shapeType;
  const bool badAngle = !(shape.angle >= 0.0f && shape.angle <= 90.0f);  // NaN included
  Warn(kAngle, badAngle, "shape angle", shape.angle, "is outside 0..90 degrees; it is clamped");
  // An angle of 120 is clamped to 90, while NaN or infinity gives 0 because clamp can't make NaN
  // usable.
  s.angle = glm::radians(std::isfinite(shape.angle) ? std::clamp(shape.angle, 0.0f, 90.0f) : 0.0f);
  const bool badRadius = !(std::isfinite(shape.radius) && shape.radius >= 0.0f);
  Warn(kRadius, badRadius, "shape radius", shape.radius, "is not a usable radius; 0 is used");
  s.radius = badRadius ? 0.0f : shape.radius;
  const bool badBox = !Finite(shape.boxSize);
  float badSide = 0.0f;
  for (int axis = 0; axis < 3; ++axis)
    if (!std::isfinite(shape.boxSize[axis])) badSide = shape.boxSize[axis];
  Warn(kBoxSize, badBox, "shape box size has a side of", badSide,
       "; particles start at the box's centre");
  // A negative side describes the same box, as Spawn spreads points evenly around the centre.
  s.boxSize = badBox ? glm::vec3(0.0f) : glm::abs(shape.boxSize);

  // Finds the first bad burst for the log only. EmitOverStep tests each burst itself, so the good
  // ones still fire.
  int badBurst = -1;
  for (size_t i = 0; i < emission.bursts.size() && badBurst < 0; ++i)
    if (!BurstUsable(emission.bursts[i])) badBurst = static_cast<int>(i);
  Warn(kBurst, badBurst >= 0, "burst", static_cast<float>(badBurst),
       "has a negative time or count, fewer than 1 cycle or no repeat interval; it is skipped");

  s.collide = collision.enabled;
  s.kill = collision.killOnCollision;
  const bool badBounce = !(std::isfinite(collision.bounce) && std::isfinite(collision.dampen));
  Warn(kBounce, badBounce, "collision bounce", collision.bounce,
       "(or dampen) is not a number; bounce 1 and dampen 0 are used");
  // There is no upper limit: a bounce above 1 sends the particle off faster than it came in.
  s.bounce = badBounce ? 1.0f : std::max(collision.bounce, 0.0f);
  s.keep = badBounce ? 1.0f : 1.0f - std::clamp(collision.dampen, 0.0f, 1.0f);
  return s;
}

// Keeps the arrays exactly as long as the capacity. Shrinking cuts off the particles in the last
// slots, and count_ must follow. The resize can move the storage, so no reference into the arrays
// may be held across this call.
void ParticleSystem::EnsurePool(int capacity) {
  const auto n = static_cast<size_t>(capacity);
  if (positions_.size() == n) return;
  positions_.resize(n);
  velocities_.resize(n);
  colors_.resize(n);
  sizes_.resize(n);
  lifetimes_.resize(n);
  count_ = std::min(count_, capacity);
  // A step records at most one event per particle moved, plus those born in it.
  events_.reserve(2 * n);
}

// ------------------------------------------------------------------ the step

void ParticleSystem::Step(float dt, std::span<Collider* const> sceneColliders) {
  // Cleared even when dt is 0, so a frozen step doesn't leave old hits to be delivered again.
  events_.clear();
  if (playOnAwakePending_) {
    playOnAwakePending_ = false;
    if (main.playOnAwake) Play();
  }
  if (!(dt > 0.0f)) return;  // a time scale of 0 freezes everything
  const Settings s = Validate();
  EnsurePool(s.capacity);
  if (s.collide)
    GatherCandidates(sceneColliders);
  else
    candidates_.clear();

  // Runs before emission; otherwise newborn particles, which Spawn has already moved, would move
  // twice.
  for (int i = 0; i < count_;)
    if (Advance(i, dt, s)) ++i;  // a removed particle's slot now holds an unmoved one
  if (playing_) EmitOverStep(dt, s);
}

// Takes each collider's box once per step for FindHit's quick rejection. Triggers and colliders
// that are dead or inactive are left out.
void ParticleSystem::GatherCandidates(std::span<Collider* const> sceneColliders) {
  candidates_.clear();
  auto consider = [this](const Collider* c) {
    if (!c || !c->IsAlive() || c->isTrigger || !c->isActiveAndEnabled()) return;
    const Bounds b = c->bounds();
    candidates_.push_back({c, b.min() - kBoxMargin, b.max() + kBoxMargin});
  };
  if (collision.targets == ParticleCollisionTargets::List) {
    for (const Ref<Collider>& c : collision.colliders) consider(c.Get());
  } else {
    for (const Collider* c : sceneColliders) consider(c);
  }
}

// Splits the step at cycle ends. With duration 5, cycle time 4.98 and dt 0.05, it handles 0.02 s,
// wraps to 0, then handles 0.03 s. Births are timed from the step's start through offset.
void ParticleSystem::EmitOverStep(float dt, const Settings& s) {
  emitterMatrix_ = transform()->localToWorldMatrix();
  emitterRotation_ = glm::mat3_cast(transform()->rotation());
  // Particles born during the step move for the rest of it, so a stream stays evenly spaced
  // whatever the frame rate.
  auto born = [&](double at) { Spawn(s, std::clamp(static_cast<float>(dt - at), 0.0f, dt)); };

  double t = cycleTime_;  // in the cycle
  double offset = 0.0;    // from the step's start to t
  double left = dt;
  for (int guard = 0; left > 0.0 && guard < 100000; ++guard) {
    const double end = std::min(t + left, s.duration);
    const double span = end - t;
    if (s.emit) {
      for (const ParticleBurst& b : emission.bursts) {
        if (!BurstUsable(b)) continue;
        // A single burst may carry an unusable interval; 1.0 just keeps the division valid.
        const double interval = b.cycles > 1 ? b.repeatInterval : 1.0;
        // Index of the first repeat not before t. With time 1, interval 0.5 and t 1.7, the
        // quotient 1.4 rounds up to 2, giving a burst at 2.0.
        const double first = std::max(0.0, std::ceil((t - b.time) / interval));
        for (double k = first; k < b.cycles; ++k) {
          const double at = b.time + k * interval;
          // The span excludes its end, so a burst exactly there waits for the next span instead of
          // firing twice. One timed at or past the duration doesn't fire.
          if (at >= end) break;
          if (at < t) continue;
          for (int j = 0; j < b.count && count_ < s.capacity; ++j) born(offset + (at - t));
        }
      }
      if (s.rate > 0.0) {
        // The accumulator carries the fraction of a particle still owed. At rate 10 over 0.25 s
        // from 0, it reaches 2.5: births at 0.1 and 0.2 s, 0.5 kept. The next span then has its
        // first birth at 0.05 s, continuing the even spacing. Births that find the pool full are
        // lost, not postponed.
        const double before = rateAccumulator_;
        rateAccumulator_ += s.rate * span;
        const double births = std::floor(rateAccumulator_);
        rateAccumulator_ -= births;
        for (double k = 1.0; k <= births && count_ < s.capacity; ++k)
          born(offset + (k - before) / s.rate);
      }
    }
    offset += span;
    left -= span;
    t = end;
    if (t >= s.duration) {
      if (!s.looping) {
        playing_ = false;
        break;
      }
      t = 0.0;
    }
  }
  cycleTime_ = t;
}

// Places one particle and moves it for `remaining` seconds, the part of the step left after its
// birth. Does nothing when the pool is full or the lifetime is 0.
void ParticleSystem::Spawn(const Settings& s, float remaining) {
  if (count_ >= s.capacity || !(s.lifetime > 0.0f)) return;
  if (!useAutoRandomSeed && !fixedSeedApplied_) ApplyFixedSeed();

  glm::vec3 local(0.0f), dir(0.0f, 0.0f, 1.0f);
  if (s.shaped) {
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    // Three numbers are drawn whatever the shape, so each shaped particle uses up the same amount
    // of the random sequence.
    const float u1 = rng_.Value(), u2 = rng_.Value(), u3 = rng_.Value();
    switch (s.shapeType) {
      case ParticleSystemShapeType::Cone: {
        const float phi = kTau * u1;
        float tilt;
        if (s.radius > 0.0f) {
          // Uniform over the disc; the direction leans out with the distance from the axis.
          const float rho = s.radius * std::sqrt(u2);
          local = {rho * std::cos(phi), rho * std::sin(phi), 0.0f};
          tilt = s.angle * (rho / s.radius);
        } else {
          tilt = std::acos(1.0f - u2 * (1.0f - std::cos(s.angle)));  // uniform over the cap
        }
        dir = {std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)};
        break;
      }
      case ParticleSystemShapeType::Sphere: {
        // A uniform z with a uniform phi covers the sphere evenly. The max below guards the root
        // against rounding under zero.
        const float z = 2.0f * u1 - 1.0f;
        const float phi = kTau * u2;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {ring * std::cos(phi), ring * std::sin(phi), z};
        // Volume grows with the cube of the radius, hence the cube root: u3 of 0.125 lands at half
        // the radius.
        local = dir * (s.radius * std::cbrt(u3));
        break;
      }
      case ParticleSystemShapeType::Box:
        local = (glm::vec3(u1, u2, u3) - 0.5f) * s.boxSize;
        break;
    }
  }

  const int i = count_++;
  // The position takes the full matrix, scale included; the velocity takes the rotation alone, so
  // scaling the emitter doesn't change the speed.
  positions_[i] = glm::vec3(emitterMatrix_ * glm::vec4(local, 1.0f));
  velocities_[i] = emitterRotation_ * dir * s.speed;
  colors_[i] = s.color;
  sizes_[i] = s.size;
  lifetimes_[i] = s.lifetime;
  // This may remove the particle at once. It holds the last slot, so no other particle changes
  // place.
  if (remaining > 0.0f) Advance(i, remaining, s);
}

// Moves one particle along a straight segment and returns false if it was removed. Slot i may then
// hold another particle, so the references below must not be used after Remove.
bool ParticleSystem::Advance(int i, float dt, const Settings& s) {
  float& life = lifetimes_[i];
  glm::vec3& p = positions_[i];
  glm::vec3& v = velocities_[i];
  const float move = std::min(dt, life);  // a particle dying mid-step still covers its last bit
  life -= dt;
  // Velocity changes before position, so this step's move already includes its gravity.
  v.y += s.gravity * move;
  const glm::vec3 to = p + v * move;
  if (!Finite(to) || !Finite(v)) {  // wild transforms or speeds: drop it rather than spread NaN
    Remove(i);
    return false;
  }
  if (s.collide && !candidates_.empty()) {
    ParticleCollisionEvent hit;
    if (FindHit(p, to, hit)) {
      // Stored before the bounce alters it, so the event reports the arrival velocity.
      hit.velocity = v;
      events_.push_back(hit);
      if (s.kill) {
        Remove(i);
        return false;
      }
      // Bounce: reflect the part of the velocity going into the surface, lose `dampen`.
      const float into = glm::dot(v, hit.normal);
      // With v (3, -4, 0), normal (0, 1, 0) and bounce 0.5, `into` is -4 and v becomes (3, 2, 0).
      // Bounce 0 leaves only the sliding part. A particle already moving away keeps its direction.
      if (into < 0.0f) v -= (1.0f + s.bounce) * into * hit.normal;
      v *= s.keep;
      // The rest of the move is dropped after a hit, so a particle records at most one event per
      // call.
      p = hit.intersection + hit.normal * kSurfaceOffset;
      if (life <= 0.0f) {
        Remove(i);
        return false;
      }
      return true;
    }
  }
  p = to;
  if (life <= 0.0f) {
    Remove(i);
    return false;
  }
  return true;
}

// Finds the nearest hit along the segment, testing exactly only those colliders whose widened box
// meets the segment's box. On equal distances the earlier candidate wins.
bool ParticleSystem::FindHit(glm::vec3 from, glm::vec3 to, ParticleCollisionEvent& event) const {
  const glm::vec3 delta = to - from;
  const float length = glm::length(delta);
  // A particle that didn't move gives the ray no direction.
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  const glm::vec3 lo = glm::min(from, to), hi = glm::max(from, to);
  const Ray ray(from, delta);
  RaycastHit best, candidate;
  bool found = false;
  for (const Candidate& c : candidates_) {
    if (hi.x < c.lo.x || lo.x > c.hi.x || hi.y < c.lo.y || lo.y > c.hi.y || hi.z < c.lo.z ||
        lo.z > c.hi.z)
      continue;
    // Each hit shortens the search, so later colliders only need to be tested up to the best
    // distance so far.
    const float limit = found ? best.distance : length;
    if (c.collider->Raycast(ray, candidate, limit) &&
        (!found || candidate.distance < best.distance)) {
      best = candidate;
      found = true;
    }
  }
  if (!found || !best.collider) return false;
  event.intersection = best.point;
  event.normal = best.normal;
  event.colliderComponent = best.collider;
  event.otherObject = best.collider->gameObject();
  return true;
}

// Fills the gap with the last live particle, which is quick but changes the order. A new
// per-particle array must be copied here and resized in EnsurePool.
void ParticleSystem::Remove(int i) {
  const int last = --count_;
  if (i == last) return;
  positions_[i] = positions_[last];
  velocities_[i] = velocities_[last];
  colors_[i] = colors_[last];
  sizes_[i] = sizes_[last];
  lifetimes_[i] = lifetimes_[last];
}

// Sends one message per object hit, however many particles hit it, to the components on the
// emitter's own object. Callbacks can get the details from GetCollisionEvents.
void ParticleSystem::DeliverCollisionMessages() {
  if (events_.empty() || !collision.sendCollisionMessages) return;
  // The objects are collected before any callback runs, because a callback that disables the
  // emitter empties events_ through OnDisable.
  hitObjects_.clear();
  for (const ParticleCollisionEvent& e : events_)
    if (e.otherObject &&
        std::find(hitObjects_.begin(), hitObjects_.end(), e.otherObject) == hitObjects_.end())
      hitObjects_.push_back(e.otherObject);

  GameObject* self = gameObject();
  for (GameObject* other : hitObjects_) {
    // Objects destroyed during the frame keep their memory until its end, so these checks are
    // safe; a callback that switched this emitter off ends the delivery.
    if (!IsAlive() || !self->IsAlive() || !isActiveAndEnabled()) return;
    // By index: a callback may add components to this object.
    for (size_t j = 0; j < self->components().size() && other->IsAlive(); ++j) {
      // Tested again before each component, since the previous callback may have destroyed or
      // disabled this emitter.
      if (!IsAlive() || !isActiveAndEnabled()) return;
      Component* c = self->components()[j].get();
      if (c && c->IsAlive() && c->isActiveAndEnabled()) c->OnParticleCollision(other);
    }
  }
}

}  // namespace engine
