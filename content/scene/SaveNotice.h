// The overlay strip that tells the player when progress cannot be saved; its own canvas, drawn
// over the HUD and letting every touch through.
#pragma once

#include "platform/Assets.h"

namespace TintoryContent {

void AddSaveNotice(engine::AssetStore& assets);

}  // namespace TintoryContent
