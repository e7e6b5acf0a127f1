// MeshRenderer: draws the mesh of the MeshFilter on the same object with its material slots
// (one per submesh; this engine draws every slot over the whole mesh).
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  // The mesh's local box through the object's transform; a zero box at the object's position
  // when there is no filter or mesh.
  Bounds bounds() const override;
};

}  // namespace engine
