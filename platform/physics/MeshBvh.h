// MeshBvh: a bounding-volume tree over a mesh's triangles, in the mesh's own space, so a ray
// finds its nearest triangle by visiting a few boxes rather than every triangle. One tree is
// built per mesh geometry and shared by every collider (and mesh copy) that uses it, for as long
// as one of them holds it; a change of positions or triangles makes the next query build a fresh
// one. Main thread only: the cache is filled on first use.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class Mesh;

class MeshBvh {
 public:
  // Which triangles count, by winding as seen along the ray in mesh space: front faces wind
  // clockwise as seen from in front (the side the face normal points to).
  enum class Faces { Both, Front, Back };

  struct Hit {
    float distance = 0.0f;     // in units of the direction's length
    uint32_t triangle = 0;     // index into the mesh's triangles
    float u = 0.0f, v = 0.0f;  // weights of the triangle's second and third vertex
  };

  // The tree for the mesh's current geometry: the one a holder keeps alive, else built anew.
  // Safe from any thread while the mesh itself is not being changed.
  static std::shared_ptr<const MeshBvh> For(const Mesh& mesh);

  explicit MeshBvh(const Mesh& mesh);

  // The nearest triangle hit at a distance in [0, maxDistance]. `direction` need not be of unit
  // length (a ray carried into a scaled mesh's space keeps its world distances that way).
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, Faces faces,
               Hit& hit) const;

  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  int depth() const { return depth_; }

 private:
  struct Node {
    glm::vec3 lo;
    uint32_t first;  // leaf: first triangle in tris_; inner: index of the left child
    glm::vec3 hi;
    uint32_t count;  // leaf: triangles in it; inner: 0 (right child follows the left)
  };
  struct Triangle {
    glm::vec3 v0, edge1, edge2;
  };
  struct Item;

  void Build(std::vector<Item>& items, uint32_t node, uint32_t begin, uint32_t end, int level);

  std::vector<Node> nodes_;
  std::vector<Triangle> tris_;     // in leaf order
  std::vector<uint32_t> sources_;  // mesh triangle index of each entry of tris_
  int depth_ = 0;
};

}  // namespace engine
