/*
 * Paints themed backdrops, matching table-top tiles, a picture frame and the indicator's
 * background as layers of Canvas shapes. PaintBackdrop picks a painter by theme name and hands it
 * the clamped horizon h, from which the painter places most of its scenery. Later shapes cover
 * earlier ones, so the order of calls in a painter is its depth order, back to front. Scatter
 * comes from Hash01 with fixed seeds, so a picture comes out the same each time. TableTexture
 * works on a canvas of its own and returns a finished texture.
 */
#include "content/art/Pictures.h"

#include <algorithm>
#include <cmath>

namespace TintoryContent::Art {

using engine::Color;

namespace {

constexpr float kPi = 3.14159265f;

// t is not clamped: Planks passes values down to -0.04 with white as b, which steps away from
// white and darkens the colour a little.
Color Mix(Color a, Color b, float t) {
  return a + (b - a) * t;
}

// s scales offsets and radii alike, so the puffs stay joined at any size. At s = 1 the flat base
// is 0.18 wide.
void Cloud(Canvas& c, float x, float y, float s) {
  const Color white(1.0f, 1.0f, 1.0f, 0.95f);
  c.Ellipse(x, y, 0.09f * s, 0.035f * s, white);
  c.Circle(x - 0.035f * s, y + 0.02f * s, 0.035f * s, white);
  c.Circle(x + 0.02f * s, y + 0.03f * s, 0.045f * s, white);
}

// The gradient starts 0.05 below the horizon, so no bare strip shows where the ground's soft edge
// meets the sky. Rows further down are left untouched.
void Sky(Canvas& c, float horizon, Color low, Color high) {
  c.Gradient(horizon - 0.05f, 1.0f, low, high);
}

// Five-petalled flower head.
void Flower(Canvas& c, float x, float y, float r, Color petal, Color heart) {
  for (int i = 0; i < 5; ++i) {
    // Petals sit 72 degrees apart, with a small turn so that none points straight sideways. Their
    // centres lie r from the middle and their radius is 0.75 r, so the head reaches 1.75 r: with r
    // = 0.02 that is 0.035.
    const float a = static_cast<float>(i) * 2.0f * kPi / 5.0f + 0.3f;
    c.Circle(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.75f, petal);
  }
  // The petals stop 0.25 r short of the centre; the heart, drawn last, covers that gap and their
  // inner ends.
  c.Circle(x, y, r * 0.6f, heart);
}

// Draws a trunk and three tiers from the bottom up. The top tier starts at 0.64 h and is 0.42 h
// tall, so the tip ends at 1.06 h above base, slightly over the nominal height.
void Pine(Canvas& c, float x, float base, float h, Color green, bool snow) {
  c.Rect(x - h * 0.05f, base, x + h * 0.05f, base + h * 0.18f, Color(0.4f, 0.26f, 0.16f));
  for (int i = 0; i < 3; ++i) {
    // Tiers are 0.26 h apart but 0.42 h tall, so neighbours overlap by 0.16 h and no sky shows
    // between them.
    const float y0 = base + h * (0.12f + 0.26f * static_cast<float>(i));
    const float w = h * (0.38f - 0.09f * static_cast<float>(i));
    c.Triangle(x - w, y0, x + w, y0, x, y0 + h * 0.42f, green);
    // At 0.27 h up a tier, its half-width has shrunk to about 0.36 w, so a cap of 0.35 w stays
    // just inside the slopes and shares the tier's tip.
    if (snow)
      c.Triangle(x - w * 0.35f, y0 + h * 0.27f, x + w * 0.35f, y0 + h * 0.27f, x, y0 + h * 0.42f,
                 Color(0.97f, 0.98f, 1.0f));
  }
}

void Farm(Canvas& c, float h) {
  Sky(c, h, Color(0.86f, 0.94f, 1.0f), Color(0.45f, 0.7f, 0.95f));
  c.Circle(0.82f, 0.86f, 0.07f, Color(1.0f, 0.86f, 0.3f));
  Cloud(c, 0.25f, 0.88f, 1.0f);
  Cloud(c, 0.6f, 0.8f, 0.7f);
  // Both hills are ellipses centred on the horizon, so their crests rise by the vertical radius,
  // here 0.17, and their lower halves reach as far below h.
  c.Ellipse(0.2f, h, 0.5f, 0.17f, Color(0.5f, 0.76f, 0.36f));
  c.Ellipse(0.85f, h, 0.45f, 0.13f, Color(0.4f, 0.68f, 0.3f));
  // The barn on the far hill, with its hay loft and cross-braced door.
  const float bx = 0.68f, by = h + 0.08f;
  // The right hill's surface is about h + 0.12 under the barn's middle, so a base at h + 0.08 is
  // bedded in the green and does not float above it.
  c.Rect(bx - 0.1f, by, bx + 0.1f, by + 0.12f, Color(0.8f, 0.22f, 0.18f));
  c.Triangle(bx - 0.12f, by + 0.12f, bx + 0.12f, by + 0.12f, bx, by + 0.21f,
             Color(0.55f, 0.3f, 0.22f));
  c.Rect(bx - 0.035f, by, bx + 0.035f, by + 0.07f, Color(0.96f, 0.92f, 0.8f));
  c.Line(bx - 0.03f, by + 0.005f, bx + 0.03f, by + 0.065f, 0.008f, Color(0.8f, 0.22f, 0.18f));
  c.Line(bx + 0.03f, by + 0.005f, bx - 0.03f, by + 0.065f, 0.008f, Color(0.8f, 0.22f, 0.18f));
  c.Circle(bx, by + 0.15f, 0.02f, Color(0.96f, 0.92f, 0.8f));
  // A fence along the field's edge.
  const Color wood(0.93f, 0.88f, 0.78f);
  // Fourteen posts 0.075 apart run from x = 0.02 to 0.995; the last is cut by the picture's edge,
  // which makes the fence seem to go on.
  for (int i = 0; i < 14; ++i) {
    const float x = 0.02f + 0.075f * static_cast<float>(i);
    c.Rect(x - 0.008f, h - 0.01f, x + 0.008f, h + 0.06f, wood);
  }
  c.Rect(0.0f, h + 0.025f, 1.0f, h + 0.035f, wood);
  c.Rect(0.0f, h + 0.045f, 1.0f, h + 0.052f, wood);
}

void Sea(Canvas& c, float h) {
  // The waterline lies 0.14 above h, leaving a band of water in view. The sun and the boat are
  // placed from this value, the ripples from h.
  const float sea = h + 0.14f;
  Sky(c, sea, Color(1.0f, 0.88f, 0.72f), Color(0.5f, 0.74f, 0.96f));
  c.Circle(0.3f, sea + 0.1f, 0.08f, Color(1.0f, 0.75f, 0.35f));
  Cloud(c, 0.72f, 0.86f, 0.9f);
  // Must follow the sky, whose gradient starts 0.05 below the waterline and would otherwise cover
  // the top of the water.
  c.Gradient(h - 0.05f, sea, Color(0.1f, 0.36f, 0.62f), Color(0.25f, 0.56f, 0.82f));
  for (int i = 0; i < 12; ++i) {
    // Ripple heights run from h + 0.02 up to h + 0.12, which keeps them under the waterline at h +
    // 0.14.
    const float x = Hash01(static_cast<uint32_t>(i), 3), y = h + 0.02f + 0.1f * Hash01(i, 4);
    c.Line(x - 0.03f, y, x + 0.03f, y, 0.006f, Color(0.75f, 0.88f, 1.0f, 0.8f));
  }
  // A sail on the horizon and two gulls.
  c.Trapezoid(0.72f, sea - 0.01f, sea + 0.015f, 0.035f, 0.05f, Color(0.45f, 0.25f, 0.15f));
  c.Triangle(0.72f, sea + 0.02f, 0.72f, sea + 0.12f, 0.79f, sea + 0.02f, Color(1, 1, 1));
  c.Triangle(0.715f, sea + 0.02f, 0.715f, sea + 0.1f, 0.67f, sea + 0.02f,
             Color(0.95f, 0.4f, 0.35f));
  for (float gx : {0.45f, 0.55f}) {
    // Lifts the second gull: x = 0.45 gives 0.8 and x = 0.55 gives 0.85.
    const float gy = 0.8f + (gx - 0.45f) * 0.5f;
    c.Line(gx - 0.03f, gy + 0.015f, gx, gy, 0.007f, Color(0.3f, 0.32f, 0.4f));
    c.Line(gx, gy, gx + 0.03f, gy + 0.015f, 0.007f, Color(0.3f, 0.32f, 0.4f));
  }
}

void Kitchen(Canvas& c, float h) {
  c.Gradient(0.0f, 1.0f, Color(0.99f, 0.93f, 0.8f), Color(0.98f, 0.88f, 0.72f));
  // Tiles behind the counter.
  const Color grout(0.85f, 0.8f, 0.7f);
  for (int i = 0; i <= 12; ++i) {
    const float x = static_cast<float>(i) / 12.0f;
    c.Rect(x - 0.002f, h, x + 0.002f, h + 0.25f, grout);
  }
  for (int j = 0; j <= 3; ++j) {
    // 0.0833 is about 1/12, the same step as the upright lines, so the tiles are square on a
    // square canvas and the fourth line closes the top at h + 0.25.
    const float y = h + 0.0833f * static_cast<float>(j);
    c.Rect(0.0f, y - 0.002f, 1.0f, y + 0.002f, grout);
  }
  // A window with the sky outside.
  c.Rect(0.36f, h + 0.3f, 0.64f, h + 0.5f, Color(0.95f, 0.95f, 0.93f));
  c.GradientRect(0.37f, h + 0.31f, 0.63f, h + 0.49f, Color(0.75f, 0.9f, 1.0f),
                 Color(0.5f, 0.75f, 0.95f));
  // The two bars come after the glass so that they divide it into four panes.
  c.Rect(0.495f, h + 0.3f, 0.505f, h + 0.5f, Color(0.95f, 0.95f, 0.93f));
  c.Rect(0.36f, h + 0.395f, 0.64f, h + 0.405f, Color(0.95f, 0.95f, 0.93f));
  // A shelf of jars on the left, pans hanging on the right.
  c.Rect(0.04f, h + 0.34f, 0.3f, h + 0.355f, Color(0.6f, 0.4f, 0.25f));
  const Color jars[] = {Color(0.9f, 0.35f, 0.3f), Color(0.35f, 0.6f, 0.85f),
                        Color(0.95f, 0.75f, 0.25f)};
  for (int i = 0; i < 3; ++i) {
    const float x = 0.08f + 0.085f * static_cast<float>(i);
    c.RoundRect(x - 0.03f, h + 0.355f, x + 0.03f, h + 0.43f, 0.01f, Color(0.9f, 0.95f, 1.0f));
    // The contents stop at h + 0.4 while the glass goes on to h + 0.43, leaving a clear gap under
    // the lid.
    c.Rect(x - 0.025f, h + 0.36f, x + 0.025f, h + 0.4f, jars[i]);
    c.Rect(x - 0.032f, h + 0.425f, x + 0.032f, h + 0.44f, Color(0.55f, 0.4f, 0.3f));
  }
  c.Rect(0.7f, h + 0.52f, 0.96f, h + 0.53f, Color(0.45f, 0.45f, 0.5f));
  for (int i = 0; i < 3; ++i) {
    const float x = 0.74f + 0.09f * static_cast<float>(i);
    // Radii grow as 0.03, 0.038 and 0.046. Each centre is lowered by its own radius, so all three
    // rims meet their handles at h + 0.44.
    const float r = 0.03f + 0.008f * static_cast<float>(i);
    c.Line(x, h + 0.52f, x, h + 0.44f, 0.006f, Color(0.45f, 0.45f, 0.5f));
    c.Circle(x, h + 0.44f - r, r, Color(0.55f, 0.57f, 0.62f));
    c.Circle(x, h + 0.44f - r, r * 0.7f, Color(0.7f, 0.72f, 0.76f));
  }
}

void Garden(Canvas& c, float h) {
  Sky(c, h, Color(0.88f, 0.96f, 1.0f), Color(0.55f, 0.8f, 0.98f));
  c.Circle(0.15f, 0.87f, 0.06f, Color(1.0f, 0.9f, 0.4f));
  Cloud(c, 0.7f, 0.88f, 0.8f);
  // A hedge with flowers in it behind a white picket fence.
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>(i) / 8.0f;
    // Circles of radius 0.09 every 0.125 overlap into a bumpy hedge top; the rectangle below fills
    // in the body.
    c.Circle(x, h + 0.18f + 0.03f * Hash01(i, 7), 0.09f, Color(0.25f, 0.55f, 0.3f));
  }
  c.Rect(0.0f, h - 0.02f, 1.0f, h + 0.18f, Color(0.25f, 0.55f, 0.3f));
  const Color petals[] = {Color(1.0f, 0.5f, 0.6f), Color(1.0f, 0.85f, 0.3f),
                          Color(0.75f, 0.55f, 1.0f)};
  for (int i = 0; i < 16; ++i) {
    // Blossoms spread from h + 0.1 to h + 0.25. The fence is drawn after them, so its points hide
    // parts of the lowest ones.
    const float x = Hash01(i, 11), y = h + 0.1f + 0.15f * Hash01(i, 12);
    Flower(c, x, y, 0.012f, petals[i % 3], Color(1.0f, 0.95f, 0.7f));
  }
  for (int i = 0; i < 12; ++i) {
    const float x = 0.04f + static_cast<float>(i) / 11.5f;
    c.Rect(x - 0.018f, h - 0.02f, x + 0.018f, h + 0.1f, Color(0.98f, 0.98f, 0.96f));
    c.Triangle(x - 0.018f, h + 0.1f, x + 0.018f, h + 0.1f, x, h + 0.125f,
               Color(0.98f, 0.98f, 0.96f));
  }
  c.Rect(0.0f, h + 0.05f, 1.0f, h + 0.065f, Color(0.93f, 0.93f, 0.9f));
  // A butterfly.
  c.Ellipse(0.58f, h + 0.38f, 0.025f, 0.018f, Color(0.95f, 0.55f, 0.2f));
  c.Ellipse(0.62f, h + 0.38f, 0.025f, 0.018f, Color(0.95f, 0.55f, 0.2f));
  c.Line(0.6f, h + 0.365f, 0.6f, h + 0.395f, 0.006f, Color(0.25f, 0.2f, 0.2f));
}

void Fruit(Canvas& c, float h) {
  // Striped wallpaper, a framed painting of a pear and a wall lamp.
  c.Gradient(0.0f, 1.0f, Color(0.96f, 0.9f, 0.96f), Color(0.92f, 0.86f, 0.95f));
  for (int i = 0; i < 10; ++i) {
    // Stripes are 0.05 wide on a 0.1 step, so stripe and gap are equal: the first covers 0.025 to
    // 0.075.
    const float x = (static_cast<float>(i) + 0.25f) / 10.0f;
    c.Rect(x, 0.0f, x + 0.05f, 1.0f, Color(0.86f, 0.78f, 0.9f, 0.6f));
  }
  c.Rect(0.32f, h + 0.18f, 0.68f, h + 0.46f, Color(0.7f, 0.5f, 0.25f));
  c.Rect(0.345f, h + 0.205f, 0.655f, h + 0.435f, Color(0.98f, 0.95f, 0.85f));
  c.GradientRect(0.345f, h + 0.205f, 0.655f, h + 0.27f, Color(0.75f, 0.6f, 0.45f),
                 Color(0.85f, 0.75f, 0.6f));
  // Two overlapping circles of one colour merge into the pear. Like the red fruit it dips below h
  // + 0.27, the top of the painted table, and so seems to rest on it.
  c.Circle(0.47f, h + 0.3f, 0.045f, Color(0.75f, 0.8f, 0.25f));
  c.Circle(0.49f, h + 0.35f, 0.03f, Color(0.75f, 0.8f, 0.25f));
  c.Circle(0.57f, h + 0.3f, 0.04f, Color(0.9f, 0.25f, 0.2f));
  c.Line(0.5f, h + 0.38f, 0.51f, h + 0.405f, 0.008f, Color(0.45f, 0.3f, 0.15f));
  c.Circle(0.12f, h + 0.42f, 0.05f, Color(1.0f, 0.93f, 0.6f, 0.9f));
  c.Rect(0.115f, h + 0.3f, 0.125f, h + 0.38f, Color(0.55f, 0.45f, 0.35f));
  c.Circle(0.88f, h + 0.42f, 0.05f, Color(1.0f, 0.93f, 0.6f, 0.9f));
  c.Rect(0.875f, h + 0.3f, 0.885f, h + 0.38f, Color(0.55f, 0.45f, 0.35f));
}

void Toys(Canvas& c, float h) {
  c.Gradient(0.0f, 1.0f, Color(0.85f, 0.93f, 1.0f), Color(0.78f, 0.88f, 1.0f));
  for (int i = 0; i < 30; ++i) {
    // The span 0.95 - h fits the dots between h + 0.05 and the top of the picture. It stays
    // positive because PaintBackdrop caps h at 0.8.
    const float x = Hash01(i, 21), y = h + 0.05f + (0.95f - h) * Hash01(i, 22);
    const float r = 0.008f + 0.01f * Hash01(i, 23);
    c.Circle(x, y, r, Color(1.0f, 1.0f, 1.0f, 0.8f));
  }
  // Bunting across the wall.
  const Color flags[] = {Color(0.95f, 0.35f, 0.35f), Color(1.0f, 0.8f, 0.25f),
                         Color(0.35f, 0.75f, 0.45f), Color(0.35f, 0.55f, 0.95f)};
  // Height of the string at x: 0.88 at both ends and 0.8 in the middle. String and flags both use
  // it, so the flags hang from the string wherever it is moved.
  auto sag = [](float x) { return 0.88f - 0.08f * std::sin(x * kPi); };
  for (int i = 0; i < 40; ++i) {
    const float x0 = static_cast<float>(i) / 40.0f, x1 = x0 + 1.0f / 40.0f;
    c.Line(x0, sag(x0), x1, sag(x1), 0.004f, Color(0.5f, 0.4f, 0.4f));
  }
  for (int i = 0; i < 9; ++i) {
    const float x = 0.06f + static_cast<float>(i) * 0.11f, y = sag(x);
    c.Triangle(x - 0.035f, y, x + 0.035f, y, x, y - 0.08f, flags[i % 4]);
  }
  // A shelf with a stack of building blocks and a ball.
  c.Rect(0.06f, h + 0.2f, 0.42f, h + 0.215f, Color(0.8f, 0.6f, 0.4f));
  c.Rect(0.09f, h + 0.215f, 0.17f, h + 0.295f, flags[0]);
  c.Rect(0.17f, h + 0.215f, 0.25f, h + 0.295f, flags[3]);
  // The third block spans 0.13 to 0.21, centred on the seam at 0.17 between the two below.
  c.Rect(0.13f, h + 0.295f, 0.21f, h + 0.375f, flags[1]);
  c.Circle(0.34f, h + 0.265f, 0.05f, flags[2]);
  c.Line(0.3f, h + 0.265f, 0.38f, h + 0.265f, 0.01f, Color(1, 1, 1));
  // A little rocket poster.
  c.RoundRect(0.62f, h + 0.12f, 0.9f, h + 0.5f, 0.02f, Color(0.2f, 0.22f, 0.45f));
  c.Ellipse(0.76f, h + 0.31f, 0.035f, 0.1f, Color(0.95f, 0.95f, 0.97f));
  c.Circle(0.76f, h + 0.34f, 0.018f, Color(0.35f, 0.7f, 1.0f));
  // The two fins mirror each other about x = 0.76, which reverses their corner order; Triangle
  // accepts either.
  c.Triangle(0.725f, h + 0.22f, 0.74f, h + 0.28f, 0.7f, h + 0.2f, flags[0]);
  c.Triangle(0.795f, h + 0.22f, 0.78f, h + 0.28f, 0.82f, h + 0.2f, flags[0]);
  c.Triangle(0.745f, h + 0.21f, 0.775f, h + 0.21f, 0.76f, h + 0.16f, flags[1]);
}

void Bakery(Canvas& c, float h) {
  // Brick wall, a shelf of loaves and a chalkboard.
  c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.78f, 0.45f, 0.35f));
  const Color mortar(0.9f, 0.82f, 0.75f);
  for (int j = 0; j < 16; ++j) {
    const float y = h + static_cast<float>(j) * 0.04f;
    c.Rect(0.0f, y - 0.003f, 1.0f, y + 0.003f, mortar);
    for (int i = 0; i < 9; ++i) {
      // Odd rows shift by half a brick: joints lie at 0, 0.125 and so on in even rows, at 0.0625,
      // 0.1875 and so on in odd ones. Those past the edge are dropped by the canvas.
      const float x = (static_cast<float>(i) + (j % 2 ? 0.5f : 0.0f)) / 8.0f;
      c.Rect(x - 0.003f, y, x + 0.003f, y + 0.04f, mortar);
    }
  }
  c.Rect(0.05f, h + 0.3f, 0.55f, h + 0.32f, Color(0.5f, 0.32f, 0.2f));
  for (int i = 0; i < 4; ++i) {
    const float x = 0.11f + 0.125f * static_cast<float>(i);
    // The centre is one vertical radius above the shelf, 0.355 - 0.035 = 0.32, so the loaves stand
    // on its top edge. The buns below follow the same rule with 0.14.
    c.Ellipse(x, h + 0.355f, 0.055f, 0.035f, Color(0.85f, 0.6f, 0.3f));
    for (int k = -1; k <= 1; ++k)
      c.Line(x + 0.02f * static_cast<float>(k) - 0.01f, h + 0.345f,
             x + 0.02f * static_cast<float>(k) + 0.01f, h + 0.37f, 0.006f,
             Color(0.98f, 0.88f, 0.65f));
  }
  c.Rect(0.05f, h + 0.12f, 0.55f, h + 0.14f, Color(0.5f, 0.32f, 0.2f));
  for (int i = 0; i < 5; ++i) {
    const float x = 0.1f + 0.1f * static_cast<float>(i);
    c.Circle(x, h + 0.175f, 0.035f, Color(0.8f, 0.5f, 0.25f));
    c.Circle(x, h + 0.175f, 0.013f, Color(0.6f, 0.35f, 0.2f));
  }
  c.Rect(0.64f, h + 0.12f, 0.94f, h + 0.45f, Color(0.55f, 0.38f, 0.22f));
  c.Rect(0.66f, h + 0.14f, 0.92f, h + 0.43f, Color(0.18f, 0.22f, 0.2f));
  for (int i = 0; i < 3; ++i) {  // chalk lines of a menu
    const float y = h + 0.36f - 0.07f * static_cast<float>(i);
    // The right end moves in by 0.04 per line (0.85, 0.81, 0.77), so the lines look like writing
    // of uneven length.
    c.Line(0.69f, y, 0.85f - 0.04f * static_cast<float>(i), y, 0.008f,
           Color(0.92f, 0.92f, 0.88f, 0.8f));
  }
}

void Winter(Canvas& c, float h) {
  Sky(c, h, Color(0.55f, 0.65f, 0.88f), Color(0.12f, 0.16f, 0.38f));
  c.Circle(0.8f, 0.84f, 0.06f, Color(0.98f, 0.97f, 0.88f));
  // A disc close to the night sky's colour bites into the moon and leaves a crescent. If the sky's
  // colours change, this one has to follow.
  c.Circle(0.83f, 0.86f, 0.05f, Color(0.16f, 0.2f, 0.43f));
  c.Ellipse(0.25f, h, 0.5f, 0.15f, Color(0.9f, 0.93f, 1.0f));
  c.Ellipse(0.85f, h, 0.4f, 0.1f, Color(0.84f, 0.88f, 0.98f));
  // The sine gives the trees uneven footings, from about h + 0.002 at x = 0.72 to h + 0.08 at x =
  // 0.22.
  for (float x : {0.1f, 0.22f, 0.72f, 0.9f})
    Pine(c, x, h + 0.04f + 0.04f * std::sin(x * 7.0f), 0.22f, Color(0.15f, 0.38f, 0.3f), true);
  // A snowman on the hill.
  c.Circle(0.45f, h + 0.1f, 0.045f, Color(0.98f, 0.98f, 1.0f));
  c.Circle(0.45f, h + 0.17f, 0.03f, Color(0.98f, 0.98f, 1.0f));
  c.Triangle(0.45f, h + 0.172f, 0.45f, h + 0.162f, 0.48f, h + 0.165f, Color(1.0f, 0.55f, 0.15f));
  c.Rect(0.425f, h + 0.195f, 0.475f, h + 0.2f, Color(0.2f, 0.2f, 0.25f));
  c.Rect(0.435f, h + 0.2f, 0.465f, h + 0.235f, Color(0.2f, 0.2f, 0.25f));
  // Flakes come last so that they fall in front of the trees and the snowman as well as the sky.
  for (int i = 0; i < 70; ++i) {
    const float x = Hash01(i, 31), y = h + (1.0f - h) * Hash01(i, 32);
    c.Circle(x, y, 0.004f + 0.006f * Hash01(i, 33), Color(1.0f, 1.0f, 1.0f, 0.9f));
  }
}

void Space(Canvas& c, float h) {
  c.Gradient(0.0f, 1.0f, Color(0.2f, 0.1f, 0.35f), Color(0.03f, 0.03f, 0.1f));
  for (int i = 0; i < 120; ++i) {
    const float x = Hash01(i, 41), y = Hash01(i, 42);
    c.Circle(x, y, 0.002f + 0.004f * Hash01(i, 43), Color(1.0f, 1.0f, 0.95f, 0.9f));
  }
  // A ringed planet, a small moon and a shooting star.
  c.Ellipse(0.3f, h + 0.3f, 0.19f, 0.04f, Color(0.95f, 0.8f, 0.55f, 0.8f));
  // The planet covers the middle of the full ring drawn just before; the Shape below then puts the
  // near half of the ring back in front.
  c.Circle(0.3f, h + 0.3f, 0.12f, Color(0.95f, 0.55f, 0.35f));
  c.Ellipse(0.3f, h + 0.33f, 0.11f, 0.02f, Color(0.85f, 0.45f, 0.3f));
  c.Shape(
      Color(0.95f, 0.8f, 0.55f),
      [&](float u, float v) {
        // k is 1 on the ring's outer ellipse. The test is negative where k lies between 0.7 and
        // 1.0, since 0.15 * 0.04 = 0.006. From h + 0.3 upward it returns 1, far outside, so the
        // far half stays behind the planet.
        const float k = std::hypot((u - 0.3f) / 0.19f, (v - h - 0.3f) / 0.04f);
        return v < h + 0.3f ? std::fabs(k - 0.85f) * 0.04f - 0.006f : 1.0f;
      },
      0.1f, h + 0.25f, 0.5f, h + 0.3f);
  c.Circle(0.78f, h + 0.42f, 0.05f, Color(0.8f, 0.82f, 0.88f));
  c.Circle(0.765f, h + 0.43f, 0.012f, Color(0.65f, 0.67f, 0.75f));
  c.Circle(0.795f, h + 0.405f, 0.009f, Color(0.65f, 0.67f, 0.75f));
  c.Line(0.55f, 0.9f, 0.7f, 0.83f, 0.006f, Color(1.0f, 1.0f, 0.85f, 0.8f));
  c.Circle(0.7f, 0.83f, 0.008f, Color(1.0f, 1.0f, 0.9f));
}

void Flowers(Canvas& c, float h) {
  // A window onto a sunny garden between curtains.
  c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.98f, 0.95f, 0.88f));
  // The window's top is fixed at 0.92 while its foot follows h, so a higher horizon makes it
  // shorter. At the cap of 0.8 the glass still runs from 0.88 to 0.9.
  c.Rect(0.2f, h + 0.06f, 0.8f, 0.92f, Color(0.95f, 0.95f, 0.97f));
  c.GradientRect(0.22f, h + 0.08f, 0.78f, 0.9f, Color(0.85f, 0.95f, 1.0f),
                 Color(0.5f, 0.75f, 0.98f));
  c.Shape(
      Color(0.55f, 0.8f, 0.45f),
      [&](float u, float v) {
        // An ellipse centred on the foot of the glass. Multiplying by 0.12 turns the ratio into a
        // rough distance, and the other terms cut the hill at the pane's left, right and lower
        // edges, because its half-width of 0.35 reaches beyond the glass.
        const float hill = std::hypot((u - 0.5f) / 0.35f, (v - h - 0.08f) / 0.12f) - 1.0f;
        return std::max({hill * 0.12f, 0.22f - u, u - 0.78f, h + 0.08f - v});
      },
      0.22f, h + 0.08f, 0.78f, h + 0.2f);
  c.Circle(0.65f, 0.75f, 0.05f, Color(1.0f, 0.9f, 0.45f));
  c.Rect(0.495f, h + 0.08f, 0.505f, 0.9f, Color(0.95f, 0.95f, 0.97f));
  c.Rect(0.22f, 0.49f, 0.78f, 0.5f, Color(0.95f, 0.95f, 0.97f));
  const Color curtain(0.95f, 0.55f, 0.62f), fold(0.88f, 0.45f, 0.55f);
  // Each curtain is 0.14 wide at the foot and 0.26 at the rail, so it looks gathered; the left one
  // spans 0 to 0.26 at the top.
  c.Trapezoid(0.13f, h + 0.04f, 0.95f, 0.07f, 0.13f, curtain);
  c.Trapezoid(0.87f, h + 0.04f, 0.95f, 0.07f, 0.13f, curtain);
  for (float x : {0.08f, 0.15f, 0.85f, 0.92f}) c.Line(x, h + 0.06f, x, 0.93f, 0.008f, fold);
  c.Rect(0.0f, 0.93f, 1.0f, 0.96f, Color(0.6f, 0.45f, 0.3f));
  // Pots of flowers on the sill.
  const Color petals[] = {Color(1.0f, 0.45f, 0.5f), Color(1.0f, 0.8f, 0.2f),
                          Color(0.6f, 0.5f, 1.0f)};
  for (int i = 0; i < 3; ++i) {
    const float x = 0.32f + 0.18f * static_cast<float>(i);
    c.Line(x, h + 0.08f, x, h + 0.2f, 0.008f, Color(0.3f, 0.6f, 0.3f));
    c.Ellipse(x + 0.025f, h + 0.13f, 0.02f, 0.01f, Color(0.3f, 0.6f, 0.3f));
    Flower(c, x, h + 0.21f, 0.02f, petals[i], Color(1.0f, 0.92f, 0.5f));
    // The pot is drawn after the stem and hides its rounded foot.
    c.Trapezoid(x, h + 0.01f, h + 0.08f, 0.03f, 0.042f, Color(0.85f, 0.45f, 0.3f));
  }
}

// The fallback for a theme name that no other painter matches.
void Plain(Canvas& c, float h) {
  c.Gradient(0.0f, 1.0f, Color(0.9f, 0.85f, 1.0f), Color(0.65f, 0.78f, 1.0f));
  c.Circle(0.5f, h + 0.3f, 0.15f, Color(1.0f, 0.75f, 0.45f, 0.6f));
}

// --- table tops ---

void Planks(Canvas& c, Color wood, Color line, int planks, bool alongX) {
  for (int i = 0; i < planks; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(planks);
    const float b = a + 1.0f / static_cast<float>(planks);
    // The hash gives a mix of -0.04 to 0.04, so planks come out slightly darker or lighter than
    // wood, the same way each time.
    const Color shade = Mix(wood, Color(1, 1, 1), 0.08f * Hash01(i, 51) - 0.04f);
    if (alongX)
      c.Rect(0.0f, a, 1.0f, b, shade);
    else
      c.Rect(a, 0.0f, b, 1.0f, shade);
    for (int k = 0; k < 3; ++k) {  // grain
      // Grain lines lie at a quarter, half and three quarters of the plank. With four planks, the
      // first has them at 0.0625, 0.125 and 0.1875.
      const float g = a + (b - a) * (0.25f + 0.25f * static_cast<float>(k));
      if (alongX)
        c.Line(0.0f, g, 1.0f, g + 0.01f * Hash01(i, k), 0.004f, Mix(shade, line, 0.25f));
      else
        c.Line(g, 0.0f, g + 0.01f * Hash01(i, k), 1.0f, 0.004f, Mix(shade, line, 0.25f));
    }
    // The joint straddles the plank's lower edge. It is drawn after this plank and the one before
    // it, so neither covers it.
    if (alongX)
      c.Rect(0.0f, a - 0.006f, 1.0f, a + 0.006f, line);
    else
      c.Rect(a - 0.006f, 0.0f, a + 0.006f, 1.0f, line);
  }
}

// Uses the hash streams seed, seed + 1 and seed + 2, so two calls for one tile need seeds at least
// 3 apart, as 61 and 64 are, or their dots line up. Radii run from 0.5 to 1.5 times size. A dot at
// x = 0.995 with radius 0.01 is drawn again at -0.005, where its cut-off part belongs.
void Speckles(Canvas& c, int count, uint32_t seed, Color colour, float size) {
  for (int i = 0; i < count; ++i) {
    const float x = Hash01(i, seed), y = Hash01(i, seed + 1);
    const float r = size * (0.5f + Hash01(i, seed + 2));
    // Wrapped copies so the tile repeats without seams.
    for (float dx : {-1.0f, 0.0f, 1.0f})
      for (float dy : {-1.0f, 0.0f, 1.0f})
        if (x + dx > -r && x + dx < 1 + r && y + dy > -r && y + dy < 1 + r)
          c.Circle(x + dx, y + dy, r, colour);
  }
}

}  // namespace

// Built on the first call and shared by reference afterwards. A name added here also needs a
// branch in PaintBackdrop and in TableTexture, or it gets their plain fallbacks.
const std::vector<std::string>& GalleryThemes() {
  static const std::vector<std::string> themes = {"farm", "sea",    "kitchen", "garden", "fruit",
                                                  "toys", "bakery", "winter",  "space",  "flowers"};
  return themes;
}

// The match is exact and case-sensitive, so "Farm" is not a theme.
bool IsGalleryTheme(const std::string& theme) {
  const auto& t = GalleryThemes();
  return std::find(t.begin(), t.end(), theme) != t.end();
}

void PaintBackdrop(Canvas& c, const std::string& theme, float horizon) {
  // Painters count on this range: several subtract h from a fixed height and would turn their
  // shapes upside down near 1. A horizon of 0.95 is painted as 0.8. Some painters may leave the
  // lowest rows as the canvas had them.
  const float h = std::clamp(horizon, 0.1f, 0.8f);
  if (theme == "farm") return Farm(c, h);
  if (theme == "sea") return Sea(c, h);
  if (theme == "kitchen") return Kitchen(c, h);
  if (theme == "garden") return Garden(c, h);
  if (theme == "fruit") return Fruit(c, h);
  if (theme == "toys") return Toys(c, h);
  if (theme == "bakery") return Bakery(c, h);
  if (theme == "winter") return Winter(c, h);
  if (theme == "space") return Space(c, h);
  if (theme == "flowers") return Flowers(c, h);
  Plain(c, h);
}

// Paints a square tile of size by size texels, named after the theme. An unknown theme gets one
// pale colour instead of an error.
engine::Texture TableTexture(const std::string& theme, int size) {
  Canvas c(size, size, Color::White());
  if (theme == "farm") {
    Planks(c, Color(0.78f, 0.58f, 0.38f), Color(0.5f, 0.34f, 0.2f), 4, true);
  } else if (theme == "sea") {
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.95f, 0.85f, 0.62f));
    Speckles(c, 60, 61, Color(0.85f, 0.72f, 0.5f), 0.008f);
    Speckles(c, 30, 64, Color(1.0f, 0.95f, 0.85f), 0.006f);
  } else if (theme == "kitchen") {
    Planks(c, Color(0.62f, 0.4f, 0.25f), Color(0.38f, 0.24f, 0.14f), 4, true);
  } else if (theme == "garden") {
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.45f, 0.72f, 0.35f));
    for (int i = 0; i < 90; ++i) {
      const float x = Hash01(i, 71), y = Hash01(i, 72);
      c.Line(x, y, x + 0.01f, y + 0.04f, 0.006f,
             Hash01(i, 73) > 0.5f ? Color(0.35f, 0.6f, 0.28f) : Color(0.55f, 0.8f, 0.42f));
    }
  } else if (theme == "fruit") {
    // Gingham: white, with red bands both ways that darken where they cross.
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.98f, 0.97f, 0.95f));
    for (int i = 0; i < 4; ++i) {
      // A band fills half of each quarter, 0.125 of 0.25. At half opacity one band tints the cloth
      // by 0.5 and a crossing by 1 - 0.5 * 0.5 = 0.75. The tile starts with a band and ends with a
      // gap, so the pattern repeats evenly.
      const float a = static_cast<float>(i) / 4.0f;
      c.Rect(a, 0.0f, a + 0.125f, 1.0f, Color(0.88f, 0.25f, 0.25f, 0.5f));
      c.Rect(0.0f, a, 1.0f, a + 0.125f, Color(0.88f, 0.25f, 0.25f, 0.5f));
    }
  } else if (theme == "toys") {
    const Color squares[] = {Color(0.95f, 0.55f, 0.55f), Color(1.0f, 0.85f, 0.45f),
                             Color(0.55f, 0.8f, 0.6f), Color(0.55f, 0.7f, 0.98f)};
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        c.Rect(0.5f * static_cast<float>(i), 0.5f * static_cast<float>(j),
               0.5f * static_cast<float>(i + 1), 0.5f * static_cast<float>(j + 1),
               squares[(i + 3 * j) % 4]);
    Speckles(c, 12, 81, Color(1.0f, 1.0f, 1.0f, 0.5f), 0.02f);
  } else if (theme == "bakery") {
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.96f, 0.94f, 0.9f));
    for (int i = 0; i < 5; ++i) {
      const float y = Hash01(i, 91);
      // A vein leaves the left side and reaches the right side at the same height y, so it joins
      // up when the tile repeats. Its middle is shifted by up to 0.1 either way.
      c.Line(0.0f, y, 0.5f, y + 0.2f * (Hash01(i, 92) - 0.5f), 0.006f,
             Color(0.75f, 0.74f, 0.72f, 0.7f));
      // Repeats the hash of the first half so that both halves meet at x = 0.5.
      c.Line(0.5f, y + 0.2f * (Hash01(i, 92) - 0.5f), 1.0f, y, 0.005f,
             Color(0.75f, 0.74f, 0.72f, 0.7f));
    }
  } else if (theme == "winter") {
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.93f, 0.96f, 1.0f));
    Speckles(c, 50, 101, Color(0.78f, 0.85f, 0.97f), 0.01f);
    Speckles(c, 25, 104, Color(1.0f, 1.0f, 1.0f), 0.006f);
  } else if (theme == "space") {
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.62f, 0.62f, 0.66f));
    for (int i = 0; i < 7; ++i) {
      // Centres stay within 0.1 to 0.9 and radii below 0.09, so no crater crosses the tile's edge
      // and none needs a wrapped copy.
      const float x = Hash01(i, 111) * 0.8f + 0.1f, y = Hash01(i, 112) * 0.8f + 0.1f;
      const float r = 0.03f + 0.06f * Hash01(i, 113);
      c.Circle(x, y, r, Color(0.5f, 0.5f, 0.55f));
      // The lighter floor is shifted right and down, leaving a dark crescent along the crater's
      // upper left.
      c.Circle(x + r * 0.15f, y - r * 0.15f, r * 0.8f, Color(0.58f, 0.58f, 0.63f));
    }
    Speckles(c, 40, 114, Color(0.7f, 0.7f, 0.74f), 0.006f);
  } else if (theme == "flowers") {
    Planks(c, Color(0.97f, 0.96f, 0.94f), Color(0.8f, 0.78f, 0.76f), 3, true);
  } else {
    c.Rect(0.0f, 0.0f, 1.0f, 1.0f, Color(0.9f, 0.88f, 0.92f));
  }
  // Makes the tile exactly opaque whatever rounding the translucent layers left in the alpha.
  for (Color& p : c.pixels()) p.a = 1.0f;
  engine::Texture t("table_" + theme, size, size);
  // The pixels are moved out here, so c must not be read afterwards.
  t.SetTexels(size, size, std::move(c.pixels()));
  return t;
}

// Covers the outer 0.03 of whatever is on the canvas, so it has to be called after the picture is
// painted.
void PaintFrame(Canvas& c) {
  const float mat = 0.03f, line = 0.006f;
  const Color paper(0.99f, 0.98f, 0.95f), ink(0.25f, 0.22f, 0.3f);
  c.Shape(paper, [&](float u, float v) { return std::min({u, v, 1.0f - u, 1.0f - v}) - mat; });
  // The ink band is centred 0.033 from the nearest edge with a half-width of 0.003, so it runs
  // from 0.03 to 0.036, right along the inside of the paper.
  c.Shape(ink, [&](float u, float v) {
    return std::fabs(std::min({u, v, 1.0f - u, 1.0f - v}) - mat - line * 0.5f) - line * 0.5f;
  });
}

// Three nested panels with margins of 0.02, 0.06 and 0.1, drawn from the largest inward, leave two
// rims 0.04 wide. Outside the rounded corners the canvas keeps what it had.
void PaintIndicatorBackground(Canvas& c) {
  c.RoundRect(0.02f, 0.02f, 0.98f, 0.98f, 0.12f, Color(0.85f, 0.62f, 0.2f));
  c.RoundRect(0.06f, 0.06f, 0.94f, 0.94f, 0.09f, Color(1.0f, 0.93f, 0.7f));
  c.RoundRect(0.1f, 0.1f, 0.9f, 0.9f, 0.06f, Color(1.0f, 0.98f, 0.92f));
}

}  // namespace TintoryContent::Art
