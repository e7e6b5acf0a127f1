// Procedural pictures for the overlay: the shop's vessel icons and the gallery's pictures.
#pragma once

#include <string>

#include "platform/Assets.h"

namespace TintoryContent::Art {

// A glass of the given shape (bottom and top width, height, all 0..1 of the icon) with liquid.
const engine::Sprite* VesselIcon(engine::AssetStore& store, const std::string& name, float bottom,
                                 float top, float height, engine::Color liquid);

// One of the gallery's scenes: "farm", "sea" or "kitchen" (anything else: an abstract one).
const engine::Sprite* GalleryPicture(engine::AssetStore& store, const std::string& name,
                                     const std::string& scene, int size);

}  // namespace TintoryContent::Art
