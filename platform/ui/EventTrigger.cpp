#include "platform/ui/EventTrigger.h"

namespace engine::ui {

const char* EventTriggerTypeName(EventTriggerType type) {
  switch (type) {
    case EventTriggerType::PointerEnter:
      return "PointerEnter";
    case EventTriggerType::PointerExit:
      return "PointerExit";
    case EventTriggerType::PointerDown:
      return "PointerDown";
    case EventTriggerType::PointerUp:
      return "PointerUp";
    case EventTriggerType::PointerClick:
      return "PointerClick";
    case EventTriggerType::Drag:
      return "Drag";
    case EventTriggerType::Drop:
      return "Drop";
    case EventTriggerType::Scroll:
      return "Scroll";
    case EventTriggerType::InitializePotentialDrag:
      return "InitializePotentialDrag";
    case EventTriggerType::BeginDrag:
      return "BeginDrag";
    case EventTriggerType::EndDrag:
      return "EndDrag";
  }
  return "Unknown";
}

void EventTrigger::Dispatch(EventTriggerType type, PointerEventData& data) {
  if (!isActiveAndEnabled()) return;
  // Callbacks may add entries (growing the vector) or destroy this trigger, so run from copies:
  // an Event copy shares its handler list and raises exactly what was subscribed at this point.
  std::vector<Event<PointerEventData&>> toRun;
  for (const Entry& entry : triggers)
    if (entry.eventID == type) toRun.push_back(entry.callback);
  for (const auto& callback : toRun) callback.Invoke(data);
}

}  // namespace engine::ui
