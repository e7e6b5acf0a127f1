/*
 * Derives the world box anew on each call, so a moved object or newly assigned mesh shows at the
 * next read.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return Bounds(transform()->position(), glm::vec3(0.0f));
  return filter->sharedMesh()->bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
