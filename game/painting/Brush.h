// Brush: the 3D brush that flies in after mixing.
#pragma once

#include "platform/Object.h"

namespace TintoryGame {

class Brush : public engine::Component {};

}  // namespace TintoryGame
