/*
 * Answers ray and segment queries by testing the current world's colliders one at a time; with no
 * world, a query simply misses. Each query checks its ray, then walks the world's cached list
 * through ForEachQueryCollider, which drops disabled colliders and, when the setting says so,
 * triggers. Segment queries become ray casts limited to the segment's length.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"

namespace engine {

namespace {

// Calls `visit` with every collider a query may hit. The list is copied so a visit cannot
// disturb the walk.
template <class Visit>
void ForEachQueryCollider(Visit&& visit) {
  World* world = World::CurrentOrNull();
  if (!world) return;
  const std::vector<Collider*> colliders = world->QueryColliders();
  for (Collider* c : colliders)
    if (c->enabled() && (Physics::queriesHitTriggers || !c->isTrigger)) visit(*c);
}

bool CheckRay(const Ray& ray) {
  if (ray.IsValid()) return true;
  Log::Warning("Physics ray cast: the ray has no usable origin or direction");
  return false;
}

}  // namespace

// Rebuilds the list only when the structure revision differs from the one it was built at. Enabled
// and trigger states are not looked at here, so ForEachQueryCollider tests them on every query.
const std::vector<Collider*>& World::QueryColliders() {
  if (queryCollidersRevision_ != structureRevision_) {
    queryColliders_.clear();
    for (GameObject* go : objects())
      if (go->IsAlive() && go->activeInHierarchy()) go->GetComponents(queryColliders_);
    queryCollidersRevision_ = structureRevision_;
  }
  return queryColliders_;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  hit = RaycastHit();
  if (!CheckRay(ray)) return false;
  bool found = false;
  ForEachQueryCollider([&](const Collider& c) {
    RaycastHit candidate;
    // The best hit so far bounds the search, so farther shapes give up early.
    const float limit = found ? hit.distance : maxDistance;
    // On a tie the earlier collider stays, since only a strictly smaller distance replaces the
    // hit.
    if (c.Raycast(ray, candidate, limit) && (!found || candidate.distance < hit.distance)) {
      hit = candidate;
      found = true;
    }
  });
  return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
  std::vector<RaycastHit> hits;
  if (!CheckRay(ray)) return hits;
  ForEachQueryCollider([&](const Collider& c) {
    RaycastHit candidate;
    if (c.Raycast(ray, candidate, maxDistance)) hits.push_back(candidate);
  });
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit) {
  const float length = glm::length(end - start);
  if (length == 0.0f) {
    hit = RaycastHit();
    return false;  // an empty segment meets nothing
  }
  // Ray makes the direction unit length, so the limit is in world units: (0, 0, 0) to (0, 0, 5)
  // casts along (0, 0, 1) up to 5.
  return Raycast(Ray(start, end - start), hit, length);
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end) {
  RaycastHit hit;
  return Linecast(start, end, hit);
}

}  // namespace engine
