// Liquid: the body of liquid in the vessel. Every landed particle spreads it over the bottom,
// then raises it, blends its colour in and keeps the surface waving for a while.
#pragma once

#include <glm/vec3.hpp>

#include "game/core/LevelsData.h"
#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace TintoryGame {

class Flow;

class Liquid : public engine::Component {
 public:
  const engine::Template* overfillCirclePrefab = nullptr;
  engine::GameObject* shineParticles = nullptr;
  float mixingSpeed = 1.0f;
  float fillingSpeed = 1.0f;
  float vesselHeight = 0.6f;
  float vesselDiameter = 1.75f;
  float bottomFillSpeedCoef = 30.0f;
  float liquidWobbleDuration = 2.0f;
  float vibrationDelay = 0.1f;
  static constexpr float fillValue = 0.001f;
  static constexpr float minMixValue = 0.01f;

  float LiquidLevel() const { return liquidLevel; }
  int ParticlesCount() const { return particlesCount; }
  bool Overfilled() const { return overfilled; }
  engine::GameObject* OverfillCircle() const { return overfillCircle; }

  void OnFlowCollision(glm::vec3 point, const Flow* flow);  // one landed particle
  void OnLevelLoaded(LevelData* level);

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Routine HideOverfillCircle(float delay);
  engine::Routine OffLiquidWaves(float delay);

  float liquidLevel = 0.0f;
  engine::GameObject* overfillCircle = nullptr;
  engine::MeshRenderer* mRenderer = nullptr;
  engine::Material* mat = nullptr;
  int particlesCount = 0;
  bool overfilled = false;
  float t = 0.0f;
  float shaderStartScale = 0.0f;
  float shaderStartStrength = 0.0f;
  engine::RoutineHandle wavesRoutine;
};

}  // namespace TintoryGame
