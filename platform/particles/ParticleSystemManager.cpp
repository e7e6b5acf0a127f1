#include "platform/particles/ParticleSystemManager.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace engine {

namespace {

// The managers of the live worlds. The frame system holds the only owning reference, so an
// entry expires with its world (and a new world at the same address never finds a stale one).
std::vector<std::weak_ptr<ParticleSystemManager>>& Managers() {
  static std::vector<std::weak_ptr<ParticleSystemManager>> managers;
  return managers;
}

}  // namespace

std::shared_ptr<ParticleSystemManager> ParticleSystemManager::ForCurrentWorld() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  auto& managers = Managers();
  std::erase_if(managers, [](const auto& m) { return m.expired(); });
  for (const auto& weak : managers)
    if (auto m = weak.lock(); m && m->world_ == world && !m->removed_) return m;
  return nullptr;
}

void ParticleSystemManager::Register(ParticleSystem& system) {
  if (system.manager_.lock()) return;
  World* world = World::CurrentOrNull();
  if (!world) return;
  std::shared_ptr<ParticleSystemManager> manager = ForCurrentWorld();
  if (!manager) {
    manager = std::make_shared<ParticleSystemManager>(*world);
    manager->systemId_ = world->AddSystem(FrameStage::Particles, [manager] { manager->StepAll(); });
    Managers().push_back(manager);
  }
  manager->systems_.push_back(&system);
  system.manager_ = manager;
}

void ParticleSystemManager::Unregister(ParticleSystem& system) {
  std::shared_ptr<ParticleSystemManager> manager = system.manager_.lock();  // alive to the end
  system.manager_.reset();
  if (!manager) return;
  auto it = std::find(manager->systems_.begin(), manager->systems_.end(), &system);
  if (it != manager->systems_.end()) *it = nullptr;
  if (!manager->stepping_) manager->Compact();
}

int ParticleSystemManager::systemCount() const {
  return static_cast<int>(std::count_if(systems_.begin(), systems_.end(),
                                        [](const ParticleSystem* s) { return s != nullptr; }));
}

void ParticleSystemManager::Compact() {
  std::erase(systems_, nullptr);
  if (systems_.empty() && !removed_) {
    removed_ = true;
    world_->RemoveSystem(systemId_);
  }
}

void ParticleSystemManager::StepAll() {
  stepping_ = true;
  const float dt = Time::deltaTime();
  bool collidersGathered = false;
  sceneColliders_.clear();
  // Systems enabled by a callback during this stage join from the next frame.
  const size_t n = systems_.size();
  for (size_t i = 0; i < n; ++i) {
    ParticleSystem* system = systems_[i];
    if (!system) continue;
    if (!collidersGathered && system->collision.enabled &&
        system->collision.targets == ParticleCollisionTargets::AllColliders) {
      // Once per frame for every system; a collider switched off by an earlier system's
      // callback is skipped again when each system picks its candidates.
      sceneColliders_.clear();
      for (GameObject* go : world_->objects())
        if (go->IsAlive() && go->activeInHierarchy()) go->GetComponents(sceneColliders_);
      collidersGathered = true;
    }
    system->Step(dt, sceneColliders_);
    if (systems_[i] == system) system->DeliverCollisionMessages();
  }
  stepping_ = false;
  Compact();
}

}  // namespace engine
