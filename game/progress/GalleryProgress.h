// The gallery progress step: the one rule that changes a picture's progress.
#pragma once

namespace TintoryGame {

// Adds one level's share, (1 / levelsInGalleryItem) x 100 % in 32-bit float capped at 100, to
// picture `itemIndex` of the profile and reports whether the picture is now complete. An index
// outside the gallery catalogue or the profile's array changes nothing and reports false.
bool GalleryProgressStep(int itemIndex);

// Approximately 100 %, within the engine's float tolerance.
bool IsGalleryItemComplete(float progress);

}  // namespace TintoryGame
