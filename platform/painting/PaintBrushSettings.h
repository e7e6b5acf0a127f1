// PaintBrushSettings: what one stamp of paint looks like. A plain value: the paint controller keeps
// one, replaces its colour with the mixed colour, and the tutorial copies it.
//
//   scale        the brush radius in world units. Stamps at a point (ray hit, world point,
//                nearest surface) paint every texel whose place on the object lies within that
//                distance; stamps at a texture coordinate convert it to texture space with the
//                object's average texel density, so both kinds leave a spot of about the same size.
//   brushTexture the stamp's shape, laid over the brush's circle (the texture's inscribed circle):
//                its alpha when the texture has any transparency, else its luminance. None gives
//                a soft round brush whose full-strength core is `hardness` of the radius.
//   opacity      scales the shape (Normal blending only).
//
// Blending: Normal mixes each texel towards the colour by shape × opacity (all four channels), so
// the centre of a full-strength stamp takes the colour exactly and the rim fades out. Replace
// writes the colour itself wherever the shape is above zero. Erasing is blend-independent: every
// texel the stamp touches is set back to pure white, so erased texels never count as painted.
#pragma once

#include "platform/Assets.h"
#include "platform/Color.h"

namespace engine {

enum class ColorBlendMode { Normal, Replace };

struct PaintBrushSettings {
  const Texture* brushTexture = nullptr;  // owned by the asset store; none = soft round brush
  float scale = 0.1f;                     // radius, world units
  Color color = Color::White();
  ColorBlendMode colorBlendMode = ColorBlendMode::Normal;
  float hardness = 0.5f;  // soft round brush: share of the radius painted at full strength
  float opacity = 1.0f;   // 0..1, Normal blending
};

}  // namespace engine
