#include "platform/ui/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/Log.h"

namespace engine::ui {

namespace {

// A new texture whose texels a signed distance (negative inside, in pixels) gives at texel
// centres. They are drawn when the texture is first shown (or read through DrawDeferred): a run
// that never draws them (headless) never holds them, and a window gives them up once uploaded.
const Sprite* Make(AssetStore& store, const std::string& name, int width, int height,
                   float softness, const std::function<float(float x, float y)>& distance,
                   Sprite::Border border = {}) {
  if (const Sprite* existing = store.Find<Sprite>(name)) return existing;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    Log::Error("ProceduralSprites: '", name, "' has an invalid size ", width, "x", height);
    return nullptr;
  }
  auto texture = std::make_unique<Texture>();
  texture->name = name;
  texture->width = width;
  texture->height = height;
  const float soft = std::max(softness, 1e-3f);
  auto recipe = std::make_shared<DeferredTexels>();
  recipe->draw = [width, height, soft, distance] {
    std::vector<Color> texels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const float d = distance(x + 0.5f, y + 0.5f);
        // Fully clear on the outline itself, so a shape touching the border never shows a seam.
        const float coverage = std::clamp(-d / soft, 0.0f, 1.0f);
        texels[static_cast<size_t>(y) * width + x] = Color(1, 1, 1, coverage);
      }
    return texels;
  };
  texture->deferred = std::move(recipe);
  texture->Touch();
  auto sprite = std::make_unique<Sprite>();
  sprite->name = name;
  sprite->texture = store.Add(std::move(texture));
  sprite->border = border;
  return store.Add(std::move(sprite));
}

float RoundedBoxDistance(float x, float y, float hw, float hh, float r) {
  const float qx = std::abs(x - hw) - (hw - r);
  const float qy = std::abs(y - hh) - (hh - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

const Sprite* ProceduralSprites::FromDistance(
    AssetStore& store, const std::string& name, int width, int height, float softness,
    const std::function<float(float x, float y)>& distance) {
  return Make(store, name, width, height, softness, distance);
}

const Sprite* ProceduralSprites::SlicedRoundedRect(AssetStore& store, const std::string& name,
                                                   float radius, float softness) {
  if (const Sprite* existing = store.Find<Sprite>(name)) return existing;
  const float r = std::clamp(radius, 1.0f, 1024.0f);
  const int border = static_cast<int>(std::ceil(r + softness)) + 1;
  const int size = 2 * border + 2;  // a two-texel middle to stretch
  const float h = 0.5f * static_cast<float>(size);
  const float b = static_cast<float>(border);
  return Make(store, name, size, size, softness,
              [=](float x, float y) { return RoundedBoxDistance(x, y, h, h, r); }, {b, b, b, b});
}

const Sprite* ProceduralSprites::SoftShadow(AssetStore& store, const std::string& name,
                                            float radius, float blur) {
  if (const Sprite* existing = store.Find<Sprite>(name)) return existing;
  const float r = std::clamp(radius, 0.0f, 1024.0f);
  const float b = std::clamp(blur, 1.0f, 1024.0f);
  const int border = static_cast<int>(std::ceil(r + b)) + 1;
  const int size = 2 * border + 2;
  const float h = 0.5f * static_cast<float>(size);
  // The shape is the texture shrunk by the blur; coverage fades from its outline outwards.
  const float bb = static_cast<float>(border);
  return Make(store, name, size, size, 1.0f,
              [=](float x, float y) {
                const float d =
                    RoundedBoxDistance(x, y, h, h, r + b) + b;  // 0 on the shape's outline
                const float t = std::clamp(d / b, 0.0f, 1.0f);  // 0 inside .. 1 at the edge
                return -(1.0f - t * t * (3.0f - 2.0f * t));     // coverage = the fade (softness 1)
              },
              {bb, bb, bb, bb});
}

const Sprite* ProceduralSprites::RoundedRect(AssetStore& store, const std::string& name, int width,
                                             int height, float radius, float softness) {
  const float hw = 0.5f * width, hh = 0.5f * height;
  const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  // Distance to a box shrunk by the radius, minus the radius.
  return Make(store, name, width, height, softness,
              [=](float x, float y) { return RoundedBoxDistance(x, y, hw, hh, r); });
}

const Sprite* ProceduralSprites::Circle(AssetStore& store, const std::string& name, int diameter,
                                        float softness) {
  const float c = 0.5f * diameter;
  return Make(store, name, diameter, diameter, softness,
              [=](float x, float y) { return std::hypot(x - c, y - c) - c; });
}

const Sprite* ProceduralSprites::Ring(AssetStore& store, const std::string& name, int diameter,
                                      float thickness, float softness) {
  const float c = 0.5f * diameter;
  const float half = 0.5f * std::clamp(thickness, 0.0f, c);
  return Make(store, name, diameter, diameter, softness, [=](float x, float y) {
    return std::abs(std::hypot(x - c, y - c) - (c - half)) - half;
  });
}

}  // namespace engine::ui
