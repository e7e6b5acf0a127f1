// Small components the scene assembly needs: glue between authored objects, not game rules.
#pragma once

#include "game/mixing/Liquid.h"
#include "platform/Object.h"

namespace TintoryContent {

// Removes its object a fixed time after it appears (fireworks and other one-shot effects).
class AutoDestroy : public engine::Component {
 public:
  float lifetime = 3.0f;

 protected:
  void Start() override { engine::Destroy(gameObject(), lifetime); }
};

// Keeps the liquid-surface collider on top of the liquid, whatever its size, so every drop that
// falls into the vessel meets it.
class LiquidSurfaceFollower : public engine::Component {
 public:
  TintoryGame::Liquid* liquid = nullptr;
  float meshHalfHeight = 1.0f;  // the liquid mesh spans -1..1 in y

  void Follow() {
    if (!liquid) return;
    engine::Transform* l = liquid->transform();
    glm::vec3 p = transform()->position();
    p.y = l->position().y + meshHalfHeight * l->localScale().y;
    transform()->SetPosition(p);
  }

 protected:
  void Start() override { Follow(); }
  void FixedUpdate() override { Follow(); }
  void LateUpdate() override { Follow(); }
};

}  // namespace TintoryContent
