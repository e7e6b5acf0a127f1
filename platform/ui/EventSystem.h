// EventSystem: the seam between game code and the UI event system. The UI toolkit installs a
// ray caster that finds the overlay elements under a pointer; until one is installed nothing is
// ever hit, so pointer-over-UI checks read false and gameplay input is never swallowed.
#pragma once

#include <functional>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/ui/PointerEventData.h"

namespace engine::ui {

struct RaycastResult {
  Ref<GameObject> gameObject;  // the element hit
};

class EventSystem {
 public:
  // Returns every UI element under data.position, topmost first.
  using Raycaster = std::function<std::vector<RaycastResult>(const PointerEventData&)>;

  // Installs the ray caster (an empty one uninstalls); returns the one it replaces.
  static Raycaster SetRaycaster(Raycaster raycaster);
  static bool HasRaycaster();
  // Ray-casts against all UI; empty when no ray caster is installed.
  static std::vector<RaycastResult> RaycastAll(const PointerEventData& data);
};

}  // namespace engine::ui
