// Overflow: the circle shown over the brim when the vessel overfills. Once its own animation has
// played it spills a burst of particles in the circle's colour.
#pragma once

#include "platform/Assets.h"
#include "platform/Object.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace TintoryGame {

class Overflow : public engine::Component {
 public:
  Overflow();

  const engine::Template* overflowParticlesPrefab = nullptr;  // a particle system at its root
  engine::SpriteRenderer* spriteRenderer = nullptr;
  float animDuration = 0.0f;  // seconds; 0 unless the object has an animation

  // Spawns the particles as a child of the circle, coloured like its sprite.
  void ShowOverflowParticles();
  void DisableRenderer();  // hides the circle

 protected:
  void Start() override;
};

}  // namespace TintoryGame
