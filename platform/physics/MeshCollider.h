// MeshCollider: the triangles of a mesh as a collider, through the object's full transform
// (scale included). Hits report the triangle, its barycentric weights and the texture coordinate
// there. Back faces are not hit unless Physics::queriesHitBackfaces is on. A mirrored object
// (negative scale) keeps its front faces where its normals point, as it is drawn.
#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/MeshBvh.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds bounds() const override;

 protected:
  // Takes the MeshFilter's mesh when none was assigned, as a collider added beside one expects.
  void Awake() override;
  bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  mutable std::shared_ptr<const MeshBvh> tree_;  // keeps the mesh's ray-cast tree while we live
};

}  // namespace engine
