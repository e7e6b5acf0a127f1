// PaintSurface: marks a mesh as paintable by the texture-painting facility. The painting stage
// grows it into the full surface; level loading needs to find it and switch it off.
#pragma once

#include "platform/Object.h"

namespace engine {

class PaintSurface : public Component {};

}  // namespace engine
