// BonusObjectsController: the turntable of a bonus level. Draws five distinct objects from the
// bonus catalogue onto its stands, tells the paint controller which one to paint, pays each
// painted object and turns the next one to the front.
#pragma once

#include <vector>

#include "game/core/BonusObjectsData.h"
#include "game/core/LevelsData.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {
class PaintSurface;
}

namespace TintoryGame {

class BonusObjectsController : public engine::Component {
 public:
  std::vector<engine::Transform*> bonusStands;  // one per slot; each stand's parent is a pivot
  float startAngle = -45.0f;
  float rotationSpeed = 4.0f;
  std::vector<engine::GameObject*> bonusObjects;
  int curBonusObjectIndex = 0;
  std::vector<int> objectsIndexes;
  BonusObjectsData* bonusObjectsData = nullptr;

  engine::PaintSurface* CurPaintObject() const;
  float CurPaintObjectThreshold() const;
  int CurPaintObjectObjectIndex() const { return curBonusObjectIndex; }

  void OnLevelLoaded(LevelData* level);
  void OnPaintingEnabled();
  void SpawnBonusObjects();
  // Pays for the current object and, after `delay` seconds, turns the next one into place.
  engine::Routine ChangeBonusObject(float delay);
  void BonusObjectChangingCallback(engine::Transform* t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  int Spacing() const;  // degrees between stands, 360 / n in whole degrees
  bool subscribedBrush_ = false;
};

}  // namespace TintoryGame
