// The painting stage's part of the scene: the brush with its fly-in and the camera move it
// plays, the tutorial brush and its demonstration stroke, the paint brush settings and the bonus
// turntable with its five stands.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace engine {
class Material;
}  // namespace engine

namespace TintoryGame::Managers {
class LevelManager;
}

namespace TintoryContent {

// On a brush's look (whose own mesh is the handle): tilts the look about its x axis, as little
// as it takes and toward the camera first, so the handle never runs through one of `stands`
// (the bonus turntable's); it eases back once clear. Away from the stands, while painting, it
// leans the handle out of the screen toward the camera (keeping the side it points to on the
// screen), so the handle never runs into the object and the brush reads as a brush whichever
// way the strokes turn it. The brush's own pose is left as painting sets it.
class HandleClearOfStands : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> stands;
  float handleRadius = 0.04f;       // kept clear of a stand's box
  float degreesPerSecond = 360.0f;  // how fast the tilt follows
  float maxTilt = 90.0f;
  float leanFromView = 55.0f;  // degrees between the handle and the line to the camera

  float tilt() const { return tilt_; }
  // Whether the handle, tilted by `degrees`, would run through a stand.
  bool HandleHits(float degrees) const;
  glm::vec3 HandlePoint(float degrees, float share) const;

 protected:
  void LateUpdate() override;

 private:
  float tilt_ = 0.0f;
  glm::quat lean_{1.0f, 0.0f, 0.0f, 0.0f};  // in the parent's frame
};

// `handle` is the brushes' handle material.
void AddPaintingStage(TintoryGame::Managers::LevelManager& lm,
                      const std::shared_ptr<engine::Material>& handle);

}  // namespace TintoryContent
