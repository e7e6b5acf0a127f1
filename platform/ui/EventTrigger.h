// EventTrigger: a list of entries, each running its callbacks when the UI event system sends a
// pointer event of the entry's kind to this element.
#pragma once

#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/PointerEventData.h"

namespace engine::ui {

enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  Drag,
  Drop,
  Scroll,
  InitializePotentialDrag,
  BeginDrag,
  EndDrag,
};

const char* EventTriggerTypeName(EventTriggerType type);  // "PointerDown", for log lines

class EventTrigger : public Component {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<PointerEventData&> callback;
  };

  std::vector<Entry> triggers;  // the entries, in the order they run

  // Runs the callbacks of every entry of this kind, entries in list order. Nothing runs while
  // the trigger is inactive or disabled. Entries added by a callback wait for the next event.
  void Dispatch(EventTriggerType type, PointerEventData& data);
};

}  // namespace engine::ui
