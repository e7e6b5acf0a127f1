/*
 * Runs a bonus round from LevelManager's events: a loaded bonus level fills the stands, and
 * PaintingEnabled sets them spinning if the level rotates. curBonusObjectIndex selects the slot in
 * both objectsIndexes (catalogue records) and bonusObjects (spawned copies), so those lists must
 * stay parallel. ChangeBonusObject advances that index and turns the whole table, and the arrival
 * callback hands control back to LevelManager.
 */
#include "game/painting/BonusObjectsController.h"

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/mixing/RotatingObject.h"
#include "game/painting/Brush.h"
#include "game/painting/MousePainter.h"
#include "game/progress/TweenUtils.h"
#include "platform/Log.h"
#include "platform/painting/PaintSurface.h"

namespace TintoryGame {

using Managers::GameManager;
using Managers::LevelManager;

// Whole-degree division: 5 stands give 72, while 7 give 51 and leave the last gap 3 degrees wider.
// Without stands the result is 0 rather than a division by zero.
int BonusObjectsController::Spacing() const {
  const int n = static_cast<int>(bonusStands.size());
  return n > 0 ? 360 / n : 0;
}

void BonusObjectsController::Awake() {
  bonusObjectsData = GameManager::Instance()->bonusObjectsData;
  if (LevelManager* lm = LevelManager::Instance()) {
    lm->LevelLoaded.Add(this, &BonusObjectsController::OnLevelLoaded);
    if (lm->brush) {
      lm->brush->PaintingEnabled.Add(this, &BonusObjectsController::OnPaintingEnabled);
      // Remembered so that OnDisable removes the brush handler only if it was added here.
      subscribedBrush_ = true;
    }
  }
}

void BonusObjectsController::OnDisable() {
  if (LevelManager* lm = LevelManager::Instance()) {
    lm->LevelLoaded.Remove(this, &BonusObjectsController::OnLevelLoaded);
    if (subscribedBrush_ && lm->brush)
      lm->brush->PaintingEnabled.Remove(this, &BonusObjectsController::OnPaintingEnabled);
  }
  subscribedBrush_ = false;
}

void BonusObjectsController::Start() {
  const int q = Spacing();
  // Pivot i is turned back by i steps: 0, -72, -144, -216 and -288 degrees for five stands.
  // ChangeBonusObject turns the table forward by the same steps, so both must use Spacing. The
  // index is cast before negation because an unsigned value would wrap.
  for (size_t i = 0; i < bonusStands.size(); ++i) {
    engine::Transform* stand = bonusStands[i];
    if (stand->parent())
      stand->parent()->SetLocalEulerAngles(
          {0.0f, static_cast<float>(-static_cast<int>(i) * q), 0.0f});
    // Stands hold still until OnPaintingEnabled switches them on.
    if (auto* spin = stand->gameObject()->GetComponent<RotatingObject>()) spin->active = false;
  }
}

void BonusObjectsController::OnLevelLoaded(LevelData* level) {
  if (level->isBonusLevel) SpawnBonusObjects();
}

void BonusObjectsController::SpawnBonusObjects() {
  if (bonusStands.empty() || !bonusObjectsData ||
      bonusObjectsData->bonusObjects.Count() < static_cast<int>(bonusStands.size())) {
    engine::Log::Error("Bonus level: the turntable has ", bonusStands.size(),
                       " stands and the bonus catalogue ",
                       bonusObjectsData ? bonusObjectsData->bonusObjects.Count() : 0,
                       " objects; it needs stands and at least as many objects");
    return;
  }
  const int n = static_cast<int>(bonusStands.size());
  std::vector<int32_t> drawn =
      Utilities::Utils::GetRandomNumbers(0, bonusObjectsData->bonusObjects.Count(), n);
  objectsIndexes.assign(drawn.begin(), drawn.end());
  // A slot whose record has no prefab stays null, and CurPaintObject then returns null for it.
  bonusObjects.assign(static_cast<size_t>(n), nullptr);
  for (int i = 0; i < n; ++i) {
    const BonusObjectData* record =
        bonusObjectsData->bonusObjects[objectsIndexes[static_cast<size_t>(i)]];
    if (!record->gameObjectPrefab) continue;
    const engine::GameObject* proto = engine::Prototype(*record->gameObjectPrefab);
    const glm::vec3 p = proto->transform()->position();
    const glm::quat r = proto->transform()->rotation();
    engine::Transform* stand = bonusStands[static_cast<size_t>(i)];
    engine::GameObject* copy =
        engine::Instantiate(*record->gameObjectPrefab, stand->position() + p, r);
    // Parented first because the local pose is relative to the parent. The prefab's own position
    // and rotation then serve as the offset from the stand.
    copy->transform()->SetParent(stand, true);
    copy->transform()->SetLocalRotation(r);
    copy->transform()->SetLocalPosition(p);
    bonusObjects[static_cast<size_t>(i)] = copy;
  }
  if (LevelManager* lm = LevelManager::Instance())
    lm->objectForPaint = bonusObjects[static_cast<size_t>(curBonusObjectIndex)];
}

engine::PaintSurface* BonusObjectsController::CurPaintObject() const {
  // Before a spawn the list is empty, so even index 0 is out of range.
  if (curBonusObjectIndex < 0 || curBonusObjectIndex >= static_cast<int>(bonusObjects.size()))
    return nullptr;
  engine::GameObject* go = bonusObjects[static_cast<size_t>(curBonusObjectIndex)];
  return go ? go->GetComponent<engine::PaintSurface>() : nullptr;
}

// Reads the catalogue record, not the spawned copy, so a slot without a prefab still has its
// threshold. The fallback is 1 when there is no catalogue or no drawn record.
float BonusObjectsController::CurPaintObjectThreshold() const {
  if (!bonusObjectsData || curBonusObjectIndex < 0 ||
      curBonusObjectIndex >= static_cast<int>(objectsIndexes.size()))
    return 1.0f;
  return bonusObjectsData->bonusObjects[objectsIndexes[static_cast<size_t>(curBonusObjectIndex)]]
      ->paintThreshold;
}

void BonusObjectsController::OnPaintingEnabled() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm || !lm->level->isRotating) return;
  for (engine::Transform* stand : bonusStands)
    if (auto* spin = stand->gameObject()->GetComponent<RotatingObject>()) spin->active = true;
}

engine::Routine BonusObjectsController::ChangeBonusObject(float delay) {
  LevelManager* lm = LevelManager::Instance();
  if (!lm) co_return;
  if (curBonusObjectIndex >= 0 && curBonusObjectIndex < static_cast<int>(objectsIndexes.size()))
    lm->Reward(
        bonusObjectsData->bonusObjects[objectsIndexes[static_cast<size_t>(curBonusObjectIndex)]]
            ->reward);
  // On the last slot, index 4 of 5, completion is set before the wait, so the check after the
  // delay ends the routine without another turn.
  if (curBonusObjectIndex + 1 == static_cast<int>(bonusObjects.size()))
    lm->SetPaintingComplete(true);
  co_await engine::WaitForSeconds{delay};
  // Fetched again because the manager may have gone, or painting may have completed, while the
  // routine was suspended.
  lm = LevelManager::Instance();
  if (!lm || lm->PaintingComplete()) co_return;
  if (MousePainter* painter = MousePainter::Instance()) painter->paintingEnabled = false;
  // The index moves on even when the timer has run out and no turn follows.
  ++curBonusObjectIndex;
  if (lm->bonusTimer <= 0.0f || curBonusObjectIndex >= static_cast<int>(bonusObjects.size()))
    co_return;
  lm->objectForPaint = bonusObjects[static_cast<size_t>(curBonusObjectIndex)];
  // With the default startAngle and five stands, slot 2 gives -45 + 2 * 72 = 99 degrees.
  const float yaw = startAngle + static_cast<float>(curBonusObjectIndex * Spacing());
  // The arrival callback tests this handle, so it does nothing if the controller has gone by then.
  engine::Ref<BonusObjectsController> self = this;
  Utilities::Utils::TransformCallback arrived = [self](engine::Transform* t) {
    if (BonusObjectsController* c = self.Get()) c->BonusObjectChangingCallback(t);
  };
  // Built as a named routine first: GCC 12 destroys temporaries of a co_await expression twice.
  engine::Routine turn = Utilities::Utils::TransformRotateToAngles(transform(), {0.0f, yaw, 0.0f},
                                                                   rotationSpeed, arrived);
  co_await turn;
}

void BonusObjectsController::BonusObjectChangingCallback(engine::Transform*) {
  if (LevelManager* lm = LevelManager::Instance()) lm->ChangeBonusObject();
}

}  // namespace TintoryGame
