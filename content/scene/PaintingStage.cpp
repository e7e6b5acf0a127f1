#include "content/scene/PaintingStage.h"

#include "content/scene/SceneParts.h"

#include <memory>

#include "content/meshes/Primitives.h"
#include "game/core/LevelManager.h"
#include "game/mixing/RotatingObject.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "game/painting/TutorPainter.h"
#include "platform/animation/Animation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent {

using engine::AnimationClip;
using engine::GameObject;
using TintoryGame::Managers::LevelManager;

namespace {

constexpr glm::vec3 kObjectCentre{0.0f, 1.5f, 3.2f};  // the object stand

std::shared_ptr<AnimationClip> Clip(const char* name, float length) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// The brush swoops from its rest by the vessel to the object; the camera moves in with it.
void SetUpBrush(LevelManager& lm) {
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
  GameObject* tip = AddChild(*brushObject, "BrushTip", {0.0f, -0.05f, 0.0f});
  AddMesh(*tip, Meshes::Sphere("brush_tip", 0.09f, 12, 6), paintMaterial);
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
void SetUpTutor(LevelManager& lm) {
  GameObject* tutor = lm.tutorBrush;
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

void AddPaintingStage(LevelManager& lm) {
  SetUpBrush(lm);
  SetUpTutor(lm);
  SetUpTurntable(lm);
  if (TintoryGame::MousePainter* painter =
          engine::FindObjectOfType<TintoryGame::MousePainter>(true)) {
    painter->brush.scale = 0.12f;
    painter->brush.hardness = 0.7f;
    painter->debug = false;
  }
}

}  // namespace TintoryContent
