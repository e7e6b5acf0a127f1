/*
 * Computes a projector's matrices from its current transform and fields on each call; the
 * orthographic flag decides whether orthographicSize or fieldOfView is used.
 */
#include "platform/render/Projector.h"

#include "platform/render/Projection.h"

namespace engine {

glm::mat4 Projector::viewMatrix() const {
  return EyeViewMatrix(*transform());
}

glm::mat4 Projector::projectionMatrix() const {
  return orthographic
             ? OrthographicProjection(orthographicSize, aspectRatio, nearClipPlane, farClipPlane)
             : PerspectiveProjection(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

}  // namespace engine
