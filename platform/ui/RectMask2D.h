// RectMask2D: clips the element's graphics and those of its descendants to the element's
// on-screen rectangle (its axis-aligned bounds); clipped parts are not hit by pointers either.
#pragma once

#include "platform/Object.h"

namespace engine::ui {

class RectMask2D : public Component {};

}  // namespace engine::ui
