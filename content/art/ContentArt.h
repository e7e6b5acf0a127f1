// The game's pictures, drawn from its own objects: a preview of every object to paint, a shop
// icon of every vessel, and the gallery's still lifes of each variant's levels.
//
// The catalogues name these sprites, so they are made first (RegisterArtSprites, with a
// placeholder texture each) and drawn once the catalogues are loaded (RenderContentArt), which
// fills the same textures in place.
#pragma once

#include <string>

#include "game/core/CatalogueLoader.h"
#include "platform/Assets.h"
#include "platform/World.h"

namespace TintoryContent::Art {

inline constexpr int kPreviewSize = 128;    // "preview_<x>" of template "obj_<x>"
inline constexpr int kIconSize = 180;       // "icon_<x>" of template "vessel_<x>": the shop's slot
inline constexpr int kPictureSize = 384;    // "gallery_<theme>_picture": the opened picture
inline constexpr int kButtonSize = 192;     // "gallery_<theme>_button": the gallery's button
inline constexpr int kIndicatorSize = 160;  // "indicator_<theme>": the win panel's indicator

// Adds the sprites: previews for every "obj_*" template and icons for every "vessel_*" template
// already in `store`, the three gallery sprites of every theme and "indicator_background".
void RegisterArtSprites(engine::AssetStore& store);

// Draws every sprite RegisterArtSprites made. A gallery sprite shows the picture of the record
// naming it; when records of different variants name one sprite but hold different levels, each
// later variant's record gets its own copy of the sprite ("<name>_<build type>").
void RenderContentArt(engine::World& world, TintoryGame::Catalogues& catalogues);

}  // namespace TintoryContent::Art
