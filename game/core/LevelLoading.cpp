// Level loading: dresses the scene for the current level record once per attempt.
#include <string>

#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/mixing/Flow.h"
#include "game/mixing/Liquid.h"
#include "game/painting/BonusObjectsController.h"
#include "game/painting/Highlight.h"
#include "game/progress/PlayerData.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryGame::Managers {

namespace {

void Hide(engine::GameObject* go) {
  if (go) go->SetActive(false);
}

// Gives null for a missing flow or one without a parent, which Hide accepts, so the two can be
// chained without a check between them.
engine::GameObject* ParentObject(const Flow* flow) {
  if (!flow || !flow->transform()->parent()) return nullptr;
  return flow->transform()->parent()->gameObject();
}

// A pipe's material shows the plain colour and glows with half of it.
void TintPipe(const LevelManager::MaterialPtr& material, engine::Color color) {
  if (!material) return;
  material->SetColor(color);
  material->SetColor("_EmissionColor", color * 0.5f);
}

}  // namespace

// curLevel counts from 0 and may run past the end of the list, while index is the place in the
// list. Sub-levels take no number of their own, so those up to and including index are subtracted,
// plus all of them once for each full pass. With 10 records, 2 of them sub-levels, curLevel 12 and
// index 2 with one sub-level so far: 12 - (1 + 2 * 1) + 1 gives "10".
std::string LevelManager::LevelNumberFor(const LevelsData& levels, int curLevel, int index) {
  const int n = levels.levels.Count();
  int subLevelsUpTo = 0;
  for (int i = 0; i <= index && i < n; ++i) subLevelsUpTo += levels.levels[i]->isSubLevel ? 1 : 0;
  // The test on n also keeps the division below from dividing by zero when the list is empty.
  if (n > 0 && curLevel + 1 > n) {
    int subLevelsInAll = 0;
    for (const LevelData* l : levels.levels) subLevelsInAll += l->isSubLevel ? 1 : 0;
    subLevelsUpTo += subLevelsInAll * (curLevel / n);
  }
  return std::to_string(curLevel - subLevelsUpTo + 1);
}

std::string LevelManager::SublevelSuffixFor(const LevelData& l) {
  // The main level is part 1 of its group, so the sub-level with subLevelIndex 0 becomes "_2", the
  // next "_3"; a level outside a group gets no suffix.
  if (l.subLevels.Count() > 0) return "_1";
  if (l.isSubLevel) return "_" + std::to_string(l.subLevelIndex + 2);
  return "";
}

void LevelManager::ChangeVessel(int vesselIndex) {
  const VesselsData* vessels = GameManager::Instance()->vesselsData;
  // Also taken when the record has no prefab or the scene has no vessel; the vessel then keeps its
  // present look.
  if (!vessels || vesselIndex < 0 || vesselIndex >= vessels->vessels.Count() ||
      !vessels->vessels[vesselIndex]->gamePrefab || !vessel) {
    engine::Log::Error("ChangeVessel: there is no vessel ", vesselIndex);
    return;
  }
  // The prefab serves only as a source of mesh and materials. The scene's vessel object stays the
  // same one, so pointers to it remain valid.
  const engine::GameObject* look = engine::Prototype(*vessels->vessels[vesselIndex]->gamePrefab);
  const auto* lookFilter = look->GetComponent<engine::MeshFilter>();
  const auto* lookRenderer = look->GetComponent<engine::MeshRenderer>();
  if (lookFilter) {
    if (auto* filter = vessel->GetComponent<engine::MeshFilter>())
      filter->SetSharedMesh(lookFilter->sharedMesh());
    // The collider takes the same mesh as the filter, so that physics follows the visible shape.
    if (auto* collider = vessel->GetComponent<engine::MeshCollider>())
      collider->SetSharedMesh(lookFilter->sharedMesh());
  }
  auto* renderer = vessel->GetComponent<engine::MeshRenderer>();
  if (!renderer || !lookRenderer) return;
  if (level->isBonusLevel) {
    // One entry per material slot of the chosen vessel: a look with 3 materials gets the bonus
    // material 3 times, leaving no part of the mesh in its normal material.
    renderer->SetSharedMaterials(
        std::vector<MaterialPtr>(lookRenderer->sharedMaterials().size(), vesselBonusMaterial));
  } else {
    renderer->SetSharedMaterials(lookRenderer->sharedMaterials());
  }
}

// Needs a levels catalogue in force and a levelIndex inside its list, as neither is checked here.
// The record must be set before the dressing methods run, because they read everything from it.
void LevelManager::LoadLevel() {
  Hide(coinsStack);
  Hide(tutorBrush);
  PlayerData* profile = PlayerData::Instance();
  ChangeVessel(profile->selectedVessel);

  const LevelsData& levels = *GameManager::Instance()->levelsData;
  level = levels.levels[levelIndex];
  levelNumberString_ = LevelNumberFor(levels, profile->curLevel, levelIndex);
  if (profile->curLevel == 0) similarColorsThreshold *= 2.0f;  // first-level help
  sublevelNumberString_ = SublevelSuffixFor(*level);

  if (level->isBonusLevel)
    DressBonusLevel();
  else
    DressNormalLevel();
  // Build type 2 starts frozen when the centre pipe pours; the HUD restarts the clock. Any
  // other level starts with the clock running, also when the last one was left still frozen.
  const bool frozen = profile->buildType == 2 && !level->isBonusLevel && level->addAutoFlow;
  engine::Time::SetTimeScale(frozen ? 0.0f : 1.0f);
  // Comes last, so that whatever reacts to it finds the scene dressed and the clock set.
  LevelLoaded(level);
}

void LevelManager::DressBonusLevel() {
  Hide(levelObjectStand);
  // This writes into the catalogue record itself, so the colour stays there after the attempt
  // ends.
  if (liquidBonusMaterial) level->targetColor = liquidBonusMaterial->color();
  if (liquid)
    if (auto* r = liquid->GetComponent<engine::MeshRenderer>())
      r->SetSharedMaterial(liquidBonusMaterial);
  if (backgroundObject)
    if (auto* r = backgroundObject->GetComponent<engine::MeshRenderer>())
      r->SetSharedMaterial(backgroundBonusMaterial);
  for (engine::GameObject* fog : fogObjects)
    if (auto* sprite = fog ? fog->GetComponent<engine::SpriteRenderer>() : nullptr)
      sprite->color = fogBonusColor;
  if (lineProjector) lineProjector->gameObject()->SetActive(false);

  engine::GameObject* leftPipe = ParentObject(leftFlow);
  engine::GameObject* rightPipe = ParentObject(rightFlow);
  // The pipes are swapped as a pair or not at all. Each copy takes the position and rotation of
  // the pipe it replaces.
  if (bonusPipePrefab && leftPipe && rightPipe) {
    engine::GameObject* leftCopy = engine::Instantiate(
        *bonusPipePrefab, leftPipe->transform()->position(), leftPipe->transform()->rotation());
    engine::GameObject* rightCopy = engine::Instantiate(
        *bonusPipePrefab, rightPipe->transform()->position(), rightPipe->transform()->rotation());
    leftPipe->SetActive(false);
    rightPipe->SetActive(false);
    // From here on the flows are those of the copies; the old ones sit under pipes that were just
    // switched off.
    leftFlow = leftCopy->GetComponentInChildren<Flow>();
    rightFlow = rightCopy->GetComponentInChildren<Flow>();
  }
  // The whole centre pipe goes, while for the start flow only its own object is switched off.
  Hide(ParentObject(centerFlow));
  if (startFlow) startFlow->gameObject()->SetActive(false);
  if (vessel)
    if (auto* r = vessel->GetComponent<engine::MeshRenderer>())
      r->SetSharedMaterial(vesselBonusMaterial);
  if (vesselStand)
    if (auto* r = vesselStand->GetComponent<engine::MeshRenderer>())
      r->SetSharedMaterial(vesselStandBonusMaterial);
}

void LevelManager::DressNormalLevel() {
  if (level->levelObj) {
    objectForPaint = engine::Instantiate(*level->levelObj);
    // Only levels that belong to a group, as main level or as sub-level, get the highlight on
    // their paintable surface.
    if (level->subLevels.Count() > 0 || level->isSubLevel) {
      if (auto* surface = objectForPaint->GetComponentInChildren<engine::PaintSurface>())
        surface->gameObject()->AddComponent<Highlight>();
    }
    if (levelObjectStand)
      objectForPaint->transform()->SetParent(levelObjectStand->transform(), true);
    if (level->isTransparent && level->hasTutorial) {
      if (tutorBrush) tutorBrush->SetActive(true);
      // The outline is a second instance of the same prefab under the same stand, so it matches
      // the painted object's shape.
      outlineObject = engine::Instantiate(*level->levelObj);
      if (levelObjectStand)
        outlineObject->transform()->SetParent(levelObjectStand->transform(), true);
      // Collider and paint surface are switched off on the outline, leaving the first instance as
      // the one that is hit and painted.
      if (auto* c = outlineObject->GetComponentInChildren<engine::MeshCollider>())
        c->SetEnabled(false);
      if (auto* s = outlineObject->GetComponentInChildren<engine::PaintSurface>())
        s->SetEnabled(false);
      if (auto* r = outlineObject->GetComponent<engine::MeshRenderer>()) {
        r->SetSharedMaterial(outlineMaterial);
        // Without this the object would cast its shadow twice, once for each instance.
        r->shadowCastingMode = engine::ShadowCastingMode::Off;
      }
    }
  }
  if (bonusObjectsController) bonusObjectsController->gameObject()->SetActive(false);

  // Pipe and flow get the same colour from the record, each side on its own, so a missing material
  // or flow leaves the other still coloured.
  TintPipe(leftPipeMaterial, level->leftFlowColor);
  if (leftFlow) leftFlow->SetFlowColor(level->leftFlowColor);
  TintPipe(rightPipeMaterial, level->rightFlowColor);
  if (rightFlow) rightFlow->SetFlowColor(level->rightFlowColor);

  if (startFlow) {
    if (level->addFlowOnStart)
      startFlow->SetFlowColor(level->startFlowColor);
    else
      startFlow->gameObject()->SetActive(false);
  }
  // Without an automatic flow the parent object is hidden, which removes the centre pipe together
  // with its flow.
  if (level->addAutoFlow) {
    if (centerFlow) centerFlow->SetFlowColor(level->autoFlowColor);
    TintPipe(centerPipeMaterial, level->autoFlowColor);
  } else {
    Hide(ParentObject(centerFlow));
  }
}

}  // namespace TintoryGame::Managers
