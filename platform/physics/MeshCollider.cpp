#include "platform/physics/MeshCollider.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/physics/MeshBvh.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"

namespace engine {

void MeshCollider::Awake() {
  if (mesh_) return;
  if (const MeshFilter* filter = GetComponent<MeshFilter>()) mesh_ = filter->sharedMesh();
}

Bounds MeshCollider::bounds() const {
  if (!mesh_) return Bounds(transform()->position(), glm::vec3(0.0f));
  return mesh_->bounds().Transformed(transform()->localToWorldMatrix());
}

bool MeshCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (!mesh_ || mesh_->triangleCount() == 0) return false;
  const glm::mat4 toWorld = transform()->localToWorldMatrix();
  const glm::mat3 linear(toWorld);
  // Scaled flat to nothing: no surface to hit.
  if (std::abs(glm::determinant(linear)) < 1e-18f) return false;
  const glm::mat3 toLocal = glm::inverse(linear);
  // Not renormalised: a distance along the local direction is the same world distance.
  const glm::vec3 o = toLocal * (ray.origin - glm::vec3(toWorld[3]));
  const glm::vec3 d = toLocal * ray.direction;

  // Faces are told apart in mesh space: a mirroring transform keeps the outside of a closed
  // mesh outside (its normals go through the inverse transpose), as the renderer draws it.
  const MeshBvh::Faces faces =
      Physics::queriesHitBackfaces ? MeshBvh::Faces::Both : MeshBvh::Faces::Front;
  MeshBvh::Hit found;
  tree_ = MeshBvh::For(*mesh_);
  if (!tree_->Raycast(o, d, maxDistance, faces, found)) return false;

  const glm::uvec3 tri = mesh_->triangles()[found.triangle];
  const auto& positions = mesh_->positions();
  const glm::vec3 a = positions[tri.x];
  const glm::vec3 localNormal = glm::cross(positions[tri.y] - a, positions[tri.z] - a);
  const glm::mat3 normalMatrix = glm::transpose(toLocal);
  glm::vec3 normal = glm::normalize(normalMatrix * localNormal);
  if (glm::dot(normal, ray.direction) > 0.0f) normal = -normal;  // a back face, when allowed

  const glm::vec3 weights(1.0f - found.u - found.v, found.u, found.v);
  hit.distance = found.distance;
  hit.point = ray.GetPoint(found.distance);
  hit.normal = normal;
  hit.triangleIndex = static_cast<int>(found.triangle);
  hit.barycentricCoordinate = weights;
  const auto& uv = mesh_->uv();
  if (!uv.empty())
    hit.textureCoord = uv[tri.x] * weights.x + uv[tri.y] * weights.y + uv[tri.z] * weights.z;
  return true;
}

}  // namespace engine
