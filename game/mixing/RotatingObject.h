// RotatingObject: keeps a stand or turntable spinning, one fixed turn per physics step.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/Object.h"

namespace TintoryGame {

class RotatingObject : public engine::Component {
 public:
  glm::vec3 angularVelocity{0.0f};  // Euler degrees per physics step, in the object's own frame
  bool active = true;               // the painting stage and the bonus carousel switch it
  glm::quat newRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation written by the last step

 protected:
  void FixedUpdate() override;
};

}  // namespace TintoryGame
