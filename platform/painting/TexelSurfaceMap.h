// TexelSurfaceMap: for one mesh and one paint-texture size, where on the object each texel lies.
//
// Every triangle is rasterised in texture space: a texel belongs to it when the texel's centre
// is within kGutterTexels of the triangle (so texels the edge only clips are covered, plus a
// gutter that bilinear filtering at an island's border reads). Each such texel stores the
// object-space point of the nearest place on its triangle; a texel claimed by several triangles
// keeps the nearest one (the one it lies inside). Painting in 3D then finds the texels near a
// point through a uniform grid over those positions, so a stamp on a texture seam reaches the
// texels of both islands: they sit at the same place on the object.
//
// Texture coordinates outside 0..1 are clipped, not wrapped. Where islands overlap in texture
// space a texel keeps one place, so only that place paints it.
//
// Maps are immutable once built and shared: For() hands every surface of the same mesh geometry
// and texture size the same map, and keeps the last few in use alive across scene loads.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace engine {

class TexelSurfaceMap {
 public:
  static constexpr float kGutterTexels = 2.0f;
  static constexpr uint32_t kUnmapped = 0xFFFFFFFFu;

  struct Entry {
    glm::vec3 position;  // object space
    uint32_t texel;      // y * width + x
  };
  struct SurfacePoint {
    glm::vec3 position{0.0f};  // object space
    glm::vec3 normal{0.0f};    // object space, unit length (zero for a degenerate triangle)
    int triangle = -1;
  };

  // The shared map of `mesh`'s current geometry and texture coordinates at width × height.
  // Main thread only. Null for a missing mesh or a size below 1.
  static std::shared_ptr<const TexelSurfaceMap> For(const std::shared_ptr<const Mesh>& mesh,
                                                    int width, int height);

  TexelSurfaceMap(const Mesh& mesh, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  size_t mappedTexelCount() const { return entries_.size(); }
  bool IsMapped(int x, int y) const { return SlotOf(x, y) != kUnmapped; }
  // The stored object-space point of a texel; false for an unmapped or out-of-range one.
  bool PositionOf(int x, int y, glm::vec3& out) const;

  // Object-space surface area and texture-space area (in uv units) of the triangles that have
  // both; their ratio is the mesh's texel density. Typical distance between neighbouring texels
  // on the object, object units.
  float surfaceArea() const { return surfaceArea_; }
  float uvArea() const { return uvArea_; }
  float texelSpacing() const { return spacing_; }

  // Calls fn(const Entry&) for every texel in the grid cells that overlap the object-space box
  // [lo, hi]: a superset of the texels inside it, each once.
  template <class F>
  void ForEachNear(glm::vec3 lo, glm::vec3 hi, F&& fn) const;

  // The point of the mesh surface nearest to `p` (object space). False for a mesh without
  // triangles.
  bool NearestSurfacePoint(glm::vec3 p, SurfacePoint& out) const;

 private:
  struct Triangle {
    glm::vec3 a, b, c;
    glm::vec3 centre;
    float radius;
  };

  uint32_t SlotOf(int x, int y) const;
  void BuildGrid();
  int CellCoord(float p, int axis) const;

  int width_ = 0, height_ = 0;
  float surfaceArea_ = 0.0f, uvArea_ = 0.0f, spacing_ = 0.0f;
  std::vector<uint32_t> slots_;  // per texel: index into entries_, or kUnmapped
  std::vector<Entry> entries_;   // sorted by grid cell
  std::vector<uint32_t> cellStart_;
  glm::vec3 origin_{0.0f};
  float cellSize_ = 1.0f, invCellSize_ = 1.0f;
  int dims_[3] = {1, 1, 1};
  std::vector<Triangle> triangles_;
};

// --- template definitions ---

template <class F>
void TexelSurfaceMap::ForEachNear(glm::vec3 lo, glm::vec3 hi, F&& fn) const {
  if (entries_.empty()) return;
  for (int axis = 0; axis < 3; ++axis) {
    const float gridLo = origin_[axis];
    const float gridHi = gridLo + cellSize_ * static_cast<float>(dims_[axis]);
    if (!(hi[axis] >= gridLo && lo[axis] <= gridHi)) return;  // also rejects NaN
  }
  const int x0 = CellCoord(lo.x, 0), x1 = CellCoord(hi.x, 0);
  const int y0 = CellCoord(lo.y, 1), y1 = CellCoord(hi.y, 1);
  const int z0 = CellCoord(lo.z, 2), z1 = CellCoord(hi.z, 2);
  for (int z = z0; z <= z1; ++z) {
    for (int y = y0; y <= y1; ++y) {
      const size_t row = (static_cast<size_t>(z) * dims_[1] + y) * dims_[0];
      const uint32_t begin = cellStart_[row + x0], end = cellStart_[row + x1 + 1];
      for (uint32_t k = begin; k < end; ++k) fn(entries_[k]);
    }
  }
}

}  // namespace engine
