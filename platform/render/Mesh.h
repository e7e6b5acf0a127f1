// Mesh: triangle geometry in the object's local space (left-handed, y up). Front faces wind
// clockwise as seen from the side their normal points to. Meshes are shared by pointer between
// filters, colliders and templates; a filter's `mesh()` makes a private copy to edit.
//
// The arrays keep one invariant: every triangle index names a vertex, and normals and uv are
// either empty or hold one entry per vertex. Setters that would break it are refused with a log
// line naming the mesh, and the mesh keeps what it had.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Bounds.h"

namespace engine {

class MeshBvh;

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  const std::vector<glm::vec3>& positions() const { return positions_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }  // texture coordinates per vertex
  const std::vector<glm::uvec3>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(positions_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size()); }

  // Each returns false (and changes nothing) when the data is refused. A new vertex count
  // resizes existing normals and uv to match (new entries zero), so they stay per vertex.
  bool SetPositions(std::vector<glm::vec3> positions);   // finite, enough for the triangles
  bool SetNormals(std::vector<glm::vec3> normals);       // empty or one per vertex
  bool SetUV(std::vector<glm::vec2> uv);                 // empty or one per vertex
  bool SetTriangles(std::vector<glm::uvec3> triangles);  // every index below vertexCount()
  void Clear();                                          // everything, to an empty mesh

  // Area-weighted face normals summed per vertex; vertices on no triangle get (0, 0, 0).
  void RecalculateNormals();
  void RecalculateBounds();
  // Local box around every vertex; zero at the origin for an empty mesh. Follows the positions
  // on its own (recomputed when read after a change).
  const Bounds& bounds() const;

  // Changes whenever positions or triangles do; derived data (bounds, ray-cast trees) is tied
  // to a revision.
  uint64_t geometryRevision() const { return revision_; }

 private:
  friend class MeshBvh;  // finds its tree here so every user of this mesh shares one

  void Touch();
  void ComputeBounds() const;

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::uvec3> triangles_;
  uint64_t revision_ = 0;
  mutable Bounds bounds_;
  mutable bool boundsDirty_ = false;
  // Held by the colliders using it, not by the mesh: a template's mesh lives for the whole run,
  // its tree only while a level's colliders need it.
  mutable std::weak_ptr<const MeshBvh> bvh_;
  mutable uint64_t bvhRevision_ = 0;
};

}  // namespace engine
