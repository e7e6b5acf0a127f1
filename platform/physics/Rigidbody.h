// Rigidbody: a body moved by the physics steps (falling under gravity unless kinematic) that
// reports its contacts with colliders to the components of both objects, after every body has
// taken its step: OnCollisionEnter on the step a contact begins, OnCollisionStay on each later
// step it lasts, OnCollisionExit on the step it ends (the body left, or the collider was switched
// off or destroyed). Contacts are found by casting the body's movement, plus its radius, against
// the scene's colliders; a body that meets a collider stops on it.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine {

class Collider;

class Rigidbody : public Component {
 public:
  static constexpr float kGravity = -9.81f;  // world y, units per second squared

  glm::vec3 velocity{0.0f};
  bool useGravity = true;
  bool isKinematic = false;  // moved only by its transform; meets nothing
  float radius = 0.02f;      // of the body's front, for its contacts

  int contactCount() const { return static_cast<int>(contacts_.size()); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RigidbodyStepper;
  struct Contact {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
  };
  std::vector<Contact> contacts_;
};

// What a component is told of a contact: the other party (its object and collider, and its
// rigid body when it has one), their relative velocity and where they touch.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other party's; null when it has none
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // pointing from the other party to the body
};

}  // namespace engine
