// The objects of level families. A family's stages paint one object part by part (a house: its
// walls, then its roof, then its door), so all its stage templates share one mesh and one
// texture, in which every part has islands of its own. Each stage has its own template
// ("obj_<family>_<part>") and mask ("mask_<family>_<part>", the texels of its part that a player
// can reach on the still object).
//
// No paint is carried from one scene to the next: a later stage's copy shows the parts of the
// stages before it in those stages' target colours, read from the level catalogue in force when
// the copy appears (FamilyStageLook).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"

namespace engine {
class Material;
}

namespace TintoryContent::Objects {

// The parts of one family, in stage order ("house": walls, roof, door).
struct FamilyParts {
  std::string family;
  std::vector<std::string> parts;
};
const std::vector<FamilyParts>& FamilyList();

inline std::string FamilyTemplateName(const FamilyParts& f, size_t part) {
  return "obj_" + f.family + "_" + f.parts[part];
}
inline std::string FamilyMaskName(const FamilyParts& f, size_t part) {
  return "mask_" + f.family + "_" + f.parts[part];
}

// Which part each texel of a family's texture belongs to.
struct FamilyLayout {
  std::string family;
  std::vector<std::string> stageTemplates;  // the template of each part, in stage order
  int width = 0, height = 0;
  std::vector<int8_t> partOf;  // per texel, in the texture's order: the part's index, or -1

  // The part a stage template paints, or -1 when it is not one of this family's.
  int PartOf(const std::string& templateName) const;
};

}  // namespace TintoryContent::Objects

namespace TintoryContent {

// On every stage template of a family. When its copy is the object of a sub-level, it colours
// the parts of the family's earlier stages (the main level, then the sub-levels before this one)
// in their target colours, multiplied into a main texture of this copy's own so the line art
// still reads. The template's texture and material are never changed, and the paint texture is
// left alone, so the painted share counts only what is painted here.
class FamilyStageLook : public engine::Component {
 public:
  std::shared_ptr<const Objects::FamilyLayout> layout;
  int part = 0;  // the part this stage paints

  // This copy's own main texture, or null while it shows the template's.
  const engine::Texture* ownLook() const { return look_.get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::Texture> look_;
  std::weak_ptr<engine::Material> material_;
  const engine::Texture* templateLook_ = nullptr;
};

}  // namespace TintoryContent
