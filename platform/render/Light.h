// Light: a light source; a directional light shines along its object's forward axis (+z).
#pragma once

#include "platform/Color.h"
#include "platform/Object.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;      // point and spot lights, world units
  float spotAngle = 30.0f;  // spot lights, full cone angle in degrees
  bool castsShadows = false;
};

}  // namespace engine
