// Highlight: makes the object to paint pulse darker and back while the player is idle; the paint
// controller switches it on and off.
#pragma once

#include "platform/Color.h"
#include "platform/Object.h"

namespace engine {
class Material;
}

namespace TintoryGame {

class Highlight : public engine::Component {
 public:
  float blinkTime = 1.0f;
  float minBrightness = 0.7f;

  void SetHighlightActive(bool value);  // false snaps back to the default colour
  bool isActive() const { return isActive_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Material* mat = nullptr;
  engine::Color defaultColor = engine::Color::White();
  engine::Color startColor = engine::Color::White();
  engine::Color endColor = engine::Color::White();
  float t = 0.0f;
  bool isActive_ = true;
};

}  // namespace TintoryGame
