// ProceduralSprites: overlay pictures drawn in code (rounded panels and buttons, round coins and
// icons): white shapes with soft anti-aliased edges, to be tinted by the image colour. Each is
// registered as a Texture and a Sprite of the same name in the asset store; asking again for a
// name that exists returns the stored sprite unchanged, so images using it never lose it.
#pragma once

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
  // A ring: a circle outline `thickness` pixels wide.
  static const Sprite* Ring(AssetStore& store, const std::string& name, int diameter,
                            float thickness, float softness = 1.5f);
};

}  // namespace engine::ui
