#include <optional>

#include "content/objects/FamilyObjects.h"
#include "game/core/LevelManager.h"
#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent {

namespace Objects {

int FamilyLayout::PartOf(const std::string& templateName) const {
  for (size_t i = 0; i < stageTemplates.size(); ++i)
    if (stageTemplates[i] == templateName) return static_cast<int>(i);
  return -1;
}

}  // namespace Objects

using TintoryGame::Managers::LevelManager;

void FamilyStageLook::Start() {
  LevelManager* lm = LevelManager::Instance();
  // Only the level's own object: not the outline copy of a tutorial, a preview or a stand.
  if (!layout || !lm || !lm->level || lm->objectForPaint != gameObject()) return;
  const LevelData& level = *lm->level;
  if (!level.isSubLevel || !level.mainLevel) return;  // stage 1 or a single level

  std::vector<const LevelData*> earlier{level.mainLevel};
  for (const LevelData* sub : level.mainLevel->subLevels) {
    if (sub == &level) break;
    earlier.push_back(sub);
  }
  std::vector<std::optional<engine::Color>> colourOf(layout->stageTemplates.size());
  bool any = false;
  for (const LevelData* stage : earlier) {
    const int p = stage->levelObj ? layout->PartOf(stage->levelObj->name) : -1;
    if (p < 0) {
      engine::Log::Warning(
          "Level \"", level.name, "\": its earlier stage \"", stage->name, "\" paints ",
          stage->levelObj ? "\"" + stage->levelObj->name + "\"" : "no object",
          ", which is not a part of the ", layout->family, ", so that stage is not shown");
      continue;
    }
    if (p == part) continue;  // painted again here, so it starts white
    colourOf[static_cast<size_t>(p)] = stage->targetColor;
    any = true;
  }
  if (!any) return;

  auto* renderer = GetComponent<engine::MeshRenderer>();
  engine::Material* material = renderer ? renderer->material() : nullptr;  // this copy's own
  const engine::Texture* art = material ? material->mainTexture() : nullptr;
  engine::DrawDeferred(art);  // drawn when first read, and given up after the renderer's upload
  if (!art || art->width != layout->width || art->height != layout->height ||
      art->texelCount() != layout->partOf.size()) {
    engine::Log::Warning("Level \"", level.name, "\": the object's texture does not have the ",
                         layout->family, "'s layout of ", layout->width, " x ", layout->height,
                         " texels, so the earlier stages are not shown");
    return;
  }
  // Kept in floats: the earlier parts show the art times their colour exactly, without a second
  // rounding on top of the art's own (one small texture per painted object).
  look_ = std::make_unique<engine::Texture>(art->name + " (" + level.name + ")", art->width,
                                            art->height, engine::TextureFormat::RGBAFloat);
  look_->SetTexels(art->width, art->height, art->GetPixels());
  for (size_t i = 0; i < look_->texelCount(); ++i) {
    const int p = layout->partOf[i];
    if (p < 0 || !colourOf[static_cast<size_t>(p)]) continue;
    const engine::Color c = *colourOf[static_cast<size_t>(p)];
    const engine::Color texel = look_->Texel(i);
    look_->SetTexel(i, engine::Color(texel.r * c.r, texel.g * c.g, texel.b * c.b, texel.a));
  }
  look_->Touch();
  templateLook_ = art;
  material->SetMainTexture(look_.get());
  material_ = renderer->sharedMaterial();
}

// The material must not keep pointing at a texture that goes with this component.
void FamilyStageLook::OnDestroy() {
  if (const std::shared_ptr<engine::Material> material = material_.lock())
    if (look_ && material->mainTexture() == look_.get()) material->SetMainTexture(templateLook_);
}

}  // namespace TintoryContent
