/*
 * Runs the painting stage from LevelManager's events and a raycast made each frame. When mixing
 * completes or the bonus object changes, the handlers choose the surface and threshold, and
 * InitializeCanvas sizes the readback texture to match. Update then paints where the ray lands
 * and, after enough pointer travel, starts CheckPaintedSurface. That routine reads the surface
 * back, counts the painted share through the optional mask and hands it to OnPaint, which decides
 * completion. Whoever changes paintObject_ must call InitializeCanvas afterwards, because the
 * renderer, highlight, readback and texel count are all derived from it.
 */
#include "game/painting/MousePainter.h"

#include <cmath>

#include "game/core/LevelManager.h"
#include "game/mixing/RotatingObject.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/Brush.h"
#include "game/painting/Highlight.h"
#include "game/progress/PlayerData.h"
#include "game/progress/TweenUtils.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/VibrationManager.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryGame {

using Managers::LevelManager;
using Managers::PlayerData;
namespace Utils = Utilities::Utils;

namespace {

// The surface's texture set is chosen by the name of the renderer's material.
std::string MaterialName(const engine::MeshRenderer* r) {
  return r && r->sharedMaterial() ? r->sharedMaterial()->name : std::string();
}

// Example: from 350, to 10, factor 0.1 gives a difference of -340, wrapped to 20, so the result is
// 352. The result itself is not wrapped and may pass 360.
float ZAngleToward(float from, float to, float factor) {  // along the shorter arc
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return from + delta * factor;
}

}  // namespace

MousePainter::MousePainter() {
  // OnPaint schedules FillObject through Invoke with this same string, so the two spellings must
  // stay equal.
  RegisterMethod("FillObject", &MousePainter::FillObject);
  RegisterMethod("ClearObject", &MousePainter::ClearObject);
}

// ------------------------------------------------------------------ lifecycle

void MousePainter::Awake() {
  instance = this;
  LevelManager* lm = LevelManager::Instance();
  // Without a manager nothing is subscribed, and subscribed_ stays false so that OnDisable removes
  // nothing.
  if (!lm) return;
  lm->BonusTimerOver.Add(this, &MousePainter::OnBonusTimeOver);
  lm->BonusObjectChanged.Add(this, &MousePainter::OnBonusObjectChanged);
  // Kept in a field so that OnDisable takes the same branch as here, even if PlayerData's value
  // changes in between.
  buildType4_ = PlayerData::Instance()->buildType == 4;
  if (buildType4_) {
    // In this build OnMixingComplete is not subscribed, so only OnBonusObjectChanged sets up a
    // canvas.
    lm->MixingCompleted.Add(this, &MousePainter::OnPaintingCompleted);
  } else {
    lm->MixingCompleted.Add(this, &MousePainter::OnMixingComplete);
    if (lm->brush) lm->brush->PaintingEnabled.Add(this, &MousePainter::OnPaintingEnabled);
    lm->PaintingCompleted.Add(this, &MousePainter::OnPaintingCompleted);
  }
  subscribed_ = true;
}

void MousePainter::OnDisable() {
  LevelManager* lm = LevelManager::Instance();
  // Removal mirrors Awake branch by branch: a handler added there needs its counterpart here.
  if (!subscribed_ || !lm) return;
  lm->BonusTimerOver.Remove(this, &MousePainter::OnBonusTimeOver);
  lm->BonusObjectChanged.Remove(this, &MousePainter::OnBonusObjectChanged);
  if (buildType4_) {
    lm->MixingCompleted.Remove(this, &MousePainter::OnPaintingCompleted);
  } else {
    lm->MixingCompleted.Remove(this, &MousePainter::OnMixingComplete);
    if (lm->brush) lm->brush->PaintingEnabled.Remove(this, &MousePainter::OnPaintingEnabled);
    lm->PaintingCompleted.Remove(this, &MousePainter::OnPaintingCompleted);
  }
  subscribed_ = false;
}

void MousePainter::Start() {
  // In pixels: a coefficient of 0.2 on a screen 1920 high gives 384. It is worked out once, so a
  // later change of screen height has no effect.
  brushYOffset_ = brushOffsetCoef * static_cast<float>(engine::Screen::height());
  LevelManager* lm = LevelManager::Instance();
  if (lm && lm->brush) brushTransform_ = lm->brush->transform();
  // An empty helper object that remembers the angle the brush is steered to, while the visible
  // brush turns towards it over several frames.
  targetBrushTransform_ = engine::GameObject::Create("BrushTarget")->transform();
  if (spriteMarker) {
    spriteMarker->gameObject()->SetActive(false);
    spriteMarker->transform()->SetLocalScale(glm::vec3(brush.scale));
  }
}

// ------------------------------------------------------------------ stage changes

void MousePainter::OnMixingComplete() {
  // The surface must be chosen before InitializeCanvas runs at the end. In a bonus level without a
  // controller there is no surface and the threshold is 1.
  LevelManager* lm = LevelManager::Instance();
  brush.color = lm->CurColor();  // the mixed colour, not the target
  if (lm->level->isBonusLevel) {
    paintObject_ =
        lm->bonusObjectsController ? lm->bonusObjectsController->CurPaintObject() : nullptr;
    threshold =
        lm->bonusObjectsController ? lm->bonusObjectsController->CurPaintObjectThreshold() : 1.0f;
  } else {
    paintObject_ = lm->objectForPaint
                       ? lm->objectForPaint->GetComponentInChildren<engine::PaintSurface>()
                       : nullptr;
    // With a mask the threshold comes from the count, so the old value stays in force until the
    // callback runs. The callback also checks the mask's size against pixelsCount_, which
    // InitializeCanvas sets.
    if (const engine::Texture* mask = lm->level->paintTextureMask) {
      // The count may outlive this component, so the callback holds a Ref and checks it before
      // use.
      engine::Ref<MousePainter> self = this;
      StartCoroutine(Utils::CalculatePixels(mask, engine::Color::Clear(), nullptr,
                                            [self](float t, Utils::CountedTexels pixels) {
                                              if (MousePainter* p = self.Get())
                                                p->CalculateThresholdCallback(t, std::move(pixels));
                                            }));
    } else {
      threshold = lm->level->paintCompleteThreshold;
    }
  }
  InitializeCanvas();
}

void MousePainter::CalculateThresholdCallback(float t, Utils::CountedTexels pixels) {
  LevelManager* lm = LevelManager::Instance();
  // A mask must match the object's texture texel for texel; otherwise the count would read past
  // the paint texture. Fall back to the level's own threshold without a mask.
  if (!pixels || static_cast<int>(pixels->texelCount()) != pixelsCount_) {
    engine::Log::Error("Level \"", lm ? lm->level->name : std::string(), "\": its paint mask has ",
                       pixels ? pixels->texelCount() : 0, " texels but the object's texture has ",
                       pixelsCount_, "; using paintCompleteThreshold without the mask");
    threshold = lm ? lm->level->paintCompleteThreshold : 1.0f;
    // A mask left from an earlier surface must not filter this one; with none, every texel takes
    // part in the measurement.
    paintingMask_.reset();
    return;
  }
  threshold = t;
  const size_t n = pixels->texelCount();
  // The new mask is filled completely before it replaces the old one, whose contents are never
  // altered.
  auto mask = std::make_shared<std::vector<bool>>(n);
  if (pixels->isFloat()) {
    for (size_t i = 0; i < n; ++i)
      (*mask)[i] = !Utils::TexelColorsEqual(pixels->floatTexels[i], engine::Color::Clear());
  } else {
    const engine::Color32 clear{0, 0, 0, 0};  // the one 8-bit colour equal to transparent black
    // Only an exact match is left out: a fully transparent red, {255, 0, 0, 0}, still differs from
    // clear and stays in the mask.
    for (size_t i = 0; i < n; ++i) (*mask)[i] = !(pixels->texels[i] == clear);
  }
  paintingMask_ = std::move(mask);
  if (debug) engine::Log::Info("threshold=", t);
}

void MousePainter::InitializeCanvas() {
  // With no paint object every pointer below becomes null and the readback is switched off.
  paintObjectMesh_ = paintObject_ ? paintObject_->GetComponent<engine::MeshRenderer>() : nullptr;
  highlightComponent_ = paintObject_ ? paintObject_->GetComponent<Highlight>() : nullptr;
  if (highlightComponent_) highlightComponent_->blinkTime = highlightBlinkTime;
  const engine::Texture* main =
      paintObject_ ? paintObject_->GetMainTexture(MaterialName(paintObjectMesh_)) : nullptr;
  if (main) {
    texWidth_ = main->width;
    texHeight_ = main->height;
    // Same size as the main texture, so texel i of the readback corresponds to entry i of the
    // mask.
    tex_ = engine::Texture("readback", texWidth_, texHeight_, engine::Color::White());
    hasReadback_ = true;
    pixelsCount_ = texWidth_ * texHeight_;
  } else {
    // Without a main texture CheckPaintedSurface returns at once. The default count, 128 * 128 =
    // 16384, still gives the mask check a size to compare with.
    hasReadback_ = false;
    pixelsCount_ = defaultTextureSize * defaultTextureSize;
  }
}

void MousePainter::OnPaintingEnabled() {
  // Starts the target from the brush's present pose, so the first turn begins there and not at the
  // helper's initial angles.
  if (brushTransform_ && targetBrushTransform_) {
    targetBrushTransform_->SetRotation(brushTransform_->rotation());
    targetBrushTransform_->SetPosition(brushTransform_->position());
  }
  LevelManager* lm = LevelManager::Instance();
  if (lm->level->isRotating && lm->levelObjectStand)
    if (auto* spin = lm->levelObjectStand->GetComponent<RotatingObject>()) spin->active = true;
}

void MousePainter::OnPaintingCompleted() {
  // Ends only the turn in progress; paintingEnabled is left as it is.
  if (moveBrushRoutine_) StopCoroutine(moveBrushRoutine_);
}

void MousePainter::OnBonusObjectChanged() {
  LevelManager* lm = LevelManager::Instance();
  if (lm->bonusObjectsController) {
    paintObject_ = lm->bonusObjectsController->CurPaintObject();
    threshold = lm->bonusObjectsController->CurPaintObjectThreshold();
  }
  InitializeCanvas();
  // A change that arrives after the time has run out must not switch painting back on, since
  // OnBonusTimeOver has just ended it.
  if (lm->bonusTimer > 0.0f) paintingEnabled = true;
  // Lets OnPaint report completion once more, now for the new object.
  bonusObjectPainted = false;
}

void MousePainter::OnBonusTimeOver() {
  if (moveBrushRoutine_) StopCoroutine(moveBrushRoutine_);
  paintingEnabled = false;
}

// ------------------------------------------------------------------ the frame

void MousePainter::Update() {
  // The idle clock stands still too while painting is off, so that time does not count towards the
  // highlight delay.
  if (!paintingEnabled) return;
  isDragging_ = false;
  sleepTime_ += engine::Time::deltaTime();
  // Touches first (the device), else the primary mouse button (the desktop).
  if (engine::Input::touchCount() > 0) {
    const glm::vec2 p = engine::Input::GetTouch(0).position;
    curPos_ = {p.x, p.y, 0.0f};
    isDragging_ = true;
  } else if (engine::Input::GetMouseButton(0)) {
    const glm::vec2 p = engine::Input::mousePosition();
    curPos_ = {p.x, p.y, 0.0f};
    isDragging_ = true;
  }
  // Any press counts as activity, even off the object, but a running pulse is stopped only by the
  // next OnPaint.
  if (isDragging_) sleepTime_ = 0.0f;

  LevelManager* lm = LevelManager::Instance();
  engine::Camera* camera = engine::Camera::main();
  if (isDragging_ && camera) {
    engine::RaycastHit hit;
    // Only the ray is shifted by the offset; curPos_ keeps the raw pointer position for the travel
    // test further down.
    const engine::Ray ray = camera->ScreenPointToRay({curPos_.x, curPos_.y + brushYOffset_});
    if (!engine::Physics::Raycast(ray, hit)) {
      t_ = 0.0f;
    } else if (hit.collider) {
      auto* surface = hit.collider->GetComponent<engine::PaintSurface>();
      // Paint goes only to the current object. A hit on anything else still moves the brush.
      const bool onObject = surface && surface == paintObject_;
      if (onObject) {
        if (spriteMarker) {
          spriteMarker->gameObject()->SetActive(true);
          // Moved one unit back along its own forward axis, so the marker does not lie in the
          // surface it marks.
          spriteMarker->transform()->SetPosition(hit.point - spriteMarker->transform()->forward());
        }
        t_ += engine::Time::deltaTime();
        // Limits vibration to one per delay. With 0.03 s frames and a delay of 0.1, the fourth
        // frame reaches 0.12 and fires; the excess is dropped. A ray that hits nothing also
        // restarts the count.
        if (t_ >= vibrationDelay) {
          Managers::VibrationManager::Instance()->VibrateOnPaint();
          t_ = 0.0f;
        }
        switch (useMethodType) {
          case UseMethodType::RaycastHitInfo:
            erase ? surface->Erase(brush, hit) : surface->Paint(brush, hit);
            break;
          case UseMethodType::WorldPoint:
            erase ? surface->EraseAtWorldPoint(brush, hit.point)
                  : surface->PaintAtWorldPoint(brush, hit.point);
            break;
          case UseMethodType::NearestSurfacePoint:
            erase ? surface->EraseNearestTriangleSurface(brush, hit.point)
                  : surface->PaintNearestTriangleSurface(brush, hit.point);
            break;
          case UseMethodType::DirectUV:
            // This only warns: the call below still uses the hit's textureCoord.
            if (!dynamic_cast<engine::MeshCollider*>(hit.collider))
              engine::Log::Warning("Raycast may be unexpected if you do not use MeshCollider.");
            erase ? surface->EraseUVDirect(brush, hit.textureCoord)
                  : surface->PaintUVDirect(brush, hit.textureCoord);
            break;
        }
        if (lm->level->isBonusLevel && lm->shineSparklePrefab && lm->bonusObjectsController)
          if (engine::PaintSurface* cur = lm->bonusObjectsController->CurPaintObject()) {
            // The sparkle takes the prefab's own rotation, not the surface's direction, and
            // becomes a child of the bonus object so that it moves with it.
            const engine::GameObject* proto = engine::Prototype(*lm->shineSparklePrefab);
            engine::GameObject* sparkle = engine::Instantiate(*lm->shineSparklePrefab, hit.point,
                                                              proto->transform()->rotation());
            sparkle->transform()->SetParent(cur->transform(), true);
          }
      } else if (spriteMarker) {
        spriteMarker->gameObject()->SetActive(false);
      }
      if (brushTransform_) brushTransform_->SetPosition(hit.point);
      if (targetBrushTransform_) targetBrushTransform_->SetPosition(hit.point);

      // Distance is measured from the last accepted point, not the last frame, so slow drags add
      // up: at 2 pixels a frame the fourth frame, at 8, passes. This also limits how often the
      // surface is measured.
      if (glm::distance(glm::vec2(curPos_), glm::vec2(prevPos_)) > 6.0f && brushTransform_ &&
          targetBrushTransform_) {
        const float a = Utils::AngleBetweenVector2(glm::vec2(curPos_), glm::vec2(prevPos_));
        const glm::vec3 target = targetBrushTransform_->eulerAngles();
        // Goes a tenth of the way per step, which smooths jitter: from 0 with a goal of 90, z
        // becomes 9. It is computed before the target is reset below, so the brush still turns to
        // this z when off the object.
        const float z = ZAngleToward(target.z, 90.0f - a, 0.1f);
        if (onObject)
          targetBrushTransform_->SetEulerAngles({target.x, target.y, z});
        else
          targetBrushTransform_->SetEulerAngles({-160.0f, 0.0f, 0.0f});
        // Two turns running at once would both write the brush's rotation, so the old one is
        // stopped first.
        if (moveBrushRoutine_) StopCoroutine(moveBrushRoutine_);
        const glm::vec3 b = brushTransform_->eulerAngles();
        moveBrushRoutine_ = StartCoroutine(
            Utils::TransformRotateToAngles(brushTransform_, {b.x, b.y, z}, brushSpeed, {}));
        // Started after the paint calls above, so that this frame's stroke can be part of the
        // readback.
        StartCoroutine(CheckPaintedSurface());
        prevPos_ = curPos_;
      }
    }
  }
  // Once the delay has passed this repeats every frame until a press resets sleepTime_, so
  // SetHighlightActive must tolerate repeated calls with true.
  if (sleepTime_ >= highlightActivateOnSleepDelay && !lm->PaintingComplete() && highlightComponent_)
    highlightComponent_->SetHighlightActive(true);
}

// ------------------------------------------------------------------ measurement

engine::Routine MousePainter::CheckPaintedSurface() {
  if (!hasReadback_ || !paintObject_) co_return;
  // White is the unpainted base in both counts below: a texel counts as painted when it differs
  // from white.
  paintObject_->ReadBack(MaterialName(paintObjectMesh_), tex_);
  if (threadedCalculation) {
    engine::Ref<MousePainter> self = this;
    StartCoroutine(Utils::CalculatePixels(&tex_, engine::Color::White(), paintingMask_,
                                          [self](float v, Utils::CountedTexels px) {
                                            if (MousePainter* p = self.Get())
                                              p->OnPaint(v, std::move(px));
                                          }));
  } else {
    // Inline: without a mask every texel takes part, as in the background count.
    const std::optional<float> share =
        Utils::PaintedShare(tex_, engine::Color::White(), paintingMask_.get());
    // No result from the count is treated as nothing painted.
    paintedSurface_ = share.value_or(0.0f);
    OnPaint(paintedSurface_, nullptr);
  }
  co_await engine::NextFrame{};
}

void MousePainter::OnPaint(float paintedSurface, Utils::CountedTexels) {
  // Raised before the completion test, so listeners also hear partial progress: 0.4 painted with a
  // threshold of 0.8 sends 0.5. The value can exceed 1.
  ObjectPainted(paintedSurface / threshold);
  if (highlightComponent_) highlightComponent_->SetHighlightActive(false);
  if (debug) engine::Log::Debug("painted=", paintedSurface);
  // The accuracy is a tolerance below the threshold: with 0.8 and 0.01, a share of 0.78 returns
  // here and 0.795 goes on.
  if (threshold - paintingAccuracy > paintedSurface) return;
  LevelManager* lm = LevelManager::Instance();
  if (lm->level->isBonusLevel) {
    // Measurements may keep arriving before the object changes; without this flag each would start
    // another ChangeBonusObject and log the object again.
    if (bonusObjectPainted) return;
    if (lm->bonusObjectsController)
      StartCoroutine(lm->bonusObjectsController->ChangeBonusObject(3.5f));
    if (lm->level->isRotating) Invoke("FillObject", 1.0f);
    bonusObjectPainted = true;
    if (lm->bonusObjectsController)
      Managers::AnalyticsManager::Instance()->OnBonusObjectPainted(
          lm->bonusObjectsController->curBonusObjectIndex);
    return;
  }
  // The same guard for ordinary levels, held in LevelManager, so completion is set and the fill
  // scheduled only once.
  if (lm->PaintingComplete()) return;
  lm->SetPaintingComplete(true);
  if (lm->level->isRotating) Invoke("FillObject", 1.0f);
}

// ------------------------------------------------------------------ fill and clear

void MousePainter::ClearTo(engine::Color color) {
  if (paintObject_) paintObject_->FillWithColor(color);
}

void MousePainter::FillObject() {
  // The colour and the surface are read when this runs, not when OnPaint schedules it.
  ClearTo(brush.color);
}

void MousePainter::ClearObject() {
  LevelManager* lm = LevelManager::Instance();
  engine::Color c = paintObjectMesh_ && paintObjectMesh_->sharedMaterial()
                        ? paintObjectMesh_->sharedMaterial()->color()
                        : engine::Color::White();
  // Alpha does not come from the material: transparent levels clear to 0, others to 1, as does a
  // missing manager.
  c.a = lm && lm->level->isTransparent ? 0.0f : 1.0f;
  ClearTo(c);
}

}  // namespace TintoryGame
