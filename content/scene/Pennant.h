// A pennant flying from the boat's mast: a strip of cloth rolled by Waves, so the boat levels
// have a little wind in them while the boat is mixed for and painted.
#pragma once

#include <glm/vec3.hpp>

#include "platform/Object.h"

struct LevelData;

namespace TintoryGame::Managers {
class LevelManager;
}  // namespace TintoryGame::Managers

namespace TintoryContent {

// On the scene root: when a level whose object is the boat loads, hangs the pennant on the
// object's mast top (it turns and goes with the object, and with the scene).
class MastPennant : public engine::Component {
 public:
  // Where the cloth hangs on the mast in the boat's own space, and the templates with the mast.
  glm::vec3 mastTop{-0.38f, 0.78f, 0.0f};  // the middle of the hoist, just clear of the sail
  const char* objectPrefix = "obj_boat";

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLevelLoaded(LevelData* level);
};

// The pennant's cloth, shaped and tuned: a child of `parent` at `localPosition` (its hoist).
engine::GameObject* AddPennant(engine::GameObject& parent, glm::vec3 localPosition);

void AddMastPennant(TintoryGame::Managers::LevelManager& lm);

}  // namespace TintoryContent
