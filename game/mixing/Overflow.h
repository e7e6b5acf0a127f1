// Overflow: the circle shown over the brim when the vessel overfills.
#pragma once

#include "platform/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace TintoryGame {

class Overflow : public engine::Component {
 public:
  void DisableRenderer() {
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
  }
};

}  // namespace TintoryGame
