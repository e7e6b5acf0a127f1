/*
 * Computes the canvas scale and links the canvas to its world's overlay module. Enabling registers
 * the canvas and keeps a weak reference to the module. Updating and disabling go through that
 * reference, doing nothing once the module is gone.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/ui/OverlayModule.h"

namespace engine::ui {

float Canvas::scaleFactor() const {
  float s = 1.0f;
  if (scaleMode == ScaleMode::ConstantPixelSize) {
    s = constantScaleFactor;
  } else {
    const World* world = World::CurrentOrNull();
    const float w = world ? static_cast<float>(world->screenWidth) : 0.0f;
    const float h = world ? static_cast<float>(world->screenHeight) : 0.0f;
    if (w > 0 && h > 0 && referenceResolution.x > 0 && referenceResolution.y > 0) {
      // Blended in log space, so halving one side and doubling the other cancel out.
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      const float logW = std::log2(w / referenceResolution.x);
      const float logH = std::log2(h / referenceResolution.y);
      // On a 2160 x 1920 screen with the default reference, logW is 1 and logH 0, so m = 0.5 gives
      // 2^0.5, about 1.41.
      s = std::exp2(logW + (logH - logW) * m);
    }
  }
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so this canvas never counts itself; disabled ancestor canvases are
  // passed over.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::OnEnable() {
  auto module = OverlayModule::For(World::Current());
  module->AddCanvas(this);
  module_ = module;
}

void Canvas::OnDisable() {
  if (auto module = module_.lock()) module->RemoveCanvas(this);
}

void Canvas::Update() {
  if (auto module = module_.lock()) module->ProcessInput();
}

}  // namespace engine::ui
