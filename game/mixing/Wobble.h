// Wobble: the liquid sloshes when its vessel moves or turns, then settles. The shader reads the
// slosh per axis from "_WobbleX" and "_WobbleZ".
#pragma once

#include <glm/vec3.hpp>

#include "platform/Object.h"

namespace engine {
class Renderer;
}  // namespace engine

namespace TintoryGame {

class Wobble : public engine::Component {
 public:
  float MaxWobble = 0.03f;    // most added to an axis in one frame; scale of the motion input
  float WobbleSpeed = 5.0f;   // radians per second of the slosh
  float RecoveryRate = 1.0f;  // how fast the slosh dies away

  engine::Renderer* rend = nullptr;
  glm::vec3 prevPos{0.0f};
  glm::vec3 prevRot{0.0f};  // Euler degrees
  float wobbleAmountToAddX = 0.0f;
  float wobbleAmountToAddZ = 0.0f;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace TintoryGame
