/*
 * Builds a tree of boxes over a mesh's triangles and finds the nearest triangle a ray hits. For
 * shares one tree per mesh revision while someone still holds it. The constructor wraps each
 * triangle in an item, Build reorders the items in place while it adds nodes, and the triangles
 * are then copied in that final order, so a leaf is just a range. Raycast walks the finished tree.
 */
#include "platform/physics/MeshBvh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>
#include <mutex>

#include "platform/render/Mesh.h"

namespace engine {

namespace {

constexpr uint32_t kLeafSize = 4;  // at or below this, a split rarely pays for its box test
constexpr int kBins = 16;
constexpr int kMaxDepth = 56;  // keeps the traversal stack bounded; deeper ranges become leaves
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Box {
  glm::vec3 lo{kInf};
  glm::vec3 hi{-kInf};
  void Grow(glm::vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  void Grow(const Box& b) {
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
  }
  float HalfArea() const {
    // Without this an empty box would give infinity, and infinity times a count of 0 puts NaN into
    // the split costs.
    if (lo.x > hi.x) return 0.0f;
    const glm::vec3 e = hi - lo;
    return e.x * e.y + e.y * e.z + e.z * e.x;
  }
};

// Entry distance of the ray into a node's box, or infinity when it misses within [0, best].
inline float EnterBox(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& origin,
                      const glm::vec3& invDir, float best) {
  const glm::vec3 t0 = (lo - origin) * invDir;
  const glm::vec3 t1 = (hi - origin) * invDir;
  const glm::vec3 tNear = glm::min(t0, t1);
  const glm::vec3 tFar = glm::max(t0, t1);
  // Limits the test to the useful part of the ray: an origin inside the box enters at 0, and a box
  // entered at 5 is a miss once best is 3.
  const float enter = std::max({tNear.x, tNear.y, tNear.z, 0.0f});
  const float exit = std::min({tFar.x, tFar.y, tFar.z, best});
  return enter <= exit ? enter : kInf;
}

}  // namespace

struct MeshBvh::Item {
  Box box;
  glm::vec3 centroid;
  uint32_t triangle;
};

std::shared_ptr<const MeshBvh> MeshBvh::For(const Mesh& mesh) {
  // Generated textures are drawn on worker threads too, and may ray-cast a shared mesh.
  static std::mutex mutex;
  // Held through the build, so a second caller waits and shares the tree instead of building its
  // own.
  std::lock_guard lock(mutex);
  std::shared_ptr<const MeshBvh> tree;
  // The mesh keeps only a weak reference: once the last holder lets go, or the revision changes,
  // the next call builds anew.
  if (mesh.bvhRevision_ == mesh.revision_) tree = mesh.bvh_.lock();
  if (!tree) {
    tree = std::make_shared<const MeshBvh>(mesh);
    mesh.bvh_ = tree;
    mesh.bvhRevision_ = mesh.revision_;
  }
  return tree;
}

MeshBvh::MeshBvh(const Mesh& mesh) {
  const auto& positions = mesh.positions();
  const auto& triangles = mesh.triangles();
  if (triangles.empty()) return;

  std::vector<Item> items(triangles.size());
  for (uint32_t i = 0; i < triangles.size(); ++i) {
    const glm::uvec3& t = triangles[i];
    Item& item = items[i];
    item.box.Grow(positions[t.x]);
    item.box.Grow(positions[t.y]);
    item.box.Grow(positions[t.z]);
    item.centroid = (item.box.lo + item.box.hi) * 0.5f;
    item.triangle = i;
  }
  nodes_.reserve(2 * triangles.size() / kLeafSize + 1);
  nodes_.emplace_back();
  Build(items, 0, 0, static_cast<uint32_t>(items.size()), 1);

  tris_.reserve(items.size());
  sources_.reserve(items.size());
  for (const Item& item : items) {
    const glm::uvec3& t = triangles[item.triangle];
    const glm::vec3 a = positions[t.x];
    tris_.push_back({a, positions[t.y] - a, positions[t.z] - a});
    sources_.push_back(item.triangle);
  }
}

// Fills one node from items [begin, end), reordering only inside that range. The node is passed by
// index because adding children can move nodes_.
void MeshBvh::Build(std::vector<Item>& items, uint32_t node, uint32_t begin, uint32_t end,
                    int level) {
  depth_ = std::max(depth_, level);
  Box bounds, centroids;
  for (uint32_t i = begin; i < end; ++i) {
    bounds.Grow(items[i].box);
    centroids.Grow(items[i].centroid);
  }
  nodes_[node].lo = bounds.lo;
  nodes_[node].hi = bounds.hi;
  const uint32_t count = end - begin;
  auto makeLeaf = [&] {
    nodes_[node].first = begin;
    nodes_[node].count = count;
  };

  // Split along the axis where the centroids spread most, at the bin boundary that minimises
  // the surface-area cost.
  const glm::vec3 spread = centroids.hi - centroids.lo;
  int axis = 0;
  if (spread.y > spread[axis]) axis = 1;
  if (spread.z > spread[axis]) axis = 2;
  // Coinciding centroids cannot be separated and would divide by zero below, so such a range
  // becomes a leaf however many triangles it holds.
  if (count <= kLeafSize / 2 || level >= kMaxDepth || !(spread[axis] > 0.0f)) return makeLeaf();

  const float lo = centroids.lo[axis];
  const float scale = kBins / spread[axis];
  auto binOf = [&](const Item& item) {
    // For centroids from 0 to 8 the scale is 2: 3 lands in bin 6, and 8 gives 16, which is clamped
    // into the last bin, 15.
    return std::min(kBins - 1, static_cast<int>((item.centroid[axis] - lo) * scale));
  };
  std::array<Box, kBins> binBoxes;
  std::array<uint32_t, kBins> binCounts{};
  for (uint32_t i = begin; i < end; ++i) {
    const int b = binOf(items[i]);
    binBoxes[b].Grow(items[i].box);
    ++binCounts[b];
  }
  // rightCost[k]: cost of bins k..end as one side.
  std::array<float, kBins> rightCost{};
  Box acc;
  uint32_t n = 0;
  for (int b = kBins - 1; b > 0; --b) {
    acc.Grow(binBoxes[b]);
    n += binCounts[b];
    rightCost[b] = acc.HalfArea() * static_cast<float>(n);
  }
  float bestCost = kInf;
  int bestSplit = -1;  // first bin of the right side
  acc = Box();
  n = 0;
  for (int b = 1; b < kBins; ++b) {
    acc.Grow(binBoxes[b - 1]);
    n += binCounts[b - 1];
    if (n == 0 || n == count) continue;
    const float cost = acc.HalfArea() * static_cast<float>(n) + rightCost[b];
    if (cost < bestCost) {
      bestCost = cost;
      bestSplit = b;
    }
  }
  const float leafCost = bounds.HalfArea() * static_cast<float>(count);
  // Only ranges of three or four choose by cost: smaller ones have already returned, and larger
  // ones take the best split even when a leaf would be cheaper.
  if (bestSplit < 0 || (count <= kLeafSize && bestCost >= leafCost)) return makeLeaf();

  const auto middle = std::partition(items.begin() + begin, items.begin() + end,
                                     [&](const Item& item) { return binOf(item) < bestSplit; });
  const uint32_t mid = static_cast<uint32_t>(middle - items.begin());
  // Both children are added before either recursion, so the right one sits at left + 1 and one
  // stored index is enough.
  const uint32_t left = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  nodes_[node].first = left;
  nodes_[node].count = 0;
  Build(items, left, begin, mid, level + 1);
  Build(items, left + 1, mid, end, level + 1);
}

// Distances count in multiples of direction's length: (0, 0, 2) reaches a plane 6 units ahead at
// distance 3. A miss leaves `hit` untouched.
bool MeshBvh::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, Faces faces,
                      Hit& hit) const {
  if (nodes_.empty()) return false;
  // A zero component would make 0 * inf in the slab test; a huge finite inverse behaves.
  glm::vec3 invDir;
  for (int i = 0; i < 3; ++i)
    invDir[i] = 1.0f / (direction[i] != 0.0f ? direction[i] : std::copysign(1e-30f, direction[i]));

  float best = maxDistance;
  bool found = false;
  struct Pending {
    uint32_t node;
    float enter;
  };
  // Visiting an interior node takes one entry and adds at most two, a net gain of one per level.
  // Interior levels end at 55, so at most 56 entries wait.
  std::array<Pending, kMaxDepth + 2> stack;
  int top = 0;
  const float rootEnter = EnterBox(nodes_[0].lo, nodes_[0].hi, origin, invDir, best);
  if (rootEnter == kInf) return false;
  stack[top++] = {0, rootEnter};

  while (top > 0) {
    const Pending pending = stack[--top];
    if (pending.enter > best) continue;  // a nearer hit was found since it was pushed
    const Node& nd = nodes_[pending.node];
    if (nd.count > 0) {
      for (uint32_t i = nd.first; i < nd.first + nd.count; ++i) {
        // Möller–Trumbore; det > 0 is a front face (clockwise seen from in front).
        const Triangle& tri = tris_[i];
        const glm::vec3 p = glm::cross(direction, tri.edge2);
        const float det = glm::dot(tri.edge1, p);
        if (faces == Faces::Front  ? !(det > 0.0f)
            : faces == Faces::Back ? !(det < 0.0f)
                                   : det == 0.0f)
          continue;
        const float inv = 1.0f / det;
        const glm::vec3 s = origin - tri.v0;
        const float u = glm::dot(s, p) * inv;
        // The hit lies at v0 + u * edge1 + v * edge2, which leaves v0 a share of 1 - u - v: 0.25
        // for u = 0.25 and v = 0.5. A negative share is outside.
        if (u < 0.0f || u > 1.0f) continue;
        const glm::vec3 q = glm::cross(s, tri.edge1);
        const float v = glm::dot(direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float t = glm::dot(tri.edge2, q) * inv;
        // At equal distance the first triangle found stays, and a hit at exactly maxDistance does
        // not count.
        if (t < 0.0f || t >= best) continue;
        best = t;
        found = true;
        hit.distance = t;
        hit.triangle = sources_[i];
        hit.u = u;
        hit.v = v;
      }
      continue;
    }
    // Visit the nearer child first: its hits prune the farther one.
    Pending a{nd.first, EnterBox(nodes_[nd.first].lo, nodes_[nd.first].hi, origin, invDir, best)};
    Pending b{nd.first + 1,
              EnterBox(nodes_[nd.first + 1].lo, nodes_[nd.first + 1].hi, origin, invDir, best)};
    if (a.enter > b.enter) std::swap(a, b);
    // Pushed first, the farther child comes off the stack last.
    if (b.enter != kInf) stack[top++] = b;
    if (a.enter != kInf) stack[top++] = a;
  }
  return found;
}

}  // namespace engine
