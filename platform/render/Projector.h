// Projector: casts its material onto the surfaces in front of it along its object's forward
// axis (+z), like a slide projector. The fill line's is one without a material: its volume says
// where the line is, and the line is drawn as a band on the glass.
#pragma once

#include <glm/mat4x4.hpp>
#include <memory>

#include "platform/Object.h"
#include "platform/render/Material.h"

namespace engine {

class Projector : public Component {
 public:
  std::shared_ptr<Material> material;
  bool orthographic = false;
  float orthographicSize = 10.0f;  // half the projected height in world units
  float fieldOfView = 60.0f;       // vertical, degrees (perspective)
  float aspectRatio = 1.0f;        // width / height of the projected image
  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;

  // World to the projector's eye space, and on to its clip space; the renderer maps clip x, y
  // from -1..1 to the material's texture coordinates 0..1.
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
};

}  // namespace engine
