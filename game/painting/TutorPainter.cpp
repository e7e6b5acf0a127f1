/*
 * Paints a demonstration stroke by casting a ray from this object on each update and painting
 * wherever it lands. Start subscribes to the brush's PaintingEnabled event and collects the
 * brush's renderers; the event copies the look of the player's brush, plays the animation and
 * hides those renderers. From then on Update paints until HideTutor clears the demonstration,
 * shows the renderers again and switches this object off.
 */
#include "game/painting/TutorPainter.h"

#include "game/core/LevelManager.h"
#include "game/hud/UIManager.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "platform/animation/Animation.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryGame {

using Managers::LevelManager;

void TutorPainter::Start() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm || !lm->brush) return;
  lm->brush->PaintingEnabled.Add(this, &TutorPainter::OnPaintingEnabled);
  subscribed_ = true;
  brushMeshRenderers = lm->brush->GetComponentsInChildren<engine::MeshRenderer>(true);
}

void TutorPainter::OnDisable() {
  // The flag stays false when Start found no level or brush, so there is nothing to remove.
  if (!subscribed_) return;
  if (LevelManager* lm = LevelManager::Instance())
    if (lm->brush) lm->brush->PaintingEnabled.Remove(this, &TutorPainter::OnPaintingEnabled);
  subscribed_ = false;
}

void TutorPainter::OnPaintingEnabled() {
  const engine::PaintBrushSettings& player = MousePainter::Instance()->brush;
  // Starting from fresh settings means only the fields set below differ from the defaults.
  brush = engine::PaintBrushSettings();
  brush.brushTexture = player.brushTexture;
  brush.color = player.color;
  brush.colorBlendMode = player.colorBlendMode;
  brush.scale = brushScale;
  if (auto* anim = GetComponent<engine::Animation>()) anim->Play();
  paintingEnabled = true;
  for (engine::MeshRenderer* r : brushMeshRenderers) r->SetEnabled(false);
}

void TutorPainter::Update() {
  if (!paintingEnabled) return;
  engine::RaycastHit hit;
  // The ray runs against the forward axis, so the object's back must face the surface.
  const engine::Ray ray{transform()->position(), -transform()->forward()};
  if (!engine::Physics::Raycast(ray, hit) || !hit.collider) return;
  if (auto* surface = hit.collider->GetComponent<engine::PaintSurface>())
    surface->PaintUVDirect(brush, hit.textureCoord);
}

void TutorPainter::HideTutor() {
  if (UI::UIManager* hud = UI::UIManager::Instance()) hud->CloseTransparentPaintingTutorPanel();
  MousePainter* painter = MousePainter::Instance();
  painter->ClearObject();
  painter->paintingEnabled = true;
  paintingEnabled = false;
  for (engine::MeshRenderer* r : brushMeshRenderers) r->SetEnabled(true);
  gameObject()->SetActive(false);
}

}  // namespace TintoryGame
