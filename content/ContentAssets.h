// Stand-in assets for the shipped catalogues: every template, sprite and texture they name,
// so the catalogues load and the game runs before the real meshes and art arrive.
#pragma once

#include "platform/Assets.h"

namespace TintoryContent {

// Adds the named assets to `store`, once per store: a name already there throws
// std::invalid_argument naming it.
void RegisterPlaceholderAssets(engine::AssetStore& store);

}  // namespace TintoryContent
