/*
 * Pulses a material between white and a dimmed white while active. Update fades from startColor to
 * endColor over blinkTime, then picks the next pair by looking at which end was just reached.
 */
#include "game/painting/Highlight.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryGame {

namespace {
// Colour equality of the painted-share count: the squared channel differences under 1e-5 squared.
bool Same(engine::Color a, engine::Color b) {
  const engine::Color d = a - b;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 9.99999944e-11f;
}
}  // namespace

void Highlight::Start() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  mat = renderer ? renderer->material() : nullptr;
  if (mat) mat->SetColor(engine::Color::White());
  defaultColor = startColor = engine::Color::White();
  endColor = startColor * minBrightness;
}

void Highlight::Update() {
  if (!isActive_ || !mat) return;
  t += engine::Time::deltaTime();
  if (t >= blinkTime) {
    t = 0.0f;
    // Ending on the dim colour means fade back up; ending on the default means dim again.
    if (!Same(endColor, defaultColor)) {
      startColor = endColor;
      endColor = defaultColor;
    } else {
      startColor = defaultColor;
      endColor = defaultColor * minBrightness;
    }
  }
  // A zero blinkTime skips the division and shows endColor directly, swapping ends each frame.
  const float f = blinkTime > 0.0f ? std::clamp(t / blinkTime, 0.0f, 1.0f) : 1.0f;
  mat->SetColor(startColor + (endColor - startColor) * f);
}

void Highlight::SetHighlightActive(bool value) {
  isActive_ = value;
  // Only the shown colour is reset; t and the fade ends stay, so reactivating resumes mid-fade.
  if (!value && mat) mat->SetColor(defaultColor);
}

}  // namespace TintoryGame
