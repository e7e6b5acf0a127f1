/*
 * Picks the main camera, builds view and projection matrices, and converts between screen pixels
 * and world space. ScreenPointToRay and WorldToScreenPoint both go through coordinates that run
 * from -1 to 1 across the screen, with the same aspect and field of view or orthographic size, so
 * a change to one needs the matching change in the other. Both use only the transform's position
 * and rotation, so its scale has no effect on them.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Projection.h"

namespace engine {

Camera* Camera::main() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  // With several candidates, the first enabled camera in the world's object order wins.
  for (GameObject* go : world->objects()) {
    if (!go->IsAlive() || !go->activeInHierarchy() || !go->CompareTag("MainCamera")) continue;
    std::vector<Camera*> cameras;
    go->GetComponents(cameras);
    for (Camera* c : cameras)
      if (c->enabled()) return c;
  }
  return nullptr;
}

float Camera::aspect() const {
  const int w = Screen::width(), h = Screen::height();
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  return EyeViewMatrix(*transform());
}

glm::mat4 Camera::projectionMatrix() const {
  return orthographic
             ? OrthographicProjection(orthographicSize, aspect(), nearClipPlane, farClipPlane)
             : PerspectiveProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

glm::vec2 Camera::ScreenToViewport(glm::vec2 pixels) const {
  const int w = Screen::width(), h = Screen::height();
  if (w <= 0 || h <= 0) {
    Log::Warning("Camera \"", name(), "\": the screen is ", w, "x", h,
                 " pixels; screen points map to its centre");
    return glm::vec2(0.5f);
  }
  return pixels / glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

Ray Camera::ScreenPointToRay(glm::vec2 pixels) const {
  const glm::vec2 ndc = ScreenToViewport(pixels) * 2.0f - 1.0f;
  const glm::vec3 eye = transform()->position();
  const glm::quat rot = transform()->rotation();
  const float a = aspect();
  if (orthographic) {
    const glm::vec3 local(ndc.x * orthographicSize * a, ndc.y * orthographicSize, nearClipPlane);
    return Ray(eye + rot * local, rot * glm::vec3(0, 0, 1));
  }
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec3 local(ndc.x * tanHalf * a, ndc.y * tanHalf, 1.0f);  // on the plane z = 1
  // The ray starts on the near plane. On an 800x600 screen with a field of view of 90, pixel (800,
  // 300) gives ndc (1, 0) and local (1.333, 0, 1), which Ray then normalises.
  return Ray(eye + rot * (local * nearClipPlane), rot * local);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
  const glm::vec3 local =
      glm::inverse(transform()->rotation()) * (worldPoint - transform()->position());
  const float a = aspect();
  glm::vec2 ndc;
  if (orthographic) {
    ndc = glm::vec2(local.x / (orthographicSize * a), local.y / orthographicSize);
  } else {
    // A point on the camera's own plane has no screen position; keep the result finite.
    constexpr float kTiny = 1e-6f;
    const float z = std::abs(local.z) < kTiny ? std::copysign(kTiny, local.z) : local.z;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    ndc = glm::vec2(local.x / (z * tanHalf * a), local.y / (z * tanHalf));
  }
  const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // The returned z is the depth along the camera's forward axis. It is negative behind the camera,
  // where the perspective divide also mirrors x and y, so callers need its sign.
  return glm::vec3((ndc * 0.5f + 0.5f) * screen, local.z);
}

}  // namespace engine
