#include "content/scene/PaintingStage.h"

#include "content/scene/SceneParts.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "content/meshes/Primitives.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/mixing/RotatingObject.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "game/painting/TutorPainter.h"
#include "game/progress/PlayerData.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"

namespace TintoryContent {

using engine::AnimationClip;
using engine::GameObject;
using TintoryGame::Managers::LevelManager;

namespace {

constexpr glm::vec3 kObjectCentre{0.0f, 1.5f, 3.2f};  // the object stand

// Holds a brush's look at one size in the world whatever its object's scale: the brush is posed
// at a third of its flying size on arrival, and would shrink to a matchstick.
class SteadySize : public engine::Component {
 public:
  float size = 0.55f;

 protected:
  void LateUpdate() override { Apply(); }
  void OnEnable() override { Apply(); }

 private:
  void Apply() {
    engine::Transform* p = transform()->parent();
    const glm::vec3 s = p ? p->lossyScale() : glm::vec3(1.0f);
    if (s.x > 1e-4f && s.y > 1e-4f && s.z > 1e-4f) transform()->SetLocalScale(size / s);
  }
};

// A brush's look under its object: a lacquered handle, a metal ferrule and tapered bristles that
// show the paint.
void DressBrush(GameObject& brush, const std::shared_ptr<engine::Material>& handle,
                const std::shared_ptr<engine::Material>& paint) {
  static const Meshes::BrushParts parts = Meshes::Brush("brush");
  static const auto metal = [] {
    auto m = std::make_shared<engine::Material>("Standard", "brush_ferrule");
    m->SetColor(engine::Color(0.82f, 0.84f, 0.88f));
    m->SetFloat("_Glossiness", 0.9f);
    return m;
  }();
  GameObject* look = AddChild(brush, "BrushLook");
  look->AddComponent<SteadySize>();
  AddMesh(*look, parts.handle, handle);
  AddMesh(*AddChild(*look, "BrushFerrule"), parts.ferrule, metal);
  AddMesh(*AddChild(*look, "BrushTip"), parts.bristles, paint);
}

// Keeps the tutorial brush out of sight until the painting it demonstrates begins: through the
// mixing stage it would stand beside the object with nothing to do.
class ShowWhenPainting : public engine::Component {
 public:
  engine::Ref<TintoryGame::Brush> brush;

 protected:
  void OnEnable() override {
    if (!painting_) Show(false);
  }
  void Start() override {
    if (TintoryGame::Brush* b = brush.Get()) {
      b->PaintingEnabled.Add(this, &ShowWhenPainting::OnPaintingEnabled);
      subscribed_ = true;
    }
  }
  void OnDisable() override {
    if (TintoryGame::Brush* b = brush.Get(); b && subscribed_)
      b->PaintingEnabled.Remove(this, &ShowWhenPainting::OnPaintingEnabled);
    subscribed_ = false;
  }

 private:
  void OnPaintingEnabled() {
    painting_ = true;
    Show(true);
  }
  void Show(bool on) {
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true))
      r->SetEnabled(on);
  }
  bool subscribed_ = false;
  bool painting_ = false;
};

// Once the colour is mixed the glass has done its work: after the match has splashed, before
// the camera follows the brush, the vessel, its liquid, the stand and the pipes sink out of view,
// so no rim or haze of glass crosses the object while it is painted.
class ClearViewForPainting : public engine::Component {
 public:
  engine::Ref<LevelManager> lm;
  float delay = 0.8f;    // the match splash has played; the camera leaves at 1.5 s
  float seconds = 0.7f;  // of the sinking, over before the camera moves
  float depth = 3.5f;    // world units

 protected:
  void OnEnable() override {
    if (LevelManager* l = lm.Get()) l->MixingCompleted.Add(this, &ClearViewForPainting::Sink);
  }
  void OnDisable() override {
    if (LevelManager* l = lm.Get()) l->MixingCompleted.Remove(this, &ClearViewForPainting::Sink);
  }

 private:
  void Sink() {
    if (sinking_ || TintoryGame::Managers::PlayerData::Instance()->buildType == 4) return;
    sinking_ = true;
    StartCoroutine(SinkRoutine());
  }
  static GameObject* Owner(engine::Component* c) { return c ? c->gameObject() : nullptr; }
  static GameObject* ParentOf(engine::Component* c) {
    engine::Transform* p = c ? c->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
  }
  engine::Routine SinkRoutine() {
    co_await engine::WaitForSeconds{delay};
    LevelManager* l = lm.Get();
    if (!l) co_return;
    std::vector<engine::Ref<engine::Transform>> moved;
    std::vector<glm::vec3> from;
    for (GameObject* go : {l->vessel, l->vesselStand, Owner(l->liquid), ParentOf(l->leftFlow),
                           ParentOf(l->rightFlow), ParentOf(l->centerFlow), Owner(l->startFlow),
                           Owner(l->lineProjector)}) {
      if (!go) continue;
      moved.emplace_back(go->transform());
      from.push_back(go->transform()->position());
    }
    for (float t = 0.0f;; t += engine::Time::deltaTime()) {
      const float k = std::min(t / seconds, 1.0f);
      const float drop = depth * k * k;  // eases in: it slips away rather than jumps
      for (size_t i = 0; i < moved.size(); ++i)
        if (engine::Transform* tr = moved[i].Get())
          tr->SetPosition(from[i] - glm::vec3(0.0f, drop, 0.0f));
      if (k >= 1.0f) co_return;
      co_await engine::NextFrame{};
    }
  }
  bool sinking_ = false;
};

// Painting done: the brush lifts off the object, turns to show itself whole (bristles down,
// handle up and to the right, as a player pictures a brush) just above it, then flies off the
// top right of the screen and is hidden. Left where the last stroke ended, its head would sit
// behind the object with only the handle poking out.
class BrushLeaves : public engine::Component {
 public:
  engine::Ref<LevelManager> lm;
  float turnSeconds = 0.4f;   // lifting and turning to the shown pose
  float holdSeconds = 0.35f;  // shown beside the object
  float flySeconds = 0.5f;    // off the screen

 protected:
  void OnEnable() override {
    if (LevelManager* l = lm.Get()) l->PaintingCompleted.Add(this, &BrushLeaves::Leave);
  }
  void OnDisable() override {
    if (LevelManager* l = lm.Get()) l->PaintingCompleted.Remove(this, &BrushLeaves::Leave);
  }
  // After the painter's own moves, so the flight has the last word on the pose.
  void LateUpdate() override {
    if (t_ < 0.0f) return;
    t_ += engine::Time::deltaTime();
    const float turn = std::min(t_ / turnSeconds, 1.0f);
    const float eased = 1.0f - (1.0f - turn) * (1.0f - turn);
    const float fly = std::clamp((t_ - turnSeconds - holdSeconds) / flySeconds, 0.0f, 1.0f);
    glm::vec3 p = glm::mix(fromPosition_, shownPosition_, eased) + flyAway_ * (fly * fly);
    p += up_ * (0.03f * std::sin(6.0f * t_)) * (1.0f - fly);  // a little bob while it hovers
    transform()->SetPosition(p);
    transform()->SetRotation(glm::slerp(fromRotation_, shownRotation_, eased));
    if (fly >= 1.0f) {
      t_ = -1.0f;
      for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>())
        r->SetEnabled(false);
    }
  }

 private:
  void Leave() {
    LevelManager* l = lm.Get();
    const engine::Camera* cam = engine::Camera::main();
    // Not in a bonus level (its time ends it) nor where there is no painting stage at all.
    if (!l || !cam || (l->level && l->level->isBonusLevel) ||
        TintoryGame::Managers::PlayerData::Instance()->buildType == 4)
      return;
    const engine::Transform* c = cam->transform();
    up_ = c->up();
    const glm::vec3 right = c->right(), back = -c->forward();
    glm::vec3 centre = transform()->position(), extents(0.3f);
    if (l->objectForPaint)
      if (auto* r = l->objectForPaint->GetComponentInChildren<engine::MeshRenderer>()) {
        centre = r->bounds().center;
        extents = r->bounds().extents;
      }
    fromPosition_ = transform()->position();
    fromRotation_ = transform()->rotation();
    // The bristles' tip just over the object's top, a little right of its middle and toward
    // the camera, so the whole brush stands clear of it.
    shownPosition_ = centre + up_ * (extents.y + 0.12f) + right * (0.25f * extents.x) +
                     back * (0.5f * extents.z + 0.2f);
    // The look's handle runs along its up axis from the tip.
    const glm::vec3 handle = glm::normalize(0.55f * right + 0.8f * up_ + 0.25f * back);
    shownRotation_ = glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), handle);
    flyAway_ = 2.2f * right + 2.8f * up_;
    t_ = 0.0f;
  }

  float t_ = -1.0f;
  glm::vec3 fromPosition_{0.0f}, shownPosition_{0.0f}, flyAway_{0.0f}, up_{0.0f, 1.0f, 0.0f};
  glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f}, shownRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

std::shared_ptr<AnimationClip> Clip(const char* name, float length) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// The brush swoops from its rest by the vessel to the object; the camera moves in with it.
void SetUpBrush(LevelManager& lm, const std::shared_ptr<engine::Material>& handle) {
  GameObject* brushObject = lm.brush->gameObject();
  const glm::vec3 rest = brushObject->transform()->position();
  auto* anim = brushObject->AddComponent<engine::Animation>();
  anim->playAutomatically = false;
  auto fly = Clip("FlyIn", 1.2f);
  engine::TransformTrack track;
  track.localPosition.keys = {
      {0.0f, rest}, {0.6f, {1.2f, 2.4f, 1.4f}}, {1.2f, kObjectCentre + glm::vec3(0, 0.3f, -0.8f)}};
  track.localEulerAngles.keys = {{0.0f, {0, 0, 40}}, {1.2f, {-160, 0, 0}}};
  fly->tracks = {track};
  fly->events = {{0.05f, "PlayCameraAnimation"}, {1.2f, "EnablePainting"}};
  anim->AddClip(fly);
  auto paintMaterial = std::make_shared<engine::Material>("Standard", "brush_paint");
  paintMaterial->SetColor(engine::Color::White());
  lm.brush->brushPaintMaterial = paintMaterial;
  DressBrush(*brushObject, handle, paintMaterial);
  brushObject->AddComponent<engine::BoxCollider>()->size = {0.2f, 1.0f, 0.2f};
  brushObject->AddComponent<BrushLeaves>()->lm = &lm;

  if (engine::Camera* cam = engine::FindObjectOfType<engine::Camera>()) {
    auto* camAnim = cam->gameObject()->AddComponent<engine::Animation>();
    camAnim->playAutomatically = false;
    auto move = Clip("ToObject", 1.0f);
    engine::TransformTrack camTrack;
    const glm::vec3 from = cam->transform()->position();
    // Over the vessel, so its glass never stands between the camera and the object.
    camTrack.localPosition.keys = {{0.0f, from},
                                   {1.0f, kObjectCentre + glm::vec3(0.0f, 1.2f, -4.2f)}};
    camTrack.localEulerAngles.keys = {{0.0f, cam->transform()->eulerAngles()},
                                      {1.0f, {15.0f, 0.0f, 0.0f}}};
    move->tracks = {camTrack};
    camAnim->AddClip(move);
  }
}

// The tutorial brush draws one stroke across the object's face, then hands over.
void SetUpTutor(LevelManager& lm, const std::shared_ptr<engine::Material>& handle) {
  GameObject* tutor = lm.tutorBrush;
  DressBrush(*tutor, handle, lm.brush->brushPaintMaterial);
  tutor->AddComponent<ShowWhenPainting>()->brush = lm.brush;
  tutor->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});  // backward looks at the object
  auto* painter = tutor->AddComponent<TintoryGame::TutorPainter>();
  painter->brushScale = 0.2f;
  auto* anim = tutor->AddComponent<engine::Animation>();
  anim->playAutomatically = false;
  auto stroke = Clip("Stroke", 2.6f);
  engine::TransformTrack track;
  const glm::vec3 front = kObjectCentre + glm::vec3(0.0f, 0.0f, -1.0f);
  tutor->transform()->SetPosition(front + glm::vec3(-0.35f, 0.15f, 0));  // waits where it starts
  track.localPosition.keys = {{0.0f, front + glm::vec3(-0.35f, 0.15f, 0)},
                              {1.0f, front + glm::vec3(0.35f, 0.15f, 0)},
                              {2.0f, front + glm::vec3(-0.3f, -0.1f, 0)}};
  stroke->tracks = {track};
  stroke->events = {{2.6f, "HideTutor"}};
  anim->AddClip(stroke);
}

// Five stands around a turntable behind the vessel; each stand spins its object while painted.
void SetUpTurntable(LevelManager& lm) {
  auto* controller = lm.bonusObjectsController;
  GameObject* table = controller->gameObject();
  table->transform()->SetPosition(kObjectCentre + glm::vec3(0.0f, -0.6f, 1.2f));
  table->transform()->SetEulerAngles({0.0f, controller->startAngle + 360.0f, 0.0f});
  auto standMesh = Meshes::Cylinder("bonus_stand", 0.28f, 0.08f, 24);
  auto standMaterial = std::make_shared<engine::Material>("Standard", "bonus_stand");
  standMaterial->SetColor(engine::Color(0.95f, 0.8f, 0.35f));
  for (int i = 0; i < 5; ++i) {
    GameObject* pivot = AddChild(*table, "Pivot" + std::to_string(i));
    // At the turntable's resting yaw (startAngle) stand 0 faces the camera.
    GameObject* stand = AddChild(*pivot, "Stand" + std::to_string(i),
                                 engine::QuaternionEuler({0.0f, -controller->startAngle, 0.0f}) *
                                     glm::vec3(0.0f, 0.0f, -1.2f));
    AddMesh(*stand, standMesh, standMaterial);
    stand->AddComponent<TintoryGame::RotatingObject>()->angularVelocity = {0.0f, 1.2f, 0.0f};
    controller->bonusStands.push_back(stand->transform());
  }
}

}  // namespace

namespace {

// Whether the segment from a to b passes through the box lo..hi (slab test).
bool SegmentMeetsBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
  float enter = 0.0f, leave = 1.0f;
  const glm::vec3 d = b - a;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-9f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    float t0 = (lo[k] - a[k]) / d[k], t1 = (hi[k] - a[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

// The handle runs from the tip (the look's origin) to the far end of its mesh's long axis; a
// share of the way along it, with the look tilted by `degrees`, in world space.
glm::vec3 HandleClearOfStands::HandlePoint(float degrees, float share) const {
  const auto* filter = GetComponent<engine::MeshFilter>();
  const engine::Transform* parent = transform()->parent();
  if (!filter || !filter->sharedMesh() || !parent) return transform()->position();
  const engine::Bounds b = filter->sharedMesh()->bounds();
  const glm::vec3 e = b.extents;
  const int axis = e.y >= e.x && e.y >= e.z ? 1 : (e.x >= e.z ? 0 : 2);
  glm::vec3 lo = b.center, hi = b.center;
  lo[axis] -= e[axis];
  hi[axis] += e[axis];
  const glm::vec3 far = glm::length(hi) > glm::length(lo) ? hi : lo;
  const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
  return parent->TransformPoint(transform()->localPosition() +
                                tilt * (transform()->localScale() * far * share));
}

bool HandleClearOfStands::HandleHits(float degrees) const {
  for (const auto& ref : stands) {
    const GameObject* stand = ref.Get();
    if (!stand || !stand->activeInHierarchy()) continue;
    const auto* r = stand->GetComponent<engine::MeshRenderer>();
    if (!r) continue;
    const engine::Bounds box = r->bounds();
    const glm::vec3 lo = box.min() - glm::vec3(handleRadius);
    const glm::vec3 hi = box.max() + glm::vec3(handleRadius);
    // The bristles may touch the stand where the object meets it; the handle behind them not.
    if (SegmentMeetsBox(HandlePoint(degrees, 0.15f), HandlePoint(degrees, 1.0f), lo, hi))
      return true;
  }
  return false;
}

void HandleClearOfStands::LateUpdate() {
  float target = 0.0f;
  if (HandleHits(0.0f)) {
    // The smallest tilt that clears, toward the camera first: the handle then comes out of the
    // screen rather than going behind the object.
    const engine::Camera* cam = engine::Camera::main();
    const glm::vec3 eye = cam ? cam->transform()->position() : glm::vec3(0.0f, 0.0f, -10.0f);
    target = HandleHits(tilt_) ? maxTilt : tilt_;
    for (float step = 10.0f; step <= maxTilt; step += 10.0f) {
      float a = step, b = -step;
      if (glm::distance(HandlePoint(b, 1.0f), eye) < glm::distance(HandlePoint(a, 1.0f), eye))
        std::swap(a, b);
      if (!HandleHits(a)) {
        target = a;
        break;
      }
      if (!HandleHits(b)) {
        target = b;
        break;
      }
    }
  }
  const float stepNow = degreesPerSecond * engine::Time::deltaTime();
  tilt_ += std::clamp(target - tilt_, -stepNow, stepNow);
  const glm::quat tilt = glm::angleAxis(glm::radians(tilt_), glm::vec3(1.0f, 0.0f, 0.0f));

  // The lean toward the camera, only while the player paints away from any stand.
  glm::quat want(1.0f, 0.0f, 0.0f, 0.0f);
  const engine::Camera* cam = engine::Camera::main();
  const engine::Transform* parent = transform()->parent();
  const TintoryGame::MousePainter* painter = TintoryGame::MousePainter::Instance();
  const LevelManager* lm = LevelManager::Instance();
  bool standsIdle = true;
  for (const auto& ref : stands)
    if (const GameObject* stand = ref.Get(); stand && stand->activeInHierarchy())
      standsIdle = false;
  if (standsIdle && cam && parent && painter && painter->paintingEnabled && lm &&
      !lm->PaintingComplete()) {
    const glm::quat r = parent->rotation();
    const glm::vec3 handle = r * (tilt * glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 back = -cam->transform()->forward();
    glm::vec3 side = handle - back * glm::dot(handle, back);
    if (glm::length(side) < 1e-3f) side = -cam->transform()->up();
    side = glm::normalize(side);
    const float a = glm::radians(leanFromView);
    const glm::vec3 leaned = glm::normalize(side * std::sin(a) + back * std::cos(a));
    want = glm::inverse(r) * glm::quat(handle, leaned) * r;  // the world turn, in r's frame
  }
  lean_ = glm::slerp(lean_, want, 1.0f - std::exp(-12.0f * engine::Time::deltaTime()));
  transform()->SetLocalRotation(lean_ * tilt);
}

void AddPaintingStage(LevelManager& lm, const std::shared_ptr<engine::Material>& handle) {
  if (lm.vessel) lm.vessel->AddComponent<ClearViewForPainting>()->lm = &lm;
  SetUpBrush(lm, handle);
  SetUpTutor(lm, handle);
  SetUpTurntable(lm);
  // The painting brush keeps its handle out of the turntable's stands.
  if (engine::Transform* look = lm.brush ? lm.brush->transform()->Find("BrushLook") : nullptr) {
    auto* clear = look->gameObject()->AddComponent<HandleClearOfStands>();
    for (engine::Transform* stand : lm.bonusObjectsController->bonusStands)
      clear->stands.emplace_back(stand->gameObject());
  }
  if (TintoryGame::MousePainter* painter =
          engine::FindObjectOfType<TintoryGame::MousePainter>(true)) {
    painter->brush.scale = 0.12f;
    painter->brush.hardness = 0.7f;
    painter->debug = false;
  }
}

}  // namespace TintoryContent
