#include "content/scene/Pennant.h"

#include <memory>
#include <string_view>
#include <vector>

#include "content/meshes/Primitives.h"
#include "content/scene/SceneParts.h"
#include "game/core/LevelManager.h"
#include "game/core/LevelsData.h"
#include "game/mixing/Waves.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent {

using engine::GameObject;
using TintoryGame::Managers::LevelManager;

namespace {

constexpr float kLength = 0.3f;   // hoist to tip, in the boat's units
constexpr float kHoist = 0.075f;  // the cloth's height at the mast
constexpr int kColumns = 24, kRows = 4;

// The cloth flat in its x-z plane, the hoist along z at x = 0, narrowing to a point at +x. Its
// waves run along x, from the mast to the tip.
std::shared_ptr<engine::Mesh> Cloth() {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  for (int c = 0; c <= kColumns; ++c) {
    const float s = static_cast<float>(c) / kColumns;
    const float half = 0.5f * kHoist * (1.0f - 0.85f * s);
    for (int r = 0; r <= kRows; ++r) {
      const float t = static_cast<float>(r) / kRows;
      positions.emplace_back(s * kLength, 0.0f, half * (2.0f * t - 1.0f));
      uv.emplace_back(s, t);
    }
  }
  std::vector<glm::uvec3> triangles;
  auto at = [](int c, int r) { return static_cast<uint32_t>(c * (kRows + 1) + r); };
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) {
      triangles.emplace_back(at(c, r), at(c, r - 1), at(c - 1, r - 1));
      triangles.emplace_back(at(c - 1, r - 1), at(c - 1, r), at(c, r));
    }
  return Meshes::Finish("pennant", std::move(positions), std::move(uv), std::move(triangles));
}

}  // namespace

GameObject* AddPennant(GameObject& parent, glm::vec3 localPosition) {
  static const auto cloth = Cloth();
  static const auto material = [] {
    auto m = std::make_shared<engine::Material>("Cloth", "pennant");
    m->SetColor(engine::Color(0.95f, 0.3f, 0.32f));
    m->SetColor("_EmissionColor", engine::Color(0.12f, 0.03f, 0.03f));
    return m;
  }();
  GameObject* pennant = AddChild(parent, "Pennant", localPosition);
  // The cloth's plane stands upright, turned a little from the camera: its waves roll it
  // towards and away from the eye, which shows in its outline as well as its light and shade.
  pennant->transform()->SetLocalEulerAngles({-90.0f, 30.0f, 0.0f});
  pennant->AddComponent<engine::MeshFilter>()->SetSharedMesh(cloth);
  pennant->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  auto* waves = pennant->AddComponent<TintoryGame::Waves>();
  waves->waveHeight = 0.02f;
  waves->speed = 8.0f;
  waves->waveLength = -22.0f;  // a little more than one wave along the cloth, running to its tip
  waves->noiseStrength = 0.01f;
  return pennant;
}

void MastPennant::OnEnable() {
  if (LevelManager* lm = LevelManager::Instance())
    lm->LevelLoaded.Add(this, &MastPennant::OnLevelLoaded);
}

void MastPennant::OnDisable() {
  if (LevelManager* lm = LevelManager::Instance())
    lm->LevelLoaded.Remove(this, &MastPennant::OnLevelLoaded);
}

void MastPennant::OnLevelLoaded(LevelData* level) {
  LevelManager* lm = LevelManager::Instance();
  if (!lm || !level || !level->levelObj || !lm->objectForPaint) return;
  if (!std::string_view(level->levelObj->name).starts_with(objectPrefix)) return;
  AddPennant(*lm->objectForPaint, mastTop);
}

void AddMastPennant(LevelManager& lm) {
  GameObject* root = lm.sceneParentObject;
  if (root) root->AddComponent<MastPennant>();
}

}  // namespace TintoryContent
