// The painted parts of the gallery's pictures: each theme's backdrop (what stands behind the
// table), the surface of its table, and the frame every picture gets.
#pragma once

#include <string>
#include <vector>

#include "content/art/Canvas.h"
#include "platform/Assets.h"

namespace TintoryContent::Art {

// The gallery's themes, in the order the shipped gallery lists them.
const std::vector<std::string>& GalleryThemes();
bool IsGalleryTheme(const std::string& theme);

// The theme's backdrop over the whole canvas; `horizon` (0..1, y up) is where the table's back
// edge will stand, so hills and walls meet it. Unknown themes get a plain soft one.
void PaintBackdrop(Canvas& canvas, const std::string& theme, float horizon);

// A square tile of the theme's table top, repeating in both directions.
engine::Texture TableTexture(const std::string& theme, int size);

// A light mat and a thin line round the picture, so it reads as a picture both faded and full.
void PaintFrame(Canvas& canvas);

// The frame the win panel shows behind a picture's progress.
void PaintIndicatorBackground(Canvas& canvas);

}  // namespace TintoryContent::Art
