// Button: a clickable overlay element. A click is a pointer that went down on the button and is
// released over it; the UI event system then calls Click, and game code subscribes to onClick.
#pragma once

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  Event<> onClick;

  // The button's image (its target graphic when that is an image).
  Image* image() const { return dynamic_cast<Image*>(target()); }

  // Raises onClick unless the button is inactive, disabled or not interactable; true if raised.
  bool Click() {
    if (!IsInteractable()) return false;
    if (onClick.Count() > 0) Audio::Cue("ButtonTap");
    onClick.Invoke();
    return true;
  }

  void OnPointerClick(PointerEventData&) override { Click(); }
};

}  // namespace engine::ui
