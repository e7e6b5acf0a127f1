// A small raster canvas for the procedural pictures: coordinates 0..1 with y up, shapes given
// by signed distances and drawn with a soft one-texel edge. It draws into a plain pixel array, so
// pictures can be painted on worker threads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Color.h"

namespace TintoryContent::Art {

class Canvas {
 public:
  Canvas(int width, int height, engine::Color fill)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), fill) {}

  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<engine::Color>& pixels() { return pixels_; }
  const std::vector<engine::Color>& pixels() const { return pixels_; }
  float Px(float v) const { return v * static_cast<float>(std::max(width_, height_)); }

  // Coverage a (0..1) of colour c over the texel, "over" blending with straight alpha.
  void Blend(int x, int y, engine::Color c, float a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0.0f) return;
    engine::Color& d = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + x];
    a = std::min(1.0f, a * c.a);
    const float outA = a + d.a * (1.0f - a);
    if (outA <= 1e-6f) return;
    const float k = a / outA;
    d = engine::Color(d.r + (c.r - d.r) * k, d.g + (c.g - d.g) * k, d.b + (c.b - d.b) * k, outA);
  }

  // Any shape: `distance(u, v)` in picture units, negative inside. Only the box x0..x1, y0..y1
  // (picture units) is visited.
  template <class F>
  void Shape(engine::Color c, F distance, float x0 = 0.0f, float y0 = 0.0f, float x1 = 1.0f,
             float y1 = 1.0f) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 * width_)) - 2);
    const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1 * width_)) + 2);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 * height_)) - 2);
    const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1 * height_)) + 2);
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
        Blend(x, y, c, std::clamp(0.5f - Px(distance(u, v)), 0.0f, 1.0f));
      }
  }

  void Circle(float cx, float cy, float r, engine::Color c) {
    Shape(
        c, [&](float u, float v) { return std::hypot(u - cx, v - cy) - r; }, cx - r, cy - r, cx + r,
        cy + r);
  }
  void Ellipse(float cx, float cy, float rx, float ry, engine::Color c) {
    Shape(
        c,
        [&](float u, float v) {
          const float k = std::hypot((u - cx) / rx, (v - cy) / ry);
          return (k - 1.0f) * std::min(rx, ry);
        },
        cx - rx, cy - ry, cx + rx, cy + ry);
  }
  void Rect(float x0, float y0, float x1, float y1, engine::Color c) {
    Shape(
        c,
        [&](float u, float v) {
          return std::max({x0 - u, u - x1, y0 - v, v - y1});
        },
        x0, y0, x1, y1);
  }
  void RoundRect(float x0, float y0, float x1, float y1, float r, engine::Color c) {
    Shape(
        c,
        [&](float u, float v) {
          const float cx = std::clamp(u, x0 + r, x1 - r), cy = std::clamp(v, y0 + r, y1 - r);
          const float inside = std::max({x0 - u, u - x1, y0 - v, v - y1});
          return (u < x0 + r || u > x1 - r) && (v < y0 + r || v > y1 - r)
                     ? std::hypot(u - cx, v - cy) - r
                     : inside;
        },
        x0, y0, x1, y1);
  }
  // A trapezoid: bottom edge y0 from centre ± b, top edge y1 ± t.
  void Trapezoid(float cx, float y0, float y1, float b, float t, engine::Color c) {
    Shape(
        c,
        [&](float u, float v) {
          const float f = std::clamp((v - y0) / (y1 - y0), 0.0f, 1.0f);
          const float half = b + (t - b) * f;
          return std::max({std::fabs(u - cx) - half, y0 - v, v - y1});
        },
        cx - std::max(b, t), y0, cx + std::max(b, t), y1);
  }
  // A triangle given by its corners (any order).
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, engine::Color c) {
    const float sign = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0.0f ? 1.0f : -1.0f;
    auto edge = [sign](float px, float py, float qx, float qy, float u, float v) {
      const float ex = qx - px, ey = qy - py;
      const float len = std::max(1e-6f, std::hypot(ex, ey));
      return -sign * (ex * (v - py) - ey * (u - px)) / len;
    };
    Shape(
        c,
        [&](float u, float v) {
          return std::max(
              {edge(ax, ay, bx, by, u, v), edge(bx, by, cx, cy, u, v), edge(cx, cy, ax, ay, u, v)});
        },
        std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}),
        std::max({ay, by, cy}));
  }
  // A line of the given width (picture units) with round ends.
  void Line(float ax, float ay, float bx, float by, float w, engine::Color c) {
    Shape(
        c,
        [&](float u, float v) {
          const float ex = bx - ax, ey = by - ay;
          const float k = std::clamp(
              ((u - ax) * ex + (v - ay) * ey) / std::max(1e-9f, ex * ex + ey * ey), 0.0f, 1.0f);
          return std::hypot(u - ax - ex * k, v - ay - ey * k) - w * 0.5f;
        },
        std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w);
  }
  // Vertical gradient between y0 and y1.
  void Gradient(float y0, float y1, engine::Color bottom, engine::Color top) {
    for (int y = 0; y < height_; ++y) {
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
      if (v < y0 || v > y1) continue;
      const float f = (v - y0) / std::max(1e-6f, y1 - y0);
      const engine::Color c = bottom + (top - bottom) * f;
      for (int x = 0; x < width_; ++x) Blend(x, y, c, 1.0f);
    }
  }

  // Vertical gradient inside the box x0..x1, y0..y1.
  void GradientRect(float x0, float y0, float x1, float y1, engine::Color bottom,
                    engine::Color top) {
    for (int y = 0; y < height_; ++y) {
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
      if (v < y0 || v > y1) continue;
      const engine::Color c = bottom + (top - bottom) * ((v - y0) / std::max(1e-6f, y1 - y0));
      for (int x = 0; x < width_; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_);
        if (u >= x0 && u <= x1) Blend(x, y, c, 1.0f);
      }
    }
  }

  // The image `src` (same size, straight alpha) laid over this one.
  void Over(const std::vector<engine::Color>& src) {
    for (size_t i = 0; i < pixels_.size() && i < src.size(); ++i)
      Blend(static_cast<int>(i % static_cast<size_t>(width_)),
            static_cast<int>(i / static_cast<size_t>(width_)),
            engine::Color(src[i].r, src[i].g, src[i].b, 1.0f), src[i].a);
  }

 private:
  int width_, height_;
  std::vector<engine::Color> pixels_;
};

// A repeatable pseudo-random value in 0..1 for integer seeds (scatter of stars, flakes, dots).
inline float Hash01(uint32_t a, uint32_t b = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

}  // namespace TintoryContent::Art
