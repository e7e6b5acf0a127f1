/*
 * Holds a mesh's vertex and triangle arrays and checks each new array against those already stored
 * before moving it in. Positions therefore go in before the triangles, normals and uv that depend
 * on them. Changes to positions or triangles pass through Touch, which advances the revision and
 * marks the bounds stale; the box is then recomputed when next read. Normals and uv affect
 * neither, so setting them leaves the revision alone.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/Log.h"

namespace engine {

namespace {

std::string Label(const std::string& name) {
  return name.empty() ? std::string("mesh (unnamed)") : "mesh \"" + name + "\"";
}

// Gives 0 for an empty list as well as for one using only vertex 0, so SetPositions tests for
// empty first.
uint32_t HighestIndex(const std::vector<glm::uvec3>& triangles) {
  uint32_t highest = 0;
  for (const glm::uvec3& t : triangles) highest = std::max({highest, t.x, t.y, t.z});
  return highest;
}

}  // namespace

void Mesh::Touch() {
  ++revision_;
  boundsDirty_ = true;
}

bool Mesh::SetPositions(std::vector<glm::vec3> positions) {
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec3& p = positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      Log::Error(Label(name), ": vertex ", i, " is not a finite position; positions not changed");
      return false;
    }
  }
  // With triangles reaching index 4, four positions are refused and the log reports that 5 are
  // needed. To shrink a mesh below its triangles' reach, replace the triangles first or call
  // Clear.
  if (!triangles_.empty() && HighestIndex(triangles_) >= positions.size()) {
    Log::Error(Label(name), ": ", positions.size(), " positions are fewer than the triangles use (",
               HighestIndex(triangles_) + 1, "); positions not changed");
    return false;
  }
  // Empty arrays stay empty, meaning the mesh has none; resizing them would turn an absent
  // attribute into zeros.
  if (!normals_.empty()) normals_.resize(positions.size(), glm::vec3(0.0f));
  if (!uv_.empty()) uv_.resize(positions.size(), glm::vec2(0.0f));
  positions_ = std::move(positions);
  // A mesh is kept for the run: the slack a builder's push_backs left goes now.
  positions_.shrink_to_fit();
  Touch();
  return true;
}

bool Mesh::SetNormals(std::vector<glm::vec3> normals) {
  if (!normals.empty() && normals.size() != positions_.size()) {
    Log::Error(Label(name), ": ", normals.size(), " normals for ", positions_.size(),
               " vertices; normals not changed");
    return false;
  }
  normals_ = std::move(normals);
  normals_.shrink_to_fit();
  return true;
}

bool Mesh::SetUV(std::vector<glm::vec2> uv) {
  if (!uv.empty() && uv.size() != positions_.size()) {
    Log::Error(Label(name), ": ", uv.size(), " texture coordinates for ", positions_.size(),
               " vertices; uv not changed");
    return false;
  }
  uv_ = std::move(uv);
  uv_.shrink_to_fit();
  return true;
}

bool Mesh::SetTriangles(std::vector<glm::uvec3> triangles) {
  for (size_t i = 0; i < triangles.size(); ++i) {
    const glm::uvec3& t = triangles[i];
    const uint32_t highest = std::max({t.x, t.y, t.z});
    if (highest >= positions_.size()) {
      Log::Error(Label(name), ": triangle ", i, " uses vertex ", highest, " of ", positions_.size(),
                 "; triangles not changed");
      return false;
    }
  }
  triangles_ = std::move(triangles);
  triangles_.shrink_to_fit();
  Touch();
  return true;
}

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> sum(positions_.size(), glm::vec3(0.0f));
  for (const glm::uvec3& t : triangles_) {
    // The cross product's order gives clockwise faces an outward normal: corners (0,0,0), (0,1,0),
    // (1,0,0) yield (0,0,-1), towards a viewer looking along +z.
    const glm::vec3& a = positions_[t.x];
    // Unnormalised, so larger faces weigh more.
    const glm::vec3 n = glm::cross(positions_[t.y] - a, positions_[t.z] - a);
    sum[t.x] += n;
    sum[t.y] += n;
    sum[t.z] += n;
  }
  for (glm::vec3& n : sum) {
    const float len = glm::length(n);
    // A vertex on no triangle, or only on zero-area ones, has a zero sum; dividing by its length
    // would give NaN.
    n = len > 0.0f ? n / len : glm::vec3(0.0f);
  }
  normals_ = std::move(sum);
}

void Mesh::RecalculateBounds() {
  ComputeBounds();
}

void Mesh::ComputeBounds() const {
  if (positions_.empty()) {
    bounds_ = Bounds();
  } else {
    // Starts from a real vertex, not zero, so a mesh lying away from the origin does not get a box
    // stretched to include it.
    glm::vec3 lo = positions_[0], hi = positions_[0];
    for (const glm::vec3& p : positions_) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
  }
  boundsDirty_ = false;
}

const Bounds& Mesh::bounds() const {
  if (boundsDirty_) ComputeBounds();
  return bounds_;
}

}  // namespace engine
