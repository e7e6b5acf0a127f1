// Ripples a player makes: pressing the liquid's top in the glass sends rings across it. A thin
// disc over the liquid's top carries a RippleSystem (its height field drawn as light and shade)
// and the mesh collider a touch is cast against.
#pragma once

#include "platform/Object.h"
#include "platform/Ref.h"

namespace TintoryGame {
class RippleSystem;
}  // namespace TintoryGame

namespace TintoryGame::Managers {
class LevelManager;
}  // namespace TintoryGame::Managers

namespace TintoryContent {

// On the ripple disc, before its RippleSystem: keeps the disc on the liquid's round top, and runs
// the ripples (simulation and drawing) only while mixing, from a press on the liquid until the
// rings have died away. A press that lands on the overlay (a pour button, the OK button, a hint)
// is the overlay's: the surface does not hear it.
class LiquidRipples : public engine::Component {
 public:
  engine::Ref<engine::GameObject> liquid;
  float liquidRadius = 0.5f;   // of the liquid mesh at scale 1
  float lift = 0.05f;          // above the liquid's top, clear of its own small waves
  float settleSeconds = 2.2f;  // after the last press, the rings have faded (0.98 a step)

  bool running() const { return running_; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  void Place();
  void Run(bool on);

  // Built running, so the system starts (its buffers cleared) before the first Update stops it.
  bool running_ = true;
  double lastPress_ = -1e9;
};

// Adds the ripple disc over the liquid's top of an assembled scene.
void AddLiquidRipples(TintoryGame::Managers::LevelManager& lm);

}  // namespace TintoryContent
