#include "content/scene/SurfaceEffects.h"

#include "platform/ui/ProceduralSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <iterator>
#include <memory>
#include <string>

#include "content/meshes/Primitives.h"
#include "content/scene/ContentComponents.h"
#include "content/scene/SceneParts.h"
#include "game/core/LevelManager.h"
#include "game/mixing/CollisionScript.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/mixing/Overflow.h"
#include "game/mixing/Ripple.h"
#include "game/mixing/RotatingObject.h"
#include "game/mixing/WaterController.h"
#include "game/mixing/Wobble.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animation.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using TintoryGame::Managers::LevelManager;

namespace {

constexpr float kRippleSeconds = 0.8f;
constexpr float kCirclePopSeconds = 0.3f;
constexpr glm::vec3 kFlat{90.0f, 0.0f, 0.0f};  // a sprite's x-y plane laid on the surface

// A soft ring, for ripples.
const engine::Sprite* RingSprite(engine::AssetStore& assets) {
  return engine::ui::ProceduralSprites::Ring(assets, "ripple_ring", 64, 6.0f, 4.0f);
}

std::shared_ptr<const engine::AnimationClip> ScaleClip(const char* name, float length, float from,
                                                       float to) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  engine::TransformTrack track;
  track.localScale.keys = {{0.0f, glm::vec3(from)}, {length, glm::vec3(to)}};
  clip->tracks.push_back(std::move(track));
  return clip;
}

const engine::Template* RippleTemplate(engine::AssetStore& assets) {
  if (const auto* t = assets.Find<engine::Template>("Ripple")) return t;
  const engine::Sprite* ring = RingSprite(assets);
  auto clip = ScaleClip("RippleSpread", kRippleSeconds, 0.1f, 0.45f);
  auto t = std::make_unique<engine::Template>();
  t->name = "Ripple";
  t->build = [ring, clip](GameObject& root) {
    root.transform()->SetEulerAngles(kFlat);
    root.transform()->SetLocalScale(glm::vec3(0.1f));
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = ring;
    sprite->color = Color(1, 1, 1, 0.75f);
    sprite->sortingOrder = 1;
    root.AddComponent<engine::Animation>()->AddClip(clip);
    root.AddComponent<TintoryGame::Ripple>();
  };
  return assets.Add(std::move(t));
}

// A short spray over the brim; Overflow colours it like the liquid.
const engine::Template* OverflowParticlesTemplate(engine::AssetStore& assets) {
  if (const auto* t = assets.Find<engine::Template>("OverflowParticles")) return t;
  auto material = std::make_shared<engine::Material>("Particle", "overflow_spill");
  material->SetColor(Color::White());
  auto t = std::make_unique<engine::Template>();
  t->name = "OverflowParticles";
  t->build = [material](GameObject& root) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.looping = false;
    ps->main.duration = 0.4f;
    ps->main.startLifetime = 1.0f;
    ps->main.startSpeed = 1.2f;
    ps->main.startSize = 0.06f;
    ps->main.gravityModifier = 0.8f;
    ps->main.maxParticles = 60;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts.push_back({0.0f, 40, 1, 0.01f});
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.25f;
    root.AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(material);
    root.AddComponent<AutoDestroy>()->lifetime = 1.6f;
  };
  return assets.Add(std::move(t));
}

// `base` with `extra` run on every copy after it; made once per world under `name`.
const engine::Template* Extended(engine::AssetStore& assets, const std::string& name,
                                 const engine::Template* base,
                                 std::function<void(GameObject&)> extra) {
  if (const auto* t = assets.Find<engine::Template>(name)) return t;
  auto t = std::make_unique<engine::Template>();
  t->name = name;
  t->ui = base->ui;
  t->build = [base, extra = std::move(extra)](GameObject& root) {
    base->build(root);
    extra(root);
  };
  return assets.Add(std::move(t));
}

void AddStreamRipples(TintoryGame::Flow* flow, const engine::Template* ripple) {
  if (flow) flow->gameObject()->AddComponent<StreamRipples>()->ripplePrefab = ripple;
}

// Rings where the streams land: the liquid's surface gets a thin disc drawn by the ring shader
// and the CollisionScript that drives it; every stream lets fall the drops that start them.
void AddImpactRings(LevelManager& lm) {
  GameObject* surface = GameObject::Find("LiquidSurface");
  if (!surface || !lm.liquid) return;
  static const auto disc = Meshes::Cylinder("impact_rings", 0.9f, 0.012f, 48);
  auto material = std::make_shared<engine::Material>("ImpactRings", "impact_rings");
  material->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
  surface->AddComponent<engine::MeshFilter>()->SetSharedMesh(disc);
  surface->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  auto* rings = surface->AddComponent<TintoryGame::CollisionScript>();
  rings->magnitudeDivider = 0.03f;  // a drop from the pipes lands at about 7 units a second
  rings->speedWaveSpread = 0.005f;  // out to the rim of a full glass as the ring fades
  // The disc holds the ring slots (and gives the offsets their scale); a child just over the
  // liquid's top draws the live rings.
  GameObject* drawn = AddChild(*surface, "ImpactRings", {0.0f, 0.03f, 0.0f});
  drawn->AddComponent<engine::MeshFilter>();
  auto* drawnRenderer = drawn->AddComponent<engine::MeshRenderer>();
  drawnRenderer->SetSharedMaterial(
      std::make_shared<engine::Material>("ImpactRings", "impact_rings_drawn"));
  drawnRenderer->SetEnabled(false);
  auto* look = surface->AddComponent<ImpactRingsLook>();
  look->liquid = lm.liquid->gameObject();
  look->drawn = drawnRenderer;
  for (TintoryGame::Flow* flow : {lm.leftFlow, lm.rightFlow, lm.centerFlow, lm.startFlow})
    if (flow) flow->gameObject()->AddComponent<RingDrops>();
}

// The swell layer's width: past the widest liquid (1.75) so the round top is always covered.
constexpr float kSwellSpread = 1.9f;
// The swell shader's steepening of its slopes for the light.
constexpr float kSwellTilt = 20.0f;
// Where a wave source waits while its stream does not pour: too far to raise a visible wave.
constexpr glm::vec3 kSourceAway{1000.0f, 0.0f, 1000.0f};

// A slow swell around where the streams land: a WaterController grid just over the liquid's
// top, drawn as light by its own shader, with a wave source for every stream.
void AddLiquidSwell(LevelManager& lm) {
  GameObject* surface = GameObject::Find("LiquidSurface");
  if (!surface || !lm.liquid) return;
  // The grid runs from -1/2 to one step short of +1/2; shift it so it is centred.
  const float shift = kSwellSpread * 0.5f / 20.0f;
  GameObject* layer = AddChild(*surface, "LiquidSwell", {shift, 0.05f, shift});
  layer->transform()->SetLocalScale({kSwellSpread, 0.001f, kSwellSpread});
  auto* swell = layer->AddComponent<LiquidSwell>();
  swell->liquid = lm.liquid->gameObject();
  // The sources must stand before the controller wakes: it looks for them once.
  for (const char* name :
       {"WaveSourceLeft", "WaveSourceRight", "WaveSourceCenter", "WaveSourceStart"}) {
    GameObject* source = AddChild(*surface, name, {0.0f, 0.0f, 0.0f});
    source->transform()->SetPosition(kSourceAway);
    source->SetTag("wavesource");
    swell->sources.emplace_back(source);
  }
  auto material = std::make_shared<engine::Material>("LiquidSwell", "liquid_swell");
  layer->AddComponent<engine::MeshFilter>();
  auto* renderer = layer->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  renderer->SetEnabled(false);
  layer->AddComponent<TintoryGame::WaterController>();
}

}  // namespace

void LiquidSwell::LateUpdate() {
  LevelManager* lm = LevelManager::Instance();
  TintoryGame::Flow* flows[] = {nullptr, nullptr, nullptr, nullptr};
  if (lm) {
    flows[0] = lm->leftFlow;
    flows[1] = lm->rightFlow;
    flows[2] = lm->centerFlow;
    flows[3] = lm->startFlow;
  }
  bool anyPouring = false;
  bool pouring[std::size(flows)] = {};
  for (size_t i = 0; i < std::size(flows); ++i) {
    TintoryGame::Flow* flow = flows[i];
    auto* ps = flow ? flow->GetComponent<engine::ParticleSystem>() : nullptr;
    pouring[i] = ps && flow->gameObject()->activeInHierarchy() && ps->isPlaying();
    anyPouring = anyPouring || pouring[i];
  }
  const float target = anyPouring ? pourHeight : restHeight;
  const float step = pourHeight / std::max(settleSeconds, 1e-3f) * engine::Time::deltaTime();
  height_ = height_ < target ? std::min(target, height_ + step) : std::max(target, height_ - step);
  const bool settled = !anyPouring && height_ <= restHeight + 1e-4f;

  for (size_t i = 0; i < sources.size() && i < std::size(flows); ++i) {
    GameObject* source = sources[i].Get();
    if (!source) continue;
    if (pouring[i]) {
      // The controller measures from a source in its grid's own units, so the source stands
      // where the stream lands as the grid sees it.
      const glm::vec3 at = transform()->InverseTransformPoint(flows[i]->transform()->position());
      source->transform()->SetPosition({at.x, 0.0f, at.z});
    } else if (settled) {
      source->transform()->SetPosition(kSourceAway);
    }  // else it keeps ringing where it was while the swell dies down
  }

  glm::vec3 s = transform()->localScale();
  s.y = std::max(height_, 0.001f);  // never flat: the normals need a little height
  transform()->SetLocalScale(s);
  glm::vec3 p = transform()->localPosition();
  p.y = lift;
  transform()->SetLocalPosition(p);

  // Nothing to show and nothing coming: the grid need not be rewritten every frame.
  if (auto* water = GetComponent<TintoryGame::WaterController>())
    water->SetEnabled(!settled || height_ > 1e-3f);

  auto* r = GetComponent<engine::MeshRenderer>();
  engine::Material* m = r ? r->material() : nullptr;
  if (!m) return;
  const float strength = pourHeight > 0.0f ? height_ / pourHeight : 0.0f;
  m->SetFloat("_Strength", strength);
  m->SetFloat("_Tilt", kSwellTilt);
  if (GameObject* l = liquid.Get()) {
    const glm::vec3 c = l->transform()->position();
    m->SetFloat("_CenterX", c.x);
    m->SetFloat("_CenterZ", c.z);
    m->SetFloat("_Radius", liquidRadius * l->transform()->lossyScale().x);
    if (auto* lr = l->GetComponent<engine::MeshRenderer>())
      if (const engine::Material* lmat = lr->material()) m->SetColor(lmat->color());
  }
  r->SetEnabled(height_ > 1e-3f);
}

void StreamRipples::OnParticleCollision(GameObject* other) {
  if (!ripplePrefab || !other->CompareTag("LiquidSurface")) return;
  const double now = engine::Time::time();
  if (now < nextRipple_) return;
  LevelManager* lm = LevelManager::Instance();
  TintoryGame::Liquid* liquid = lm ? lm->liquid : nullptr;
  auto* emitter = GetComponent<engine::ParticleSystem>();
  if (!liquid || !emitter || !liquid->ParticlesCount()) return;  // nothing to ring yet
  if (emitter->GetCollisionEvents(other, events_) == 0) return;

  engine::Transform* l = liquid->transform();
  const glm::vec3 centre = l->position();
  const float radius = liquidRadius * l->lossyScale().x;
  for (const engine::ParticleCollisionEvent& e : events_) {
    const glm::vec3 p = e.intersection;
    if (std::hypot(p.x - centre.x, p.z - centre.z) > radius) continue;
    // On the surface object, which follows the liquid's top as it rises.
    engine::Transform* surface = other->transform();
    GameObject* ripple =
        engine::Instantiate(*ripplePrefab, {p.x, surface->position().y + lift, p.z},
                            engine::QuaternionEuler(kFlat), surface);
    if (!ripple) return;
    if (auto* r = ripple->GetComponent<TintoryGame::Ripple>()) r->SetLiquid(liquid);
    nextRipple_ = now + interval;
    return;
  }
}

namespace {

// A stand-in drop: gone at its first contact, or after a while if it meets nothing.
class RingDrop : public engine::Component {
 protected:
  void Start() override { engine::Destroy(gameObject(), 3.0f); }
  void OnCollisionEnter(const engine::Collision&) override { engine::Destroy(gameObject()); }
};

}  // namespace

void RingDrops::Update() {
  auto* ps = GetComponent<engine::ParticleSystem>();
  if (!ps || !ps->isPlaying()) return;
  const double now = engine::Time::time();
  if (now < nextDrop_) return;
  nextDrop_ = now + interval;
  GameObject* drop = GameObject::Create("RingDrop");
  drop->transform()->SetPosition(transform()->position());
  auto* body = drop->AddComponent<engine::Rigidbody>();
  body->velocity = transform()->forward() * ps->main.startSpeed;
  body->radius = radius;
  drop->AddComponent<RingDrop>();
}

float RingBandInner(const DrawnRing& ring) {
  return std::max(0.0f, ring.radius - 4.6f * ring.width);
}
float RingBandOuter(const DrawnRing& ring) {
  return ring.radius + 2.6f * ring.width;
}

void BuildRingBands(const std::vector<DrawnRing>& rings, glm::vec3 origin, engine::Mesh& mesh) {
  constexpr int kAround = 40;
  static const std::array<glm::vec2, kAround> around = [] {
    std::array<glm::vec2, kAround> out;
    for (int i = 0; i < kAround; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kAround;
      out[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return out;
  }();
  std::vector<glm::vec3> positions, params;
  std::vector<glm::vec2> uv;
  std::vector<glm::uvec3> triangles;
  for (const DrawnRing& ring : rings) {
    // The band's straight edges run inside the circle they approximate: push the outer edge
    // out so its chords still clear the crest's reach.
    const float inner = RingBandInner(ring);
    const float outer = RingBandOuter(ring) / std::cos(3.14159265f / kAround);
    const auto first = static_cast<unsigned>(positions.size());
    for (int i = 0; i < kAround; ++i) {
      const glm::vec2 dir = around[static_cast<size_t>(i)];
      for (const float r : {inner, outer}) {
        const glm::vec2 off = dir * r;
        positions.emplace_back(ring.centre.x + off.x - origin.x, 0.0f,
                               ring.centre.y + off.y - origin.z);
        uv.push_back(off);
        params.emplace_back(ring.radius, ring.strength, ring.width);
      }
      const unsigned in0 = first + 2u * static_cast<unsigned>(i), out0 = in0 + 1u;
      const unsigned in1 = first + 2u * static_cast<unsigned>((i + 1) % kAround), out1 = in1 + 1u;
      triangles.emplace_back(in0, out0, out1);
      triangles.emplace_back(in0, out1, in1);
    }
  }
  mesh.Clear();
  mesh.SetPositions(std::move(positions));
  mesh.SetNormals(std::move(params));
  mesh.SetUV(std::move(uv));
  mesh.SetTriangles(std::move(triangles));
}

void ImpactRingsLook::LateUpdate() {
  auto* r = GetComponent<engine::MeshRenderer>();
  engine::Material* m = r ? r->material() : nullptr;
  engine::MeshRenderer* out = drawn.Get();
  if (!m || !out) return;
  r->SetEnabled(false);
  // The slots' property names, made once: they are read every frame.
  struct Slot {
    std::string amplitude, distance, x, z;
  };
  static const auto slots = [] {
    std::array<Slot, TintoryGame::CollisionScript::kSlots> names;
    for (size_t k = 0; k < names.size(); ++k) {
      const std::string n = std::to_string(k + 1);
      names[k] = {"_WaveAmplitude" + n, "_Distance" + n, "_xImpact" + n, "_zImpact" + n};
    }
    return names;
  }();
  const auto read = [m](const std::string& name) {
    return m->HasFloat(name) ? m->GetFloat(name) : 0.0f;
  };
  rings_.clear();
  for (const Slot& slot : slots) {
    const float a = read(slot.amplitude);
    // A ring fades with its amplitude (2% a frame as it spreads); a faint one is not drawn.
    const float strength = std::clamp(a * 8.0f, 0.0f, 0.9f);
    if (strength < 0.02f) continue;
    DrawnRing ring;
    ring.centre = {read(slot.x), read(slot.z)};
    ring.radius = read(slot.distance);
    ring.width = 0.01f + 0.03f * ring.radius;
    ring.strength = strength;
    rings_.push_back(ring);
  }
  out->SetEnabled(!rings_.empty());
  if (rings_.empty()) return;
  if (!bands_) {
    bands_ = std::make_shared<engine::Mesh>("ImpactRingBands");
    if (auto* filter = out->GetComponent<engine::MeshFilter>()) filter->SetSharedMesh(bands_);
  }
  BuildRingBands(rings_, out->transform()->position(), *bands_);
  engine::Material* dm = out->material();
  if (!dm) return;
  if (GameObject* l = liquid.Get()) {
    const glm::vec3 c = l->transform()->position();
    dm->SetFloat("_CenterX", c.x);
    dm->SetFloat("_CenterZ", c.z);
    dm->SetFloat("_Radius", liquidRadius * l->transform()->lossyScale().x);
    if (auto* lr = l->GetComponent<engine::MeshRenderer>())
      if (const engine::Material* lmat = lr->material()) dm->SetColor(lmat->color());
  }
}

void PourSlosh::Update() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  TintoryGame::Flow* flows[] = {lm->leftFlow, lm->rightFlow, lm->centerFlow, lm->startFlow};
  if (watched_.size() != std::size(flows)) watched_.assign(std::size(flows), {});
  for (size_t i = 0; i < std::size(flows); ++i) {
    TintoryGame::Flow* flow = flows[i];
    auto* ps = flow ? flow->GetComponent<engine::ParticleSystem>() : nullptr;
    const bool pouring = ps && flow->gameObject()->activeInHierarchy() && ps->isPlaying();
    Watched& w = watched_[i];
    if (w.flow != flow) w = {flow, pouring};  // a new stream (bonus pipes) starts as it is
    if (pouring == w.pouring) continue;
    w.pouring = pouring;
    // A stream starting pushes the liquid away from its side; stopping lets it swing back.
    const float side =
        flow->transform()->position().x < transform()->position().x - offset_ ? 1.0f : -1.0f;
    Push(pouring ? side : -side);
  }
}

void PourSlosh::Push(float direction, float scale) {
  if (nudge_) StopCoroutine(nudge_);
  nudge_ = StartCoroutine(Nudge(push * scale * direction));
}

engine::Routine PourSlosh::Nudge(float to) {
  const float from = offset_;
  auto move = [this](float value) {
    glm::vec3 p = transform()->position();
    p.x += value - offset_;
    offset_ = value;
    transform()->SetPosition(p);
  };
  for (float t = 0.0f; t < outSeconds; t += engine::Time::deltaTime()) {
    move(from + (to - from) * (t / outSeconds));
    co_await engine::NextFrame{};
  }
  for (float t = 0.0f; t < backSeconds; t += engine::Time::deltaTime()) {
    const float k = t / backSeconds;
    move(to * (1.0f - k * k * (3.0f - 2.0f * k)));
    co_await engine::NextFrame{};
  }
  move(0.0f);
}

void VesselEntrance::Start() {
  if (engine::Time::timeScale() > 0.0f && (vessel.Get() || stand.Get())) StartCoroutine(Enter());
}

engine::Routine VesselEntrance::Enter() {
  engine::Ref<GameObject> parts[] = {vessel, stand};
  glm::vec3 rest[2];
  for (int i = 0; i < 2; ++i)
    rest[i] = parts[i].Get() ? parts[i]->transform()->localScale() : glm::vec3(1.0f);
  auto scaleBy = [&](float k) {
    for (int i = 0; i < 2; ++i)
      if (GameObject* go = parts[i].Get()) go->transform()->SetLocalScale(rest[i] * k);
  };
  bool pushed = false;
  for (float t = 0.0f; t < seconds; t += engine::Time::deltaTime()) {
    // Ease out with a small overshoot past full size, then settle back.
    const float u = t / seconds - 1.0f;
    const float ease = 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
    scaleBy(fromScale + (1.0f - fromScale) * ease);
    if (!pushed && t > seconds * 0.6f) {
      if (PourSlosh* s = slosh.Get()) s->Push(1.0f, 1.6f);
      pushed = true;
    }
    co_await engine::NextFrame{};
  }
  scaleBy(1.0f);
}

void AddSurfaceEffects(LevelManager& lm) {
  engine::AssetStore& assets = engine::World::Current().assets();
  const engine::Template* ripple = RippleTemplate(assets);

  if (TintoryGame::Liquid* liquid = lm.liquid) {
    liquid->gameObject()->AddComponent<TintoryGame::Wobble>();
    auto* slosh = liquid->gameObject()->AddComponent<PourSlosh>();
    if (GameObject* root = lm.sceneParentObject) {
      auto* entrance = root->AddComponent<VesselEntrance>();
      entrance->vessel = lm.vessel;
      entrance->stand = lm.vesselStand;
      entrance->slosh = slosh;
    }
    // The overfill circle pops up, then spills in the liquid's colour.
    if (const engine::Template* circle = liquid->overfillCirclePrefab) {
      const engine::Template* particles = OverflowParticlesTemplate(assets);
      auto pop = ScaleClip("OverfillPop", kCirclePopSeconds, 0.3f, 1.0f);
      liquid->overfillCirclePrefab =
          Extended(assets, circle->name + "Spill", circle, [particles, pop](GameObject& root) {
            root.AddComponent<engine::Animation>()->AddClip(pop);
            if (auto* overflow = root.GetComponent<TintoryGame::Overflow>())
              overflow->overflowParticlesPrefab = particles;
          });
    }
  }

  for (TintoryGame::Flow* flow : {lm.leftFlow, lm.rightFlow, lm.centerFlow, lm.startFlow})
    AddStreamRipples(flow, ripple);
  AddImpactRings(lm);
  AddLiquidSwell(lm);
  // Bonus levels pour from spawned pipes; their streams ring the surface too.
  if (const engine::Template* pipe = lm.bonusPipePrefab)
    lm.bonusPipePrefab = Extended(assets, pipe->name + "Ripples", pipe, [ripple](GameObject& root) {
      TintoryGame::Flow* flow = root.GetComponentInChildren<TintoryGame::Flow>(true);
      AddStreamRipples(flow, ripple);
      if (flow) flow->gameObject()->AddComponent<RingDrops>();
    });

  // The painting stage switches the stand's spin on in levels whose object turns.
  if (GameObject* stand = lm.levelObjectStand) {
    auto* spin = stand->AddComponent<TintoryGame::RotatingObject>();
    spin->angularVelocity = {0.0f, 0.8f, 0.0f};  // 40 degrees a second at 50 steps
    spin->active = false;
  }
}

}  // namespace TintoryContent
