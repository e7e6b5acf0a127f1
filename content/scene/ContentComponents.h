// Small components the scene assembly needs: glue between authored objects, not game rules.
#pragma once

#include <cmath>

#include "game/mixing/Liquid.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"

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

// Keeps the camera's view as wide as on a 9:16 phone on taller ones (9:19.5, 9:21): the vertical
// field of view grows instead of the sides of the vessel being cut off.
class FitWidthCamera : public engine::Component {
 public:
  float fieldOfView = 40.0f;             // vertical, at the reference shape and wider
  float referenceAspect = 9.0f / 16.0f;  // width / height

 protected:
  void LateUpdate() override {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const float aspect = camera->aspect();
    float fov = fieldOfView;
    if (aspect > 0.0f && aspect < referenceAspect) {
      const float half = std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f);
      fov = 2.0f * std::atan(half * referenceAspect / aspect) * 180.0f / 3.14159265f;
    }
    camera->fieldOfView = fov;
  }
};

}  // namespace TintoryContent
