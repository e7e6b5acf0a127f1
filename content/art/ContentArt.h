// The game's pictures, drawn from its own objects: a preview of every object to paint, a shop
// icon of every vessel, and the gallery's still lifes of each variant's levels.
//
// The catalogues name these sprites, so they are made first (RegisterArtSprites, each with a
// placeholder texture) and given their recipes once the catalogues are loaded
// (PrepareContentArt). Nothing is drawn at load: a picture is drawn the first time something
// shows it (engine::DeferredTexels), and DrawArt draws several at once on two threads, as the
// shop and the gallery do when they open.
#pragma once

#include <string>
#include <vector>

#include "game/core/CatalogueLoader.h"
#include "platform/Assets.h"
#include "platform/World.h"

namespace TintoryContent::Art {

inline constexpr int kPreviewSize = 128;  // "preview_<x>" of template "obj_<x>"
inline constexpr int kIconSize = 180;     // "icon_<x>" of template "vessel_<x>": the shop's slot
// "gallery_<theme>_picture" as opened. The gallery's button "gallery_<theme>_button" and the win
// panel's indicator "indicator_<theme>" show the very same texture, which the UI scales.
inline constexpr int kPictureSize = 256;
inline constexpr int kIndicatorFrameSize = 160;  // "indicator_background"

// Adds the sprites: previews for every "obj_*" template and icons for every "vessel_*" template
// already in `store`, the three gallery sprites of every theme (sharing one texture) and
// "indicator_background".
void RegisterArtSprites(engine::AssetStore& store);

// Gives every sprite RegisterArtSprites made its recipe; nothing is drawn yet. A gallery sprite
// shows the picture of the record naming it; when records of different variants name one sprite
// but hold different levels, each later variant's record gets its own copy of the sprite
// ("<name>_<build type>"), and the copies of one record share their texture again.
void PrepareContentArt(engine::World& world, TintoryGame::Catalogues& catalogues);

// Draws the textures of `textures` still waiting for their texels, side by side on two threads;
// the others are left as they are. Main thread: the texels are written once all are drawn.
void DrawArt(engine::AssetStore& store, const std::vector<const engine::Texture*>& textures);
// Every texture of the store still waiting (tools and tests that look at all the art).
void DrawAllArt(engine::AssetStore& store);

}  // namespace TintoryContent::Art
