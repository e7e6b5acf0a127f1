// Highlight: makes a family's object blink while the player is idle in the painting stage.
#pragma once

#include "platform/Object.h"

namespace TintoryGame {

class Highlight : public engine::Component {};

}  // namespace TintoryGame
