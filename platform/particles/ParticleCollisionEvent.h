// ParticleCollisionEvent: one particle meeting one collider during a particle step.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;

struct ParticleCollisionEvent {
  glm::vec3 intersection{0.0f};  // world point where the particle met the surface
  glm::vec3 normal{0.0f};        // world surface normal there, facing the particle
  glm::vec3 velocity{0.0f};      // the particle's world velocity as it arrived
  Collider* colliderComponent = nullptr;
  GameObject* otherObject = nullptr;  // the collider's object (its tag tells what was hit)
};

}  // namespace engine
