// WaterController: a generated water surface whose height rings out in circles around every
// scene object tagged "wavesource".
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine {
class Mesh;
}  // namespace engine

namespace TintoryGame {

class WaterController : public engine::Component {
 public:
  // Found when created; a source destroyed later simply stops making waves.
  std::vector<engine::Ref<engine::GameObject>> waveSources;

  // The surface's shape and clock. Set when the component is created, whatever content gave.
  float waterLevelY = 0.0f;
  float surfaceActualWidth = 1.0f;
  float surfaceActualLength = 1.0f;
  int surfaceWidthPoints = 20;
  int surfaceLengthPoints = 20;
  float localTime = 0.0f;
  float localTimeScale = 2.0f;

  // Height of the surface at a vertex (mesh coordinates) from every wave source.
  float RecalculatePointY(glm::vec3 point) const;
  void UpdateWaterMesh();
  // Builds the grid and installs it in the object's mesh filter.
  void CreateMesh();
  static float MapValue(float refValue, float refMin, float refMax, float targetMin,
                        float targetMax);

  engine::Mesh* surfaceMesh() const { return mesh_.get(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<engine::Mesh> mesh_;
  std::vector<glm::vec3> vertices_;  // reused every frame
};

}  // namespace TintoryGame
