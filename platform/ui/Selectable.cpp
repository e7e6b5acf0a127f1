#include "platform/ui/Selectable.h"

namespace engine::ui {

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

Color Selectable::stateColor() const {
  Color c = colors.normalColor;
  if (!interactable)
    c = colors.disabledColor;
  else if (pressed_)
    c = colors.pressedColor;
  return c * colors.colorMultiplier;
}

void Selectable::ApplyTint() const {
  if (Graphic* g = target()) g->SetTint(stateColor());
}

void Selectable::OnDisable() {
  // A disabled widget shows its graphic untinted and forgets any press in progress.
  pressed_ = false;
  if (Graphic* g = target()) g->SetTint(Color::White());
}

}  // namespace engine::ui
