// The payoff moments of the game scene: fireworks that burst where the player is looking, a
// splash on the liquid the moment the colour matches, a sparkle sweep and a pulse over the object
// when its painting is complete, and the reward coins bursting in front of the painting camera.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {
class Material;
struct Sprite;
class Transform;
}  // namespace engine

namespace TintoryGame::Managers {
class LevelManager;
}  // namespace TintoryGame::Managers

namespace TintoryContent {

// Puts its object in front of the main camera when it appears: the camera looks at the vessel
// while mixing and at the object while painting, and a one-shot effect must show where it looks.
class ViewAnchor : public engine::Component {
 public:
  float distance = 4.0f;     // along the camera's forward axis, world units
  glm::vec2 offset{0.0f};    // along the camera's right and up axes
  bool keepRotation = true;  // false: take the camera's rotation too

 protected:
  void OnEnable() override;

 private:
  bool placed_ = false;
};

// While the win card is up after a painting: the painted object eases into the free band of the
// screen between the top bar and the card, fitted to it, swaying slowly, with a warm glow and
// turning rays behind it. Real time, like the card.
class WinShowcase : public engine::Component {
 public:
  engine::Ref<TintoryGame::Managers::LevelManager> lm;
  float moveSeconds = 0.6f;
  float fill = 0.7f;          // of the band's height or the screen's width, whichever is less
  float maxScale = 1.2f;      // never blown up past this
  float swayDegrees = 18.0f;  // either way
  float swayPeriod = 4.0f;    // seconds

 protected:
  void LateUpdate() override;

 private:
  void BuildRays();
  float margin_ = 0.02f;  // of the screen's height, above and below the object
  bool started_ = false, sway_ = true;
  float t_ = 0.0f;
  glm::vec3 fromPosition_{0.0f}, fromScale_{1.0f}, centreOffset_{0.0f}, extents_{0.0f};
  glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<engine::GameObject> rays_;
  engine::Ref<engine::Transform> spin_;
};

// The fireworks template's build: a few staggered bursts of glowing sparks, each small enough
// to stay inside a tall phone's view.
void BuildFireworks(engine::GameObject& root, const std::shared_ptr<engine::Material>& spark);

// The reward coins' flight: quick, and up to the painting camera's money corner.
void TuneRewardCoins(engine::GameObject& root);

// The glitter over the bonus liquid: a few small sparks rising from its top.
void TuneShine(engine::GameObject& shine, const std::shared_ptr<engine::Material>& spark);

// The bonus painting's sparkle (a sprite that lives half a second): small, warm, shrinking to
// nothing, and at most one shown in every `gap` seconds; `last` is shared by every copy.
void TuneSparkle(engine::GameObject& sparkle, const std::shared_ptr<double>& last,
                 float gap = 0.09f);

// Subscribes the match splash and the painting-complete sweep to the level controller.
void AddPayoffMoments(TintoryGame::Managers::LevelManager& lm,
                      const std::shared_ptr<engine::Material>& spark);

}  // namespace TintoryContent
