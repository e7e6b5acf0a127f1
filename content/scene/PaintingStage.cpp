#include "content/scene/PaintingStage.h"

#include "content/scene/SceneParts.h"

#include <algorithm>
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

void AddPaintingStage(LevelManager& lm, const std::shared_ptr<engine::Material>& handle) {
  if (lm.vessel) lm.vessel->AddComponent<ClearViewForPainting>()->lm = &lm;
  SetUpBrush(lm, handle);
  SetUpTutor(lm, handle);
  SetUpTurntable(lm);
  if (TintoryGame::MousePainter* painter =
          engine::FindObjectOfType<TintoryGame::MousePainter>(true)) {
    painter->brush.scale = 0.12f;
    painter->brush.hardness = 0.7f;
    painter->debug = false;
  }
}

}  // namespace TintoryContent
