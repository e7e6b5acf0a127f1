/*
 * Turns an image's settings into quads or a triangle fan for the geometry sink. Populate first
 * fits the rect to the sprite's proportions, then draws the shadow, calls BeginGeometry for the
 * image's own draw state and picks one shape: nine-patch, whole quad, partial bar or pie slice.
 * The pie slice is worked out in a unit square, whose points serve both as positions in the rect
 * and as texture coordinates.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"

namespace engine::ui {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Where a ray from the centre of the unit square at `angle` leaves it.
glm::vec2 SquareEdgePoint(float angle) {
  const glm::vec2 dir(std::cos(angle), std::sin(angle));
  // Dividing by the larger component stretches the ray to the nearest side. Angle 0 gives (1,
  // 0.5), and 45 degrees gives the corner (1, 1).
  const float t = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
  return glm::vec2(0.5f) + dir * t;
}

float Wrap(float a) {
  // fmod keeps the sign of its input, so a negative angle still needs a full turn added: -90
  // degrees becomes 270.
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}

}  // namespace

void AddSlicedQuads(GeometrySink& sink, const Sprite& sprite, glm::vec2 min, glm::vec2 size,
                    float borderScale, Color color) {
  const Texture* texture = sprite.texture;
  // Without a texture size the border coordinates below would divide by zero, so such a sprite
  // gets one stretched quad.
  if (!texture || texture->width <= 0 || texture->height <= 0 || !sprite.HasBorder()) {
    sink.AddQuad(min, min + size, {0, 0}, {1, 1}, color);
    return;
  }
  const glm::vec2 texSize(static_cast<float>(texture->width), static_cast<float>(texture->height));
  const Sprite::Border& b = sprite.border;
  glm::vec2 lo = glm::vec2(b.left, b.bottom) * borderScale;
  glm::vec2 hi = glm::vec2(b.right, b.top) * borderScale;
  // A rect narrower than both borders shows them shrunk alike, never overlapping.
  for (int axis = 0; axis < 2; ++axis) {
    const float total = lo[axis] + hi[axis];
    if (total > size[axis] && total > 0.0f) {
      // Borders of 30 and 30 on a width of 40 give k = 40/60, so each becomes 20 and the middle
      // column vanishes. A negative size counts as zero.
      const float k = std::max(size[axis], 0.0f) / total;
      lo[axis] *= k;
      hi[axis] *= k;
    }
  }
  const float xs[4] = {min.x, min.x + lo.x, min.x + size.x - hi.x, min.x + size.x};
  const float ys[4] = {min.y, min.y + lo.y, min.y + size.y - hi.y, min.y + size.y};
  // Texture coordinates use the borders in texels, without borderScale: a border of 10 on a 100
  // texel texture ends at 0.1 however large it is drawn.
  const float us[4] = {0.0f, b.left / texSize.x, 1.0f - b.right / texSize.x, 1.0f};
  const float vs[4] = {0.0f, b.bottom / texSize.y, 1.0f - b.top / texSize.y, 1.0f};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Drops cells with no area, such as those of a zero border or a squeezed-out middle.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      sink.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                   color);
    }
}

void Image::SetFillAmount(float value) {
  // Comparisons with NaN are false, so the clamp below would let it through.
  if (std::isnan(value)) {
    Log::Warning("Image '", name(), "': fill amount NaN refused, keeping ", fillAmount_);
    return;
  }
  fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  if (!sprite || !sprite->texture) return;
  // The result is the exact sprite size only while the two anchors coincide; otherwise layout adds
  // sizeDelta to the span between them.
  if (RectTransform* rt = rectTransform())
    rt->sizeDelta = glm::vec2(static_cast<float>(sprite->texture->width),
                              static_cast<float>(sprite->texture->height));
}

void Image::BeginGeometry(GeometrySink& sink) const {
  sink.Begin(sprite ? sprite->texture : nullptr, DrawMode2D::Textured);
}

void Image::Populate(GeometrySink& sink, glm::vec2 rectMin, glm::vec2 rectSize) const {
  const Texture* texture = sprite ? sprite->texture : nullptr;
  glm::vec2 min = rectMin;
  glm::vec2 size = rectSize;
  if (preserveAspect && texture && texture->width > 0 && texture->height > 0 && size.x > 0 &&
      size.y > 0) {
    const float spriteRatio = static_cast<float>(texture->width) / texture->height;
    const float rectRatio = size.x / size.y;
    const glm::vec2 pivotShare = -rectMin / rectSize;  // where the pivot sits in the rect
    if (rectRatio > spriteRatio) {
      // For a square sprite in a 200 by 100 rect, w is 100, and a centred pivot moves min.x by
      // half of the spare 100.
      const float w = size.y * spriteRatio;
      min.x += (size.x - w) * pivotShare.x;
      size.x = w;
    } else {
      const float h = size.x / spriteRatio;
      min.y += (size.y - h) * pivotShare.y;
      size.y = h;
    }
  }
  const Color c = Multiply(color, tint());
  if (shadowSprite && shadowColor.a > 0.0f) {
    const glm::vec2 grow(shadowSpread);
    // The shadow goes first so that the image covers it, and its alpha is scaled by the image's so
    // that both fade together.
    sink.Begin(shadowSprite->texture, DrawMode2D::Textured);
    AddSlicedQuads(sink, *shadowSprite, min - grow + shadowOffset, size + 2.0f * grow, borderScale,
                   Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a));
  }
  BeginGeometry(sink);
  if (type == Type::Sliced && sprite) {
    AddSlicedQuads(sink, *sprite, min, size, borderScale, c);
    return;
  }
  // A full fill ends here and an empty one just below, so the code after them can count on a share
  // strictly between 0 and 1.
  if (type != Type::Filled || fillAmount_ >= 1.0f) {
    sink.AddQuad(min, min + size, {0, 0}, {1, 1}, c);
    return;
  }
  if (fillAmount_ <= 0.0f) return;

  // Filled: geometry in the unit square of the rect, mapped to the rect and the texture alike.
  auto at = [&](glm::vec2 n) { return min + n * size; };
  const float f = fillAmount_;
  // A bar of a sliced sprite keeps its rounded ends at any fill: the filled part is drawn
  // sliced on its own.
  if (sprite && sprite->HasBorder() && fillMethod != FillMethod::Radial360) {
    const bool horizontal = fillMethod == FillMethod::Horizontal;
    const bool fromFar =
        fillOrigin == (horizontal ? static_cast<int>(Right) : static_cast<int>(Top));
    glm::vec2 part = size, lo = min;
    // With width 100 and a fill of 0.25 from the right, the part is 25 wide and starts 75 further
    // along.
    part[horizontal ? 0 : 1] *= f;
    if (fromFar) lo[horizontal ? 0 : 1] += size[horizontal ? 0 : 1] - part[horizontal ? 0 : 1];
    AddSlicedQuads(sink, *sprite, lo, part, borderScale, c);
    return;
  }
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      // Positions and texture coordinates cover the same range, so the bar uncovers the picture
      // instead of squeezing it.
      const float x0 = fillOrigin == Right ? 1.0f - f : 0.0f;
      sink.AddQuad(at({x0, 0}), at({x0 + f, 1}), {x0, 0}, {x0 + f, 1}, c);
      return;
    }
    case FillMethod::Vertical: {
      const float y0 = fillOrigin == Top ? 1.0f - f : 0.0f;
      sink.AddQuad(at({0, y0}), at({1, y0 + f}), {0, y0}, {1, y0 + f}, c);
      return;
    }
    case FillMethod::Radial360:
      break;
  }

  // A fan around the centre: the start edge point, the corners inside the sweep in sweep
  // order, the end edge point. Angles are measured in the unit square, so the slice follows
  // the rect's proportions as the picture does.
  static constexpr float kOriginAngles[4] = {-0.5f * std::numbers::pi_v<float>, 0.0f,
                                             0.5f * std::numbers::pi_v<float>,
                                             std::numbers::pi_v<float>};
  // The table follows the order of Origin360: bottom, right, top, left. The clamp keeps a stray
  // fillOrigin inside it.
  const float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)];
  const float sweep = f * kTwoPi;
  const float dir = fillClockwise ? -1.0f : 1.0f;  // y up: clockwise turns the angle down

  struct Corner {
    float along;
    glm::vec2 p;
  } corners[4];
  int count = 0;
  static constexpr glm::vec2 kCorners[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (const glm::vec2 corner : kCorners) {
    const float angle = std::atan2(corner.y - 0.5f, corner.x - 0.5f);
    // How far the sweep must turn from the start to reach this corner. From the bottom, clockwise,
    // the corner (0, 0) lies at 45 degrees and (0, 1) at 135, so a half fill takes in both.
    const float along = Wrap(dir * (angle - start));
    // A corner exactly at the start or end is left out, since the edge points already supply it.
    if (along > 0.0f && along < sweep) {
      int i = count++;
      // Insertion sort by sweep distance; the table's fixed order would make the fan fold over
      // itself for some origins and directions.
      for (; i > 0 && corners[i - 1].along > along; --i) corners[i] = corners[i - 1];
      corners[i] = {along, corner};
    }
  }
  const glm::vec2 centre(0.5f);
  const uint32_t hub = sink.AddVertex(at(centre), centre, c);
  glm::vec2 n = SquareEdgePoint(start);
  uint32_t prev = sink.AddVertex(at(n), n, c);
  for (int i = 0; i < count; ++i) {
    const uint32_t next = sink.AddVertex(at(corners[i].p), corners[i].p, c);
    sink.AddTriangle(hub, prev, next);
    prev = next;
  }
  // Closes the slice; with no corner inside the sweep this is its one triangle.
  n = SquareEdgePoint(start + dir * sweep);
  const uint32_t last = sink.AddVertex(at(n), n, c);
  sink.AddTriangle(hub, prev, last);
}

}  // namespace engine::ui
