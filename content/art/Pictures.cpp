#include "content/art/Pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace TintoryContent::Art {

using engine::Color;

namespace {

// A small raster canvas: coordinates 0..1 with y up, shapes drawn with a soft one-texel edge.
struct Canvas {
  engine::Texture* tex;
  float px(float v) const { return v * static_cast<float>(tex->width); }

  void Blend(int x, int y, Color c, float a) {
    if (x < 0 || y < 0 || x >= tex->width || y >= tex->height || a <= 0.0f) return;
    Color& d = tex->pixels[static_cast<size_t>(y * tex->width + x)];
    a = std::min(1.0f, a * c.a);
    d = Color(d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a,
              d.a + (1.0f - d.a) * a);
  }
  // Shapes given by a signed distance in texels (negative inside).
  template <class F>
  void Shape(Color c, F distance) {
    for (int y = 0; y < tex->height; ++y)
      for (int x = 0; x < tex->width; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(tex->width);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(tex->height);
        Blend(x, y, c, std::clamp(0.5f - distance(u, v), 0.0f, 1.0f));
      }
  }
  void Circle(float cx, float cy, float r, Color c) {
    Shape(c, [&](float u, float v) { return px(std::hypot(u - cx, v - cy) - r); });
  }
  void Rect(float x0, float y0, float x1, float y1, Color c) {
    Shape(c, [&](float u, float v) { return px(std::max({x0 - u, u - x1, y0 - v, v - y1})); });
  }
  // A trapezoid: bottom edge y0 from centre ± b, top edge y1 ± t.
  void Trapezoid(float cx, float y0, float y1, float b, float t, Color c) {
    Shape(c, [&](float u, float v) {
      const float f = std::clamp((v - y0) / (y1 - y0), 0.0f, 1.0f);
      const float half = b + (t - b) * f;
      return px(std::max({std::fabs(u - cx) - half, y0 - v, v - y1}));
    });
  }
  void Gradient(float y0, float y1, Color bottom, Color topColor) {
    for (int y = 0; y < tex->height; ++y) {
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(tex->height);
      if (v < y0 || v > y1) continue;
      const float f = (v - y0) / std::max(1e-6f, y1 - y0);
      const Color c = bottom + (topColor - bottom) * f;
      for (int x = 0; x < tex->width; ++x) Blend(x, y, c, 1.0f);
    }
  }
};

engine::Texture* NewTexture(engine::AssetStore& store, const std::string& name, int size,
                            Color fill) {
  auto tex = std::make_unique<engine::Texture>();
  tex->name = name;
  tex->width = tex->height = size;
  tex->pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), fill);
  return store.Add(std::move(tex));
}

const engine::Sprite* AsSprite(engine::AssetStore& store, const std::string& name,
                               engine::Texture* t) {
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->name = name;
  sprite->texture = t;
  return store.Add(std::move(sprite));
}

}  // namespace

const engine::Sprite* VesselIcon(engine::AssetStore& store, const std::string& name, float bottom,
                                 float top, float height, Color liquid) {
  engine::Texture* t = NewTexture(store, name + "_image", 128, Color::Clear());
  Canvas c{t};
  const float y0 = 0.12f, y1 = y0 + height;
  c.Trapezoid(0.5f, y0, y1, bottom * 0.5f, top * 0.5f, Color(0.75f, 0.88f, 1.0f, 0.95f));
  c.Trapezoid(0.5f, y0 + 0.04f, y1, bottom * 0.5f - 0.04f, top * 0.5f - 0.04f,
              Color(0.95f, 0.98f, 1.0f, 1.0f));
  const float fill = y0 + 0.04f + (height - 0.04f) * 0.55f;
  const float topAtFill =
      bottom * 0.5f + (top * 0.5f - bottom * 0.5f) * ((fill - y0) / height) - 0.04f;
  c.Trapezoid(0.5f, y0 + 0.04f, fill, bottom * 0.5f - 0.04f, topAtFill, liquid);
  c.Rect(0.5f - top * 0.5f - 0.01f, y1 - 0.025f, 0.5f + top * 0.5f + 0.01f, y1 + 0.01f,
         Color(0.7f, 0.85f, 1.0f));
  t->Touch();
  return AsSprite(store, name, t);
}

const engine::Sprite* GalleryPicture(engine::AssetStore& store, const std::string& name,
                                     const std::string& scene, int size) {
  engine::Texture* t = NewTexture(store, name + "_image", size, Color::White());
  Canvas c{t};
  if (scene == "farm") {
    c.Gradient(0.0f, 1.0f, Color(0.75f, 0.9f, 1.0f), Color(0.45f, 0.7f, 0.95f));
    c.Circle(0.8f, 0.8f, 0.09f, Color(1.0f, 0.85f, 0.3f));
    c.Circle(0.2f, -0.5f, 0.85f, Color(0.45f, 0.75f, 0.35f));
    c.Circle(0.9f, -0.6f, 0.85f, Color(0.35f, 0.65f, 0.3f));
    c.Rect(0.42f, 0.28f, 0.72f, 0.5f, Color(0.85f, 0.25f, 0.2f));
    c.Trapezoid(0.57f, 0.5f, 0.66f, 0.19f, 0.01f, Color(0.5f, 0.3f, 0.2f));
    c.Rect(0.54f, 0.28f, 0.6f, 0.4f, Color(0.95f, 0.9f, 0.7f));
  } else if (scene == "sea") {
    c.Gradient(0.4f, 1.0f, Color(1.0f, 0.85f, 0.7f), Color(0.55f, 0.75f, 0.95f));
    c.Circle(0.3f, 0.55f, 0.12f, Color(1.0f, 0.7f, 0.35f));
    c.Gradient(0.0f, 0.45f, Color(0.1f, 0.3f, 0.6f), Color(0.25f, 0.55f, 0.8f));
    c.Trapezoid(0.62f, 0.36f, 0.44f, 0.14f, 0.2f, Color(0.55f, 0.3f, 0.15f));
    c.Rect(0.615f, 0.44f, 0.63f, 0.75f, Color(0.4f, 0.25f, 0.15f));
    c.Trapezoid(0.7f, 0.48f, 0.74f, 0.07f, 0.0f, Color(1.0f, 0.96f, 0.9f));
  } else if (scene == "kitchen") {
    c.Gradient(0.0f, 1.0f, Color(1.0f, 0.93f, 0.82f), Color(0.98f, 0.85f, 0.7f));
    c.Rect(0.0f, 0.0f, 1.0f, 0.3f, Color(0.7f, 0.45f, 0.3f));
    c.Circle(0.33f, 0.45f, 0.15f, Color(0.3f, 0.55f, 0.85f));
    c.Rect(0.16f, 0.43f, 0.2f, 0.52f, Color(0.3f, 0.55f, 0.85f));
    c.Circle(0.33f, 0.62f, 0.04f, Color(0.25f, 0.45f, 0.75f));
    c.Rect(0.58f, 0.3f, 0.86f, 0.48f, Color(0.98f, 0.7f, 0.78f));
    c.Rect(0.58f, 0.46f, 0.86f, 0.5f, Color(1.0f, 1.0f, 1.0f));
    c.Circle(0.72f, 0.55f, 0.035f, Color(0.9f, 0.15f, 0.2f));
  } else {
    c.Gradient(0.0f, 1.0f, Color(0.9f, 0.8f, 1.0f), Color(0.6f, 0.75f, 1.0f));
    c.Circle(0.5f, 0.5f, 0.25f, Color(1.0f, 0.6f, 0.3f));
  }
  t->Touch();
  return AsSprite(store, name, t);
}

}  // namespace TintoryContent::Art
