#include "game/mixing/RotatingObject.h"

namespace TintoryGame {

// Physics steps come from scaled time, so the spin slows with the time scale and stops at 0.
void RotatingObject::FixedUpdate() {
  if (!active) return;
  newRotation = transform()->rotation() * engine::QuaternionEuler(angularVelocity);
  transform()->SetRotation(newRotation);
}

}  // namespace TintoryGame
