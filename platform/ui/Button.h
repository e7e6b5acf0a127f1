// Button: a clickable overlay element. The UI event system calls Click when a press is released
// over it; game code subscribes to onClick.
#pragma once

#include "platform/Event.h"
#include "platform/Object.h"

namespace engine::ui {

class Button : public Component {
 public:
  Event<> onClick;
  bool interactable = true;

  // Raises onClick unless the button is inactive, disabled or not interactable; true if raised.
  bool Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
  }
};

}  // namespace engine::ui
