/*
 * Takes the brush from the end of mixing to the start of painting. MixingCompleted colours it and
 * schedules the fly-in, whose animation events call back by registered name; EnablePainting then
 * fixes the pose and raises PaintingEnabled for listeners such as the bonus turntable.
 */
#include "game/painting/Brush.h"

#include "game/core/LevelManager.h"
#include "game/painting/MousePainter.h"
#include "game/progress/PlayerData.h"
#include "platform/animation/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryGame {

using Managers::LevelManager;
using Managers::PlayerData;

// These strings are the lookup keys for Invoke and the animation events, so renaming one means
// changing its callers too.
Brush::Brush() {
  RegisterMethod("EnablePainting", &Brush::EnablePainting);
  RegisterMethod("PlayCameraAnimation", &Brush::PlayCameraAnimation);
  RegisterMethod("Animate", &Brush::Animate);
}

void Brush::Awake() {
  anim = GetComponent<engine::Animation>();
}

void Brush::Start() {
  if (anim) anim->Stop();
  if (PlayerData::Instance()->buildType == 4) return;  // no painting stage: the brush stays
  if (LevelManager* lm = LevelManager::Instance()) {
    lm->MixingCompleted.Add(this, &Brush::OnMixingComplete);
    lm->PaintingCompleted.Add(this, &Brush::OnPaintingComplete);
    subscribed_ = true;
  }
}

void Brush::OnDisable() {
  // Start may have skipped subscribing, in which case there is nothing to remove.
  if (!subscribed_) return;
  if (LevelManager* lm = LevelManager::Instance()) {
    lm->MixingCompleted.Remove(this, &Brush::OnMixingComplete);
    lm->PaintingCompleted.Remove(this, &Brush::OnPaintingComplete);
  }
  subscribed_ = false;
}

void Brush::OnMixingComplete() {
  if (brushPaintMaterial) brushPaintMaterial->SetColor(LevelManager::Instance()->CurColor());
  Invoke("Animate", 1.5f);
}

void Brush::Animate() {
  if (anim) anim->Play();
}

void Brush::PlayCameraAnimation() {
  if (engine::Camera* cam = engine::Camera::main())
    if (auto* a = cam->GetComponent<engine::Animation>()) a->Play();
}

void Brush::EnablePainting() {
  // Stopped before the pose is set, so the clip cannot overwrite it.
  if (anim) anim->Stop();
  transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
  transform()->SetEulerAngles({-160.0f, 0.0f, 0.0f});  // the rest pose
  LevelManager* lm = LevelManager::Instance();
  if (lm && lm->objectForPaint)
    if (auto* r = lm->objectForPaint->GetComponentInChildren<engine::MeshRenderer>())
      transform()->SetPosition(r->bounds().center);
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  // Tutorial levels leave the painter's flag untouched here, though the event below is still
  // raised.
  if (lm && !lm->level->hasTutorial)
    if (MousePainter* painter = MousePainter::Instance()) painter->paintingEnabled = true;
  // Raised last, so handlers find the brush already posed and the painter's flag already set.
  PaintingEnabled();
}

}  // namespace TintoryGame
