/*
 * Manages material slots and remembers which of them hold copies this renderer made. OwnCopy
 * replaces a shared material in its slot with a copy on first access and returns that same copy
 * afterwards. Both setters then drop the records of copies no longer in a slot, so such a material
 * counts as shared if assigned again.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

namespace engine {

const Renderer::MaterialPtr& Renderer::sharedMaterial() const {
  // The method returns a reference, so the null result needs an object that outlives the call.
  static const MaterialPtr none;
  return slots_.empty() ? none : slots_[0];
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (slots_.empty())
    slots_.push_back(std::move(material));
  else
    slots_[0] = std::move(material);
  std::erase_if(ownCopies_, [&](const MaterialPtr& m) { return !InSlots(m); });
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  slots_ = std::move(materials);
  // A copy of ours handed back in (read, edited, reassigned) stays ours.
  std::erase_if(ownCopies_, [&](const MaterialPtr& m) { return !InSlots(m); });
}

bool Renderer::InSlots(const MaterialPtr& material) const {
  return std::find(slots_.begin(), slots_.end(), material) != slots_.end();
}

Material* Renderer::OwnCopy(size_t slot) {
  MaterialPtr& current = slots_[slot];
  if (!current) return nullptr;
  // Two slots holding the same shared material end up with separate copies, since each lookup
  // still finds the shared pointer.
  if (std::find(ownCopies_.begin(), ownCopies_.end(), current) == ownCopies_.end()) {
    current = std::make_shared<Material>(*current);
    ownCopies_.push_back(current);
  }
  return current.get();
}

Material* Renderer::material() {
  return slots_.empty() ? nullptr : OwnCopy(0);
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  out.reserve(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) out.push_back(OwnCopy(i));
  return out;
}

}  // namespace engine
