// Waves: rolls an existing mesh in sine waves with a little drifting noise on top.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/Object.h"

namespace engine {
class Mesh;
}  // namespace engine

namespace TintoryGame {

class Waves : public engine::Component {
 public:
  float waveHeight = 10.0f;
  float speed = 1.0f;
  float waveLength = 1.0f;
  float noiseStrength = 4.0f;
  float noiseWalk = 1.0f;
  bool diagonalWaves = false;

  std::vector<glm::vec3> baseHeight;  // rest positions; taken from the mesh unless content gave
  std::vector<glm::vec3> vertices;    // the animated positions
  engine::Mesh* mesh = nullptr;       // the object's own copy of its filter's mesh

  // Smooth 2D gradient noise, about 0..1 (0.5 on whole-number points).
  static float PerlinNoise(float x, float y);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace TintoryGame
