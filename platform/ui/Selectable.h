// Selectable: the base of the interactive widgets (Button, Slider). It tints its target graphic
// by state: pressed while a pointer that went down on it is held over it, disabled while not
// interactable. The UI event system calls the pointer hooks.
#pragma once

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1.0f;
};

class Selectable : public Component {
 public:
  bool interactable = true;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // empty: the graphic on this object

  Graphic* target() const;
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Held down by a pointer that is still over it.
  bool isPressed() const { return pressed_; }
  // The state colour as drawn: disabled, pressed or normal, times the multiplier.
  Color stateColor() const;
  // Writes the state colour into the target graphic (the overlay does it every layout).
  void ApplyTint() const;

  // Pointer hooks, sent by the UI event system to the element the pointer went down on.
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}

  void SetPressedState(bool pressed) { pressed_ = pressed; }

 protected:
  void OnDisable() override;  // derived classes overriding it call this one

 private:
  bool pressed_ = false;
};

}  // namespace engine::ui
