// ProceduralSprites: overlay pictures drawn in code (rounded panels and buttons, round coins and
// icons): white shapes with soft anti-aliased edges, to be tinted by the image colour. Each is
// registered as a Texture and a Sprite of the same name in the asset store; asking again for a
// name that exists returns the stored sprite unchanged, so images using it never lose it. The
// texture has its size at once and its texels when first drawn (DrawDeferred before reading
// them).
#pragma once

#include <functional>
#include <string>

#include "platform/Assets.h"

namespace engine::ui {

class ProceduralSprites {
 public:
  // A width x height rectangle with corners rounded by `radius` pixels (clamped to half the
  // shorter side). `softness` is the edge's blur width in pixels.
  static const Sprite* RoundedRect(AssetStore& store, const std::string& name, int width,
                                   int height, float radius, float softness = 1.5f);
  // A filled circle of `diameter` pixels.
  static const Sprite* Circle(AssetStore& store, const std::string& name, int diameter,
                              float softness = 1.5f);
  // A rounded rectangle for sliced drawing: a small square texture whose borders cover the
  // rounded corners, so any panel size keeps crisp corners of `radius` pixels.
  static const Sprite* SlicedRoundedRect(AssetStore& store, const std::string& name, float radius,
                                         float softness = 1.5f);
  // A soft shadow for sliced drawing under a panel with corners of `radius`: opaque inside,
  // fading out over `blur` pixels around the shape; the texture's margin holds the fade.
  static const Sprite* SoftShadow(AssetStore& store, const std::string& name, float radius,
                                  float blur);
  // Any shape from a signed distance in pixels (negative inside), at texel centres, white with
  // the coverage as alpha (icons).
  static const Sprite* FromDistance(AssetStore& store, const std::string& name, int width,
                                    int height, float softness,
                                    const std::function<float(float x, float y)>& distance);
  // A ring: a circle outline `thickness` pixels wide.
  static const Sprite* Ring(AssetStore& store, const std::string& name, int diameter,
                            float thickness, float softness = 1.5f);
};

}  // namespace engine::ui
