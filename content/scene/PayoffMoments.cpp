#include "content/scene/PayoffMoments.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "content/meshes/Primitives.h"
#include "content/scene/ContentComponents.h"
#include "content/scene/SceneParts.h"
#include "game/core/LevelManager.h"
#include "game/hud/UIManager.h"
#include "game/mixing/Liquid.h"
#include "game/painting/BonusObjectsController.h"
#include "game/progress/CoinsStack.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animation.h"
#include "platform/painting/PaintSurface.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/SafeArea.h"

namespace TintoryContent {

using engine::Color;
using engine::GameObject;
using MaterialPtr = std::shared_ptr<engine::Material>;
using TintoryGame::Managers::LevelManager;

void ViewAnchor::OnEnable() {
  if (placed_) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  placed_ = true;
  engine::Transform* c = cam->transform();
  transform()->SetPosition(c->position() + c->forward() * distance + c->right() * offset.x +
                           c->up() * offset.y);
  if (!keepRotation) transform()->SetRotation(c->rotation());
}

namespace {

struct BurstLook {
  int count = 30;
  float speed = 1.0f;
  float lifetime = 1.0f;
  float size = 0.08f;
  float gravity = 0.0f;
  float radius = 0.05f;
  float at = 0.0f;  // seconds into the effect
  float stretch = 0.0f;
  float fade = 0.3f;
  Color color = Color::White();
};

engine::ParticleSystem* AddBurst(GameObject& go, const BurstLook& look, const MaterialPtr& m) {
  auto* ps = go.AddComponent<engine::ParticleSystem>();
  ps->main.looping = false;
  ps->main.duration = look.at + 0.1f;
  ps->main.startLifetime = look.lifetime;
  ps->main.startSpeed = look.speed;
  ps->main.startSize = look.size;
  ps->main.gravityModifier = look.gravity;
  ps->main.startColor = look.color;
  ps->main.maxParticles = look.count;
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts.push_back({look.at, look.count, 1, 0.01f});
  ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
  ps->shape.radius = look.radius;
  auto* r = go.AddComponent<engine::ParticleSystemRenderer>();
  r->SetSharedMaterial(m);
  r->velocityScale = look.stretch;
  r->fadeOutSeconds = look.fade;
  return ps;
}

// A ring that widens flat on the liquid and is gone in half a second.
std::shared_ptr<const engine::AnimationClip> WidenClip(float seconds, float from, float to) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "Widen";
  clip->length = seconds;
  engine::TransformTrack track;
  track.localScale.keys = {{0.0f, glm::vec3(from)}, {seconds, glm::vec3(to)}};
  clip->tracks.push_back(std::move(track));
  return clip;
}

// The level's object as drawn now: the painted object, or the bonus object on its stand.
const engine::Renderer* ObjectRenderer(const LevelManager& lm) {
  if (lm.objectForPaint)
    if (auto* r = lm.objectForPaint->GetComponentInChildren<engine::MeshRenderer>()) return r;
  if (lm.bonusObjectsController)
    if (engine::PaintSurface* s = lm.bonusObjectsController->CurPaintObject())
      return s->GetComponent<engine::MeshRenderer>();
  return nullptr;
}

// Listens to the level controller and plays the beats of its two completions.
class PayoffBeats : public engine::Component {
 public:
  engine::Ref<LevelManager> lm;
  MaterialPtr spark, drops;
  const engine::Sprite* ring = nullptr;

 protected:
  void OnEnable() override {
    if (LevelManager* l = lm.Get()) {
      l->MixingCompleted.Add(this, &PayoffBeats::OnMixingCompleted);
      l->PaintingCompleted.Add(this, &PayoffBeats::OnPaintingCompleted);
    }
  }
  void OnDisable() override {
    if (LevelManager* l = lm.Get()) {
      l->MixingCompleted.Remove(this, &PayoffBeats::OnMixingCompleted);
      l->PaintingCompleted.Remove(this, &PayoffBeats::OnPaintingCompleted);
    }
  }

 private:
  // The colour matched: the liquid leaps up in a crown of its own colour and a bright ring runs
  // out over its top.
  void OnMixingCompleted() {
    LevelManager* l = lm.Get();
    if (!l || !l->liquid) return;
    engine::Transform* t = l->liquid->transform();
    const glm::vec3 top = t->position() + glm::vec3(0.0f, t->localScale().y, 0.0f);
    const float radius = 0.5f * t->localScale().x;

    GameObject* splash = GameObject::Create("MatchSplash");
    splash->transform()->SetPosition(top);
    // Many small drops that stretch along their flight, so the crown reads as thrown liquid,
    // and a finer spray flung higher around it.
    // Big, fat drops that hang in the air a moment: the beat must read at a glance.
    BurstLook crown;
    crown.count = 70;
    crown.speed = 3.0f;
    crown.lifetime = 1.0f;
    crown.size = 0.09f;
    crown.gravity = 0.6f;
    crown.radius = std::max(0.1f, radius * 0.6f);
    crown.stretch = 0.05f;
    crown.fade = 0.35f;
    crown.color = l->CurColor();
    crown.color.a = 1.0f;
    engine::ParticleSystem* ps = AddBurst(*splash, crown, drops);
    ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    ps->shape.angle = 20.0f;
    splash->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone opens upwards
    GameObject* spray = GameObject::Create("MatchSpray");
    spray->transform()->SetPosition(top);
    BurstLook fine = crown;
    fine.count = 40;
    fine.speed = 3.5f;
    fine.size = 0.045f;
    fine.stretch = 0.03f;
    fine.radius = std::max(0.08f, radius * 0.4f);
    engine::ParticleSystem* sprayPs = AddBurst(*spray, fine, drops);
    sprayPs->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    sprayPs->shape.angle = 30.0f;
    spray->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
    spray->AddComponent<AutoDestroy>()->lifetime = 1.4f;
    splash->AddComponent<AutoDestroy>()->lifetime = 1.4f;

    if (ring) {
      GameObject* wave = GameObject::Create("MatchRing");
      wave->transform()->SetPosition(top + glm::vec3(0.0f, 0.01f, 0.0f));
      wave->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
      auto* sprite = wave->AddComponent<engine::SpriteRenderer>();
      sprite->sprite = ring;
      sprite->color = Color(1.0f, 1.0f, 1.0f, 0.9f);
      sprite->sortingOrder = 2;
      // Out to the liquid's rim: the ring sprite is 1.28 units across at scale 1.
      const float full = std::max(0.3f, radius * 2.0f / 1.28f);
      wave->AddComponent<engine::Animation>()->AddClip(WidenClip(0.7f, full * 0.2f, full));
      wave->AddComponent<AutoDestroy>()->lifetime = 0.7f;
    }
  }

  // Painting done: sparks sweep up around the object and it gives a little bounce.
  void OnPaintingCompleted() {
    LevelManager* l = lm.Get();
    if (!l) return;
    const engine::Renderer* r = ObjectRenderer(*l);
    if (!r) return;
    const engine::Bounds b = r->bounds();
    GameObject* sweep = GameObject::Create("PaintedSparkle");
    sweep->transform()->SetPosition(b.center);
    BurstLook glitter;
    glitter.count = 36;
    glitter.speed = 0.35f;
    glitter.lifetime = 1.0f;
    glitter.size = 0.07f;
    glitter.gravity = -0.05f;  // drifts up
    glitter.radius = std::max(0.2f, std::max(b.extents.x, b.extents.y) * 0.9f);
    glitter.fade = 0.5f;
    glitter.color = Color(1.0f, 0.93f, 0.55f);
    AddBurst(*sweep, glitter, spark);
    sweep->AddComponent<AutoDestroy>()->lifetime = 1.2f;
    if (l->objectForPaint) {
      pulse_ = l->objectForPaint->transform();
      StartCoroutine(Pulse());
    }
  }

  engine::Routine Pulse() {
    const glm::vec3 base = pulse_ ? pulse_->localScale() : glm::vec3(1.0f);
    constexpr float kSeconds = 0.35f;
    for (float t = 0.0f; t < kSeconds; t += engine::Time::deltaTime()) {
      if (!pulse_) co_return;
      const float k = t / kSeconds;
      pulse_->SetLocalScale(base * (1.0f + 0.08f * 4.0f * k * (1.0f - k)));
      co_await engine::NextFrame{};
    }
    if (pulse_) pulse_->SetLocalScale(base);
  }

  engine::Ref<engine::Transform> pulse_;
};

// An overlay element's rectangle on the screen in pixels (origin bottom left): x, y the low
// corner, z, w the high one.
glm::vec4 ScreenRect(const engine::GameObject* go) {
  const auto* rt = dynamic_cast<const engine::RectTransform*>(go->transform());
  if (!rt) return glm::vec4(0.0f);
  const glm::vec2 size = engine::ui::LaidOutSize(*rt);
  const glm::vec2 lo = -rt->pivot * size;
  const glm::mat4 m = rt->localToWorldMatrix();
  const glm::vec2 a(m * glm::vec4(lo, 0.0f, 1.0f)), b(m * glm::vec4(lo + size, 0.0f, 1.0f));
  return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace

void WinShowcase::LateUpdate() {
  LevelManager* l = lm.Get();
  const TintoryGame::UI::UIManager* hud = TintoryGame::UI::UIManager::Instance();
  engine::Camera* cam = engine::Camera::main();
  const bool shown = l && hud && cam && hud->winPanel && hud->winPanel->activeInHierarchy() &&
                     l->PaintingComplete() && l->objectForPaint && l->level &&
                     !l->level->isBonusLevel;
  if (!shown) {
    if (GameObject* light = rays_.Get()) light->SetActive(false);
    return;
  }
  engine::Transform* object = l->objectForPaint->transform();
  auto* renderer = l->objectForPaint->GetComponentInChildren<engine::MeshRenderer>();
  if (!renderer) return;
  if (!started_) {
    started_ = true;
    t_ = 0.0f;
    fromPosition_ = object->position();
    fromRotation_ = object->rotation();
    fromScale_ = object->localScale();
    const engine::Bounds b = renderer->bounds();
    centreOffset_ = b.center - fromPosition_;
    extents_ = b.extents;
    // The stand turns the object of a rotating level already (and that one is painted all over);
    // the others are painted from the front only, so they sway rather than turn round.
    sway_ = !l->level->isRotating;
  }
  t_ += engine::Time::unscaledDeltaTime();

  // The free band of the screen between the top bar and the card, less a margin.
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  float top = h, bottom = 0.0f;
  if (hud->moneyPanel && hud->moneyPanel->activeInHierarchy()) top = ScreenRect(hud->moneyPanel).y;
  bottom = ScreenRect(hud->winPanel).w;
  const float margin = margin_ * h;
  const float bandTop = top - margin, bandBottom = bottom + margin;
  if (bandTop - bandBottom < 0.1f * h) return;  // no room: leave the object where it is
  const glm::vec2 spot(0.5f * w, 0.5f * (bandTop + bandBottom));

  // At the object's present depth, the size one pixel has in the world.
  const engine::Transform* c = cam->transform();
  const glm::vec3 startCentre = fromPosition_ + centreOffset_;
  const float depth = glm::dot(startCentre - c->position(), c->forward());
  if (depth <= cam->nearClipPlane) return;
  const float perPixel =
      2.0f * depth * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / std::max(h, 1.0f);
  // The object's outline on the screen, turned by the sway at most, then fitted to the band.
  const float across = 2.0f * std::max(extents_.x, extents_.z) / perPixel;
  const float tall = 2.0f * extents_.y / perPixel;
  const float fit = std::min({fill * (bandTop - bandBottom) / std::max(tall, 1.0f),
                              fill * w / std::max(across, 1.0f), maxScale});
  const engine::Ray ray = cam->ScreenPointToRay(spot);
  const float along = depth / std::max(glm::dot(ray.direction, c->forward()), 1e-3f);
  const glm::vec3 target = ray.origin + ray.direction * along;

  const float u = std::min(t_ / moveSeconds, 1.0f);
  const float k = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
  const float scale = 1.0f + (fit - 1.0f) * k;
  const glm::vec3 centre = glm::mix(startCentre, target, k);
  const float yaw = sway_ ? swayDegrees * std::sin(t_ * 6.2831853f / swayPeriod) * k : 0.0f;
  // Moved up the screen it would be seen from further below, showing its unpainted underside:
  // it turns with the line of sight, so the camera keeps seeing the face that was painted.
  const glm::quat facing = glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                      glm::quat(glm::normalize(startCentre - c->position()),
                                                glm::normalize(target - c->position())),
                                      k);
  const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * facing;
  object->SetLocalScale(fromScale_ * scale);
  if (sway_) object->SetRotation(turn * fromRotation_);
  // The centre's offset from the pivot turns with the object (a rotating level's stand turns it).
  const glm::quat turned = object->rotation() * glm::inverse(fromRotation_);
  object->SetPosition(centre - turned * (centreOffset_ * scale));

  // The light behind it: a soft glow and slowly turning rays, facing the camera, a little
  // further away than the object's back so the object covers their middle.
  if (!rays_) BuildRays();
  if (GameObject* light = rays_.Get()) {
    light->SetActive(true);
    const float radius = 0.5f * std::max(across, tall) * scale * perPixel;
    const glm::vec3 behind = centre + c->forward() * (std::max(extents_.z, 0.2f) * scale + 0.3f);
    light->transform()->SetPosition(behind);
    light->transform()->SetRotation(c->rotation());
    // The rays sprite is 2.56 units across at scale 1; out to about three times the object.
    light->transform()->SetLocalScale(glm::vec3(std::max(radius, 0.3f) * 2.6f / 2.56f * k));
    if (engine::Transform* spin = spin_.Get()) spin->SetLocalEulerAngles({0.0f, 0.0f, -14.0f * t_});
  }
}

void WinShowcase::BuildRays() {
  // The HUD's own light sprites, found by name: the HUD is built after this.
  const engine::AssetStore& assets = engine::World::Current().assets();
  const auto* glowSprite = assets.Find<engine::Sprite>("hud_glow");
  const auto* raySprite = assets.Find<engine::Sprite>("hud_rays");
  if (!glowSprite || !raySprite) return;
  GameObject* light = GameObject::Create("WinShowcaseLight");
  rays_ = light;
  auto* glow = light->AddComponent<engine::SpriteRenderer>();
  glow->sprite = glowSprite;
  glow->color = Color(1.0f, 0.93f, 0.6f, 0.75f);
  glow->sortingOrder = -2;
  GameObject* spin = AddChild(*light, "Rays");
  auto* rays = spin->AddComponent<engine::SpriteRenderer>();
  rays->sprite = raySprite;
  rays->color = Color(1.0f, 0.97f, 0.85f, 0.55f);
  rays->sortingOrder = -1;
  spin_ = spin->transform();
}

namespace {

// Shows its sprite only when no other copy was shown within `gap` seconds.
class SparkleThrottle : public engine::Component {
 public:
  std::shared_ptr<double> last;
  float gap = 0.09f;

 protected:
  void OnEnable() override {
    const double now = engine::Time::time();
    if (last && *last >= 0.0 && now >= *last && now - *last < gap) {
      if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
      return;
    }
    if (last) *last = now;
  }
};

}  // namespace

void TuneSparkle(GameObject& sparkle, const std::shared_ptr<double>& last, float gap) {
  if (auto* sprite = sparkle.GetComponent<engine::SpriteRenderer>()) {
    sprite->color = Color(1.0f, 0.96f, 0.75f, 0.9f);
    sprite->sortingOrder = 3;
  }
  constexpr float kStart = 0.2f;  // of the 0.64-unit disc: an eighth of a unit across
  sparkle.transform()->SetLocalScale(glm::vec3(kStart));
  sparkle.AddComponent<engine::Animation>()->AddClip(WidenClip(0.3f, kStart, 0.0f));
  auto* throttle = sparkle.AddComponent<SparkleThrottle>();
  throttle->last = last;
  throttle->gap = gap;
}

void BuildFireworks(GameObject& root, const MaterialPtr& spark) {
  auto* anchor = root.AddComponent<ViewAnchor>();
  anchor->distance = 4.5f;
  anchor->offset = {0.0f, 0.15f};
  root.AddComponent<AutoDestroy>()->lifetime = 2.5f;
  struct Shell {
    glm::vec3 at;
    float time, speed;
    Color color;
  };
  // Close together and slow: a 9:21 phone shows less than half a unit either side at this
  // distance, and every spark stays on screen while it lives.
  const Shell shells[] = {
      {{0.0f, 0.5f, 0.0f}, 0.0f, 0.55f, Color(1.0f, 0.82f, 0.25f)},
      {{-0.18f, -0.2f, 0.0f}, 0.2f, 0.42f, Color(1.0f, 0.35f, 0.6f)},
      {{0.2f, 0.12f, 0.0f}, 0.4f, 0.42f, Color(0.35f, 0.85f, 1.0f)},
  };
  int i = 0;
  for (const Shell& s : shells) {
    GameObject* shell = AddChild(root, "Shell" + std::to_string(i++), s.at);
    BurstLook look;
    look.count = 36;
    look.speed = s.speed;
    look.lifetime = 1.0f;
    look.size = 0.1f;
    look.gravity = 0.08f;
    look.at = s.time;
    look.stretch = 0.12f;
    look.fade = 0.45f;
    look.color = s.color;
    AddBurst(*shell, look, spark);
  }
}

void TuneRewardCoins(GameObject& root) {
  if (auto* stack = root.GetComponent<TintoryGame::CoinsStack>()) {
    // Each coin drifts outwards until its own flight starts, at a fifth of the flight's speed:
    // the last one must still be on a tall phone's narrow screen when it leaves.
    stack->coinsSpeed = 1.2f;
    stack->delay = 0.1f;
    // Up and to the right on the painting camera's screen, where the money counter is.
    if (stack->coinsTarget) stack->coinsTarget->SetLocalPosition({0.22f, 0.92f, 0.25f});
    // Face up the coins lie flat and read as big yellow discs: they stand facing the camera,
    // coin-sized, and shrink a little on their way to the counter.
    // Tipped back a little from facing the camera, so the rim shows. Only about x: the flight
    // ends on the coin's z angle, which a turn about z as well would never settle.
    const glm::vec3 facing{-62.0f, 0.0f, 0.0f};
    // A plain disc reads as a yellow button: a deeper gold ring stands out of both faces inside
    // the rim, around a raised bright centre, as on a minted coin.
    static const auto ringMesh = Meshes::Cylinder("coin_ring", 0.095f, 0.038f, 24);
    static const auto centreMesh = Meshes::Cylinder("coin_centre", 0.078f, 0.042f, 24);
    static const auto ringMaterial = [] {
      auto m = std::make_shared<engine::Material>("Standard", "coin_ring");
      m->SetColor(Color(0.85f, 0.5f, 0.05f));
      m->SetFloat("_Glossiness", 0.85f);
      return m;
    }();
    static const auto centreMaterial = [] {
      auto m = std::make_shared<engine::Material>("Standard", "coin_centre");
      m->SetColor(Color(1.0f, 0.8f, 0.2f));
      m->SetColor("_EmissionColor", Color(0.15f, 0.1f, 0.0f));
      m->SetFloat("_Glossiness", 0.9f);
      return m;
    }();
    for (GameObject* coin : stack->coins) {
      if (!coin) continue;
      coin->transform()->SetLocalEulerAngles(facing);
      coin->transform()->SetLocalScale(glm::vec3(0.6f));
      // The coin's own disc runs from y = 0 to 0.03: both stand out of it either side.
      AddMesh(*AddChild(*coin, "CoinRing", {0.0f, -0.004f, 0.0f}), ringMesh, ringMaterial);
      AddMesh(*AddChild(*coin, "CoinCentre", {0.0f, -0.006f, 0.0f}), centreMesh, centreMaterial);
    }
    if (stack->coinsTarget) {
      stack->coinsTarget->SetLocalEulerAngles(facing);
      stack->coinsTarget->SetLocalScale(glm::vec3(0.45f));
    }
  }
}

void TuneShine(GameObject& shine, const MaterialPtr& spark) {
  shine.transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone opens upwards
  auto* ps = shine.GetComponent<engine::ParticleSystem>();
  if (!ps) return;
  ps->main.startSpeed = 0.35f;
  ps->main.startLifetime = 0.6f;
  ps->main.maxParticles = 30;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 20.0f;
  ps->shape.radius = 0.35f;
  auto* r = shine.AddComponent<engine::ParticleSystemRenderer>();
  r->SetSharedMaterial(spark);
  r->fadeOutSeconds = 0.3f;
}

void AddPayoffMoments(LevelManager& lm, const MaterialPtr& spark) {
  auto drops = std::make_shared<engine::Material>("Particle", "match_splash");
  drops->SetColor(Color::White());
  GameObject* go = GameObject::Create("PayoffBeats");
  auto* beats = go->AddComponent<PayoffBeats>();
  beats->lm = &lm;
  beats->spark = spark;
  beats->drops = drops;
  beats->ring = engine::ui::ProceduralSprites::Ring(engine::World::Current().assets(), "match_ring",
                                                    128, 8.0f, 6.0f);
  go->AddComponent<WinShowcase>()->lm = &lm;
}

}  // namespace TintoryContent
