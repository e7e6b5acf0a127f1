// BonusObjectsController: the carousel of objects to paint in a bonus level.
#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"

namespace TintoryGame {

class BonusObjectsController : public engine::Component {
 public:
  // Pays for the current object and turns the next one into place after `delay` seconds.
  engine::Routine ChangeBonusObject(float delay);
};

}  // namespace TintoryGame
