// SpriteRenderer: a sprite drawn as a quad in the object's x-y plane, centred on the object,
// tinted by `color`. A sprite measures its texture's pixels at kPixelsPerUnit per world unit.
#pragma once

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  static constexpr float kPixelsPerUnit = 100.0f;

  const Sprite* sprite = nullptr;  // owned by the asset store
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;  // higher draws later (on top) among sprites

  // Local size of the quad in world units; zero without a sprite or texture.
  glm::vec2 localSize() const;
  Bounds bounds() const override;
};

}  // namespace engine
