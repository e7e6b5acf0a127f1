// Renderer: what every drawn component shares: its material slots, shadow flags and a world
// box. Disabling the component (SetEnabled(false)) hides it.
//
// Materials: the slots hold shared materials (assets, or other renderers' materials). Reading
// `material()` / `materials()` gives this renderer copies of its own the first time and puts them
// in the slots, so later reads (shared ones included) see those copies; changing them never
// touches the asset or another renderer. `sharedMaterial()` reads the slot as it is.
#pragma once

#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
 public:
  using MaterialPtr = std::shared_ptr<Material>;

  // Slot 0 as stored (null when there are no slots); no copy is made.
  const MaterialPtr& sharedMaterial() const;
  void SetSharedMaterial(MaterialPtr material);  // slot 0 (one slot is made if there is none)
  const std::vector<MaterialPtr>& sharedMaterials() const { return slots_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);

  // This renderer's own copy of slot 0, made on first access; null when slot 0 is empty.
  Material* material();
  // Own copies of every slot (empty slots stay null).
  std::vector<Material*> materials();
  // Assigning puts the given material in the slot as a shared one: a later `material()` copies
  // it rather than editing it in place, so an asset cannot be changed by accident.
  void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
  void SetMaterials(std::vector<MaterialPtr> materials) {
    SetSharedMaterials(std::move(materials));
  }

  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;

  // World-space box around what this renderer draws.
  virtual Bounds bounds() const = 0;

 private:
  Material* OwnCopy(size_t slot);
  bool InSlots(const MaterialPtr& material) const;

  std::vector<MaterialPtr> slots_;
  std::vector<MaterialPtr> ownCopies_;  // made by this renderer; kept while still in a slot
};

}  // namespace engine
