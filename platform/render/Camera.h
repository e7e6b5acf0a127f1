// Camera: a view into the scene from its object's position, looking along the object's forward
// axis (+z), y up. Screen points are pixels with the origin at the bottom left and y up, over
// the whole screen (Screen::width() x Screen::height()).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/physics/Ray.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the visible height in world units (orthographic)
  float depth = 0.0f;             // cameras draw in increasing depth

  // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
  static Camera* main();

  float aspect() const;  // screen width / height (1 for an empty screen)
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;

  // The ray from the near plane through a screen point, direction of unit length.
  Ray ScreenPointToRay(glm::vec2 pixels) const;
  // x, y: the screen point in pixels; z: the distance in front of the camera along its forward
  // axis in world units (negative behind it).
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;

 private:
  glm::vec2 ScreenToViewport(glm::vec2 pixels) const;  // 0..1 across the screen
};

}  // namespace engine
