#include "platform/ui/EventSystem.h"

#include <utility>

namespace engine::ui {

namespace {
EventSystem::Raycaster& Current() {
  static EventSystem::Raycaster raycaster;
  return raycaster;
}
}  // namespace

EventSystem::Raycaster EventSystem::SetRaycaster(Raycaster raycaster) {
  return std::exchange(Current(), std::move(raycaster));
}

bool EventSystem::HasRaycaster() {
  return static_cast<bool>(Current());
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEventData& data) {
  // Copy first: a ray caster that uninstalls itself while running must not destroy itself.
  const Raycaster raycaster = Current();
  if (!raycaster) return {};
  return raycaster(data);
}

}  // namespace engine::ui
