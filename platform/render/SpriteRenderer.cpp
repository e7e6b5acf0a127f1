/*
 * Derives a sprite's world bounds by carrying its flat local box through the object's transform.
 */
#include "platform/render/SpriteRenderer.h"

namespace engine {

glm::vec2 SpriteRenderer::localSize() const {
  if (!sprite || !sprite->texture) return glm::vec2(0.0f);
  // A 256 x 128 texture measures 2.56 x 1.28 units.
  return glm::vec2(static_cast<float>(sprite->texture->width),
                   static_cast<float>(sprite->texture->height)) /
         kPixelsPerUnit;
}

Bounds SpriteRenderer::bounds() const {
  const glm::vec2 size = localSize();
  return Bounds(glm::vec3(0.0f), glm::vec3(size, 0.0f))
      .Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
