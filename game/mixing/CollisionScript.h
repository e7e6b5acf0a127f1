// CollisionScript: up to eight expanding rings on a liquid surface, one where each body hits it.
// Ring slot k (1..8) lives in the material floats "_WaveAmplitude"k, "_Distance"k, "_xImpact"k,
// "_zImpact"k, "_OffsetX"k and "_OffsetZ"k; each ring spreads and fades by 2 % a frame.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>

#include "platform/Object.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace TintoryGame {

// What the physics reports of the other party of a collision.
struct Collision {
  engine::GameObject* gameObject = nullptr;
  std::optional<glm::vec3> rigidbodyVelocity;  // empty when the other party has no rigid body
};

class CollisionScript : public engine::Component {
 public:
  static constexpr int kSlots = 8;

  int waveNumber = 0;  // slot (1..8) of the last impact
  float distanceX = 0.0f;
  float distanceZ = 0.0f;
  std::array<float, kSlots> waveAmplitude{};
  std::array<float, kSlots> distance{};
  std::array<glm::vec2, kSlots> impactPos{};
  float magnitudeDivider = 1.0f;  // impact speed to ring amplitude
  float speedWaveSpread = 0.01f;  // ring radius growth per frame
  std::shared_ptr<engine::Mesh> mesh;

  // A body touched the surface. Only bodies with a rigid body make a ring.
  void OnCollisionEnter(const Collision& collision);

 protected:
  // The engine's notice of a contact, read as the above.
  void OnCollisionEnter(const engine::Collision& collision) override;
  void Start() override;
  void Update() override;

 private:
  engine::Material* SurfaceMaterial();
  bool warnedFlatMesh_ = false;
};

}  // namespace TintoryGame
