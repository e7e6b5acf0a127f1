// ParticleSystemManager: steps every enabled ParticleSystem of a world once per frame, in the
// particle stage, in the order they were enabled; each system's collision callbacks run right
// after its own step.
//
// One manager exists per world while that world has enabled particle systems: the first system
// enabled registers it as a frame system, the last one disabled removes it. The manager lives
// inside that frame system, so it never outlives its world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class ParticleSystem;
class World;

class ParticleSystemManager {
 public:
  explicit ParticleSystemManager(World& world) : world_(&world) {}

  static void Register(ParticleSystem& system);  // into the current world's manager
  static void Unregister(ParticleSystem& system);

  // The current world's manager, or null when it has no enabled particle systems.
  static std::shared_ptr<ParticleSystemManager> ForCurrentWorld();
  int systemCount() const;

 private:
  void StepAll();
  void Compact();

  World* world_;
  uint64_t systemId_ = 0;
  bool removed_ = false;
  bool stepping_ = false;
  std::vector<ParticleSystem*> systems_;  // null where one left during a step
  std::vector<Collider*> sceneColliders_;
};

}  // namespace engine
