// MeshFilter: which mesh an object draws. `sharedMesh()` is the mesh as assigned (often shared
// with a template and other objects); reading `mesh()` gives the object its own copy the first
// time and keeps it, so edits never reach the shared one.
#pragma once

#include <memory>

#include "platform/Object.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return shared_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // This object's own mesh: a copy of the shared one made on first access (an empty new mesh
  // when none is assigned). Afterwards `sharedMesh()` is that copy too.
  Mesh* mesh();
  // Assigns as shared: a later `mesh()` still copies rather than edit an asset in place.
  void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

 private:
  std::shared_ptr<Mesh> shared_;
  std::shared_ptr<Mesh> own_;  // the copy this filter made, while it is still the one assigned
};

}  // namespace engine
