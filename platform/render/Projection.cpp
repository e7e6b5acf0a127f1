/*
 * Builds view and projection matrices from plain values, keeping no state.
 */
#include "platform/render/Projection.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/Object.h"

namespace engine {

glm::mat4 EyeViewMatrix(const Transform& eye) {
  // Rotation applies first, then translation; the inverse undoes both. An unrotated eye at (0, 0,
  // -10) sees the world origin at (0, 0, 10), ten units ahead.
  const glm::mat4 placement =
      glm::translate(glm::mat4(1.0f), eye.position()) * glm::mat4_cast(eye.rotation());
  return glm::inverse(placement);
}

glm::mat4 PerspectiveProjection(float fieldOfViewDegrees, float aspect, float nearPlane,
                                float farPlane) {
  return glm::perspectiveLH_NO(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane) {
  // A half height of 5 with aspect 2 spans x from -10 to 10.
  const float halfWidth = halfHeight * aspect;
  return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

}  // namespace engine
