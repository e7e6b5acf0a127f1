/*
 * Works out where on a mesh each texel of a texture lies, in the mesh's own space, and files those
 * places in a uniform grid so that a brush can find nearby texels quickly. For is the way to a
 * shared map: it looks in a process-wide cache under a lock and builds a map only on a miss. The
 * constructor stores the triangles, projects them onto the texture in two passes, and ends in
 * BuildGrid, which sorts the entries by cell. Texel lookups go through slots_, which holds indices
 * into that sorted order, while nearest-point queries scan the triangles and need no texture
 * coordinates.
 */
#include "platform/painting/TexelSurfaceMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <limits>
#include <mutex>

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Grid cells span about this many texels, so a cell crossed by the surface holds a small patch.
constexpr float kTexelsPerCell = 8.0f;
// Both limits are needed: 256 cells on each of three axes would be 16,777,216, four times the
// total allowed by kMaxCells.
constexpr int kMaxCellsPerAxis = 256;
constexpr size_t kMaxCells = size_t{1} << 22;
// Maps kept alive after their last surface is gone, so the next level's copy of the same
// object does not build its map again.
constexpr size_t kKeepAlive = 4;

// Twice the signed area of the triangle spanned by u and v; the sign tells the winding.
float Cross2(glm::vec2 u, glm::vec2 v) {
  return u.x * v.y - u.y * v.x;
}

// Closest point to q on segment p0-p1 as (squared distance, parameter along the segment).
void ClosestOnSegment(glm::vec2 q, glm::vec2 p0, glm::vec2 p1, float& dist2, float& t) {
  const glm::vec2 d = p1 - p0;
  const float len2 = glm::dot(d, d);
  // A segment of zero length would divide by zero, so it takes t = 0, which is the point p0.
  t = len2 > 0.0f ? std::clamp(glm::dot(q - p0, d) / len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec2 e = q - (p0 + d * t);
  dist2 = glm::dot(e, e);
}

glm::vec3 ClosestOnSegment3(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
  return a + d * t;
}

// Closest point on triangle abc to p (the region walk of Ericson, Real-Time Collision Detection
// 5.1.5); degenerate triangles fall back to their edges.
glm::vec3 ClosestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 ab = b - a, ac = c - a;
  const glm::vec3 n = glm::cross(ab, ac);
  const float scale2 = glm::dot(ab, ab) * glm::dot(ac, ac);
  // The squared cross product equals scale2 times the squared sine of the corner angle, so the
  // test is relative and a very small but well-shaped triangle still passes. Slivers and collapsed
  // corners use the edges, since the divisions further down need a real area.
  if (scale2 == 0.0f || !(glm::dot(n, n) > 1e-12f * scale2)) {
    const glm::vec3 candidates[3] = {ClosestOnSegment3(p, a, b), ClosestOnSegment3(p, b, c),
                                     ClosestOnSegment3(p, c, a)};
    glm::vec3 best = candidates[0];
    float bestD = kInf;
    for (const glm::vec3& q : candidates) {
      const float d = glm::dot(q - p, q - p);
      if (d < bestD) bestD = d, best = q;
    }
    return best;
  }
  const glm::vec3 ap = p - a;
  // The dot products place p relative to each corner along ab and ac. Corner regions are tested
  // before the edges next to them, and the inside case is whatever remains.
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // With a = (0, 0), b = (2, 0), c = (0, 2) and p = (1, -1), d1 is 2, d3 is -2 and vc is -8, so
  // the answer is halfway along ab, at (1, 0).
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Here p projects inside the triangle; va, vb and vc are unscaled barycentric weights, and
  // dividing by their sum makes them add up to 1.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

bool Finite(glm::vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// First and last texel whose centre (i + 0.5) lies in [lo, hi], clamped to the texture.
bool TexelRange(float lo, float hi, int size, int& first, int& last) {
  const float f = std::ceil(lo - 0.5f), l = std::floor(hi - 0.5f);
  // A span between two centres holds no texel: 2.6 to 3.4 gives f = 3 and l = 2. The negated test
  // also refuses NaN, and the range checks run on floats so that far-off values are not converted
  // to int.
  if (!(f <= l) || l < 0.0f || f > static_cast<float>(size - 1)) return false;
  first = static_cast<int>(std::max(f, 0.0f));
  last = static_cast<int>(std::min(l, static_cast<float>(size - 1)));
  return true;
}

// Works on bit patterns, so any change to a coordinate's bits counts as a difference; the length
// is mixed in at the end.
uint64_t HashUv(const std::vector<glm::vec2>& uv) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the raw floats
  for (const glm::vec2& t : uv) {
    uint32_t bits[2];
    std::memcpy(bits, &t, sizeof bits);
    for (uint32_t b : bits) {
      h ^= b;
      h *= 1099511628211ull;
    }
  }
  return h ^ uv.size();
}

// Both pointers are weak, so an entry prolongs neither the mesh nor the map. The remaining fields
// are the key that must match before the map is reused.
struct CacheEntry {
  std::weak_ptr<const Mesh> mesh;
  uint64_t revision;
  uint64_t uvHash;
  int width, height;
  std::weak_ptr<const TexelSurfaceMap> map;
};

// The mutex guards both containers. The deque holds strong references in order of creation, and a
// cache hit does not move a map back to the end.
struct Cache {
  std::mutex mutex;
  std::vector<CacheEntry> entries;
  std::deque<std::shared_ptr<const TexelSurfaceMap>> recent;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// An expired weak pointer still keeps its ownership record, so a later mesh at the same address
// compares as different.
bool SameOwner(const std::weak_ptr<const Mesh>& a, const std::shared_ptr<const Mesh>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::shared_ptr<const TexelSurfaceMap> TexelSurfaceMap::For(const std::shared_ptr<const Mesh>& mesh,
                                                            int width, int height) {
  if (!mesh || width < 1 || height < 1) return nullptr;
  const uint64_t revision = mesh->geometryRevision();
  const uint64_t uvHash = HashUv(mesh->uv());
  Cache& cache = TheCache();
  // Held through the build as well, so two threads asking for the same map do not both build it;
  // the second waits and then finds the first one's entry.
  std::lock_guard lock(cache.mutex);
  std::erase_if(cache.entries,
                [](const CacheEntry& e) { return e.mesh.expired() || e.map.expired(); });
  for (const CacheEntry& e : cache.entries) {
    if (e.revision == revision && e.uvHash == uvHash && e.width == width && e.height == height &&
        SameOwner(e.mesh, mesh)) {
      // A map can lose its last owner on another thread after the sweep above, so the lock result
      // is checked before it is returned.
      if (auto map = e.map.lock()) return map;
    }
  }
  auto map = std::make_shared<const TexelSurfaceMap>(*mesh, width, height);
  cache.entries.push_back({mesh, revision, uvHash, width, height, map});
  cache.recent.push_back(map);
  if (cache.recent.size() > kKeepAlive) cache.recent.pop_front();
  return map;
}

// Every triangle index must be valid for the positions, and for the texture coordinates unless
// there are none, as neither is checked here.
TexelSurfaceMap::TexelSurfaceMap(const Mesh& mesh, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  const size_t texelCount = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  slots_.assign(texelCount, kUnmapped);

  const std::vector<glm::vec3>& positions = mesh.positions();
  const std::vector<glm::vec2>& uv = mesh.uv();
  const std::vector<glm::uvec3>& tris = mesh.triangles();

  triangles_.reserve(tris.size());
  for (const glm::uvec3& t : tris) {
    Triangle tri{positions[t.x], positions[t.y], positions[t.z], {}, 0.0f};
    // The centroid and the distance to its farthest corner form a bounding sphere, which
    // NearestSurfacePoint uses to skip triangles.
    tri.centre = (tri.a + tri.b + tri.c) / 3.0f;
    tri.radius = std::sqrt(std::max({glm::dot(tri.a - tri.centre, tri.a - tri.centre),
                                     glm::dot(tri.b - tri.centre, tri.b - tri.centre),
                                     glm::dot(tri.c - tri.centre, tri.c - tri.centre)}));
    triangles_.push_back(tri);
  }
  // Returning after the triangles are stored leaves the map without texels but still able to
  // answer NearestSurfacePoint.
  if (uv.empty()) return;

  // Squared distance in texels from each texel centre to the triangle that holds it: 0 means
  // inside, infinity means not reached yet.
  std::vector<float> best(texelCount, kInf);
  std::vector<glm::vec3> place(texelCount);
  const glm::vec2 scale(static_cast<float>(width_), static_cast<float>(height_));
  const float gutter2 = kGutterTexels * kGutterTexels;

  // Texel-space corners of every triangle with usable coordinates.
  struct Flat {
    glm::vec2 a, b, c;
    glm::vec3 pa, pb, pc;
  };
  std::vector<Flat> flats;
  flats.reserve(tris.size());
  for (const glm::uvec3& t : tris) {
    const glm::vec2 ua = uv[t.x], ub = uv[t.y], uc = uv[t.z];
    if (!Finite(ua) || !Finite(ub) || !Finite(uc)) continue;
    const glm::vec3 pa = positions[t.x], pb = positions[t.y], pc = positions[t.z];
    const float uvTwice = std::abs(Cross2(ub - ua, uc - ua));
    // Both areas are added for the same triangles, so their ratio is a fair average density. A
    // triangle with no texture area is left out of the sums but still joins flats, where its edges
    // can claim texels in pass 2.
    if (uvTwice > 0.0f) {
      uvArea_ += 0.5f * uvTwice;
      surfaceArea_ += 0.5f * glm::length(glm::cross(pb - pa, pc - pa));
    }
    flats.push_back({ua * scale, ub * scale, uc * scale, pa, pb, pc});
  }

  // Pass 1: texels whose centre lies inside a triangle (the first such triangle keeps them).
  for (const Flat& f : flats) {
    const glm::vec2 e0 = f.b - f.a, e1 = f.c - f.a;
    const float det = Cross2(e0, e1);
    // Skips triangles that are flat in texel space, which would make the inverse below blow up.
    if (!(std::abs(det) > 1e-12f)) continue;
    const float invDet = 1.0f / det;
    const glm::vec2 lo = glm::min(f.a, glm::min(f.b, f.c)), hi = glm::max(f.a, glm::max(f.b, f.c));
    int x0, x1, y0, y1;
    if (!TexelRange(lo.x, hi.x, width_, x0, x1) || !TexelRange(lo.y, hi.y, height_, y0, y1))
      continue;
    for (int y = y0; y <= y1; ++y) {
      const size_t row = static_cast<size_t>(y) * width_;
      for (int x = x0; x <= x1; ++x) {
        const size_t i = row + x;
        if (best[i] == 0.0f) continue;
        const glm::vec2 d(static_cast<float>(x) + 0.5f - f.a.x,
                          static_cast<float>(y) + 0.5f - f.a.y);
        // Dividing by the signed determinant makes mirrored triangles work too. For corners (0,
        // 0), (4, 0), (0, 4), the centre (1.5, 0.5) gets wb = 0.375, wc = 0.125 and wa = 0.5.
        const float wb = Cross2(d, e1) * invDet, wc = Cross2(e0, d) * invDet;
        const float wa = 1.0f - wb - wc;
        if (wa >= 0.0f && wb >= 0.0f && wc >= 0.0f) {
          best[i] = 0.0f;
          place[i] = f.pa * wa + f.pb * wb + f.pc * wc;
        }
      }
    }
  }

  // Pass 2: the edge texels and the gutter, for texels no triangle holds: the nearest point of
  // the nearest triangle edge within reach.
  for (const Flat& f : flats) {
    // The box grows by the gutter on each side so that texels just outside the triangle are
    // visited as well.
    const glm::vec2 lo = glm::min(f.a, glm::min(f.b, f.c)) - kGutterTexels;
    const glm::vec2 hi = glm::max(f.a, glm::max(f.b, f.c)) + kGutterTexels;
    int x0, x1, y0, y1;
    if (!TexelRange(lo.x, hi.x, width_, x0, x1) || !TexelRange(lo.y, hi.y, height_, y0, y1))
      continue;
    for (int y = y0; y <= y1; ++y) {
      const size_t row = static_cast<size_t>(y) * width_;
      for (int x = x0; x <= x1; ++x) {
        const size_t i = row + x;
        // Pass 1 has to finish for all triangles before this runs; otherwise a gutter could take a
        // texel that a later triangle covers.
        if (best[i] == 0.0f) continue;
        const glm::vec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        float dist2, d2, s, wa, wb, wc;
        ClosestOnSegment(q, f.a, f.b, dist2, s);
        // The parameter s runs from the first corner named to the second, so on edge c to a it is
        // the weight of a, and c gets the rest.
        wa = 1.0f - s, wb = s, wc = 0.0f;
        ClosestOnSegment(q, f.b, f.c, d2, s);
        if (d2 < dist2) dist2 = d2, wa = 0.0f, wb = 1.0f - s, wc = s;
        ClosestOnSegment(q, f.c, f.a, d2, s);
        if (d2 < dist2) dist2 = d2, wa = s, wb = 0.0f, wc = 1.0f - s;
        // Strictly less, so at equal distance the earlier triangle keeps the texel. At squared
        // distances of 0.25 and 1, the triangle at 0.25 wins whichever comes first.
        if (dist2 <= gutter2 && dist2 < best[i]) {
          best[i] = dist2;
          place[i] = f.pa * wa + f.pb * wb + f.pc * wc;
        }
      }
    }
  }

  entries_.reserve(static_cast<size_t>(
      std::count_if(best.begin(), best.end(), [](float d) { return d != kInf; })));
  for (size_t i = 0; i < texelCount; ++i)
    if (best[i] != kInf) entries_.push_back({place[i], static_cast<uint32_t>(i)});
  std::vector<float>().swap(best);  // the grid needs the memory more
  std::vector<glm::vec3>().swap(place);
  BuildGrid();
}

// Sizes the cells, then does a counting sort so that each cell's entries lie side by side in
// entries_, bounded by two neighbouring values of cellStart_.
void TexelSurfaceMap::BuildGrid() {
  if (entries_.empty()) return;
  glm::vec3 lo = entries_[0].position, hi = lo;
  for (const Entry& e : entries_) lo = glm::min(lo, e.position), hi = glm::max(hi, e.position);
  const glm::vec3 extent = hi - lo;
  const float longest = std::max({extent.x, extent.y, extent.z});

  // Treats each texel as covering an equal square of surface: an area of 4 over 10,000 entries
  // gives a spacing of 0.02 and a cell of 0.16. An extent of 2 then needs 13 cells.
  spacing_ = std::sqrt(surfaceArea_ / static_cast<float>(entries_.size()));
  float cell = spacing_ * kTexelsPerCell;
  cell = std::max(cell, longest / static_cast<float>(kMaxCellsPerAxis));
  // Covers entries that all share one point with no surface area; the cell becomes 1 and the grid
  // a single cell.
  if (!(cell > 0.0f) || !std::isfinite(cell)) cell = std::max(longest, 1.0f);
  for (;;) {
    size_t total = 1;
    for (int axis = 0; axis < 3; ++axis) {
      dims_[axis] =
          std::clamp(static_cast<int>(std::floor(extent[axis] / cell)) + 1, 1, kMaxCellsPerAxis);
      total *= static_cast<size_t>(dims_[axis]);
    }
    if (total <= kMaxCells) break;
    // Each round shrinks a full three-axis grid to roughly half its cells, and the loop ends
    // because a large enough cell leaves one per axis.
    cell *= 1.25f;
  }
  if (!(spacing_ > 0.0f)) spacing_ = cell / kTexelsPerCell;
  cellSize_ = cell;
  invCellSize_ = 1.0f / cell;
  origin_ = lo;

  const size_t cells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];
  std::vector<uint32_t> cellOf(entries_.size());
  cellStart_.assign(cells + 1, 0);
  for (size_t k = 0; k < entries_.size(); ++k) {
    const glm::vec3& p = entries_[k].position;
    const size_t c =
        (static_cast<size_t>(CellCoord(p.z, 2)) * dims_[1] + CellCoord(p.y, 1)) * dims_[0] +
        CellCoord(p.x, 0);
    cellOf[k] = static_cast<uint32_t>(c);
    // Counts are stored one place ahead so that the running sum turns them into starts: counts 2,
    // 0, 3 become 0, 2, 2, 5, and the third cell owns entries 2 to 4.
    ++cellStart_[c + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  // A separate set of write positions that advance as entries are placed, so cellStart_ itself
  // stays intact for queries.
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  std::vector<Entry> sorted(entries_.size());
  for (size_t k = 0; k < entries_.size(); ++k) sorted[fill[cellOf[k]]++] = entries_[k];
  entries_ = std::move(sorted);
  // Must come after the sort, since the slots are indices into the final order; reordering
  // entries_ later would break PositionOf.
  for (size_t k = 0; k < entries_.size(); ++k) slots_[entries_[k].texel] = static_cast<uint32_t>(k);
}

// Positions outside the grid land in its border cells, so a query box beyond the surface can still
// return entries, and callers must test the real distance.
int TexelSurfaceMap::CellCoord(float p, int axis) const {
  const float f = (p - origin_[axis]) * invCellSize_;
  // Clamped as a float first: a far-off query must not overflow the conversion.
  return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(dims_[axis] - 1)));
}

uint32_t TexelSurfaceMap::SlotOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kUnmapped;
  return slots_[static_cast<size_t>(y) * width_ + x];
}

// Leaves out unchanged when the texel is outside the texture or has no place on the surface.
bool TexelSurfaceMap::PositionOf(int x, int y, glm::vec3& out) const {
  const uint32_t slot = SlotOf(x, y);
  if (slot == kUnmapped) return false;
  out = entries_[slot].position;
  return true;
}

bool TexelSurfaceMap::NearestSurfacePoint(glm::vec3 p, SurfacePoint& out) const {
  out = SurfacePoint{};
  float bestD2 = kInf;
  for (size_t i = 0; i < triangles_.size(); ++i) {
    const Triangle& t = triangles_[i];
    // A triangle whose bounding sphere is farther than the best so far cannot be nearer.
    const float toCentre = glm::length(p - t.centre) - t.radius;
    // A value of zero or less means p is inside the sphere, where the triangle may be arbitrarily
    // close, so that case is never skipped. With a best distance of 0.5, a sphere of radius 2
    // centred 3 away is at least 1 away and is skipped.
    if (toCentre > 0.0f && toCentre * toCentre >= bestD2) continue;
    const glm::vec3 q = ClosestOnTriangle(p, t.a, t.b, t.c);
    const float d2 = glm::dot(q - p, q - p);
    if (d2 < bestD2) {
      bestD2 = d2;
      out.position = q;
      // Triangles are stored in mesh order without gaps, so this is also the index into the mesh's
      // triangle list.
      out.triangle = static_cast<int>(i);
    }
  }
  if (out.triangle < 0 || bestD2 == kInf) return false;
  const Triangle& t = triangles_[static_cast<size_t>(out.triangle)];
  const glm::vec3 n = glm::cross(t.b - t.a, t.c - t.a);
  const float len = glm::length(n);
  // A triangle without area has no normal and reports zero; PaintSurface's Stroke3D then falls
  // back to the outward direction.
  out.normal = len > 0.0f ? n / len : glm::vec3(0.0f);
  return true;
}

}  // namespace engine
