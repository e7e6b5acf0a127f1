// The small objects of the bonus carousel. They spin on their stands while painted, so every
// side counts; only what faces down (bottoms, undersides) gets a thin strip of the texture.
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/objects/ObjectKit.h"

namespace TintoryContent::Objects {

namespace {

constexpr int kSize = 128;
constexpr float kPi = glm::pi<float>();
// A full turn starting at half pi: s = 0.5 lands on 1.5 pi, where the cosine is 0 and the sine -1,
// and the seam falls on the opposite side.
constexpr float kAround0 = 0.5f * kPi, kAround1 = 2.5f * kPi;  // the front in the middle

// Profile through straight segments, t 0..1 along them evenly.
std::function<glm::vec2(float)> Polyline(std::vector<glm::vec2> pts) {
  // Needs at least two points. Every segment gets an equal share of t whatever its length: with
  // three points, t = 0.75 gives f = 1.5, halfway along the second segment.
  return [pts = std::move(pts)](float t) {
    const float f = t * static_cast<float>(pts.size() - 1);
    // At t = 1, f equals the last index; the clamp keeps i on the last segment so that pts[i + 1]
    // exists, and the fraction of 1 then yields the end point.
    const size_t i = std::min(pts.size() - 2, static_cast<size_t>(f));
    return pts[i] + (pts[i + 1] - pts[i]) * (f - static_cast<float>(i));
  };
}

// A patch scaled about the origin (turned shapes stretched into ovals).
PatchFn Scaled(PatchFn f, glm::vec3 scale, glm::vec3 offset) {
  return [f = std::move(f), scale, offset](float s, float t) {
    const PatchPoint p = f(s, t);
    // The core gets the same scale and offset as the position. Left behind, it would no longer lie
    // inside the moved shape, and the surface would be turned away from the wrong point.
    return PatchPoint{p.position * scale + offset, p.core * scale + offset};
  };
}

// Bottom pole at t = 0, equator at 0.5, top pole at 1, in equal steps of angle rather than height.
std::function<glm::vec2(float)> SphereProfile(float r) {
  return [r](float t) {
    const float th = kPi * t;
    return glm::vec2(r * std::sin(th), -r * std::cos(th));
  };
}

// Shared last step of the builders: the mesh and its line art are registered under one name, with
// the same offset for each bonus object.
void Finish(engine::AssetStore& store, const std::string& name, ObjectMeshPtr mesh,
            const engine::Texture* texture) {
  AddPaintable(store, name, std::move(mesh), texture, kBonusObjectOffset);
}

void Cup(engine::AssetStore& store) {
  // The rects split v into bands that touch but do not overlap: bottom to 0.03, handle to 0.1,
  // inside to 0.25, outer wall above. If two overlapped, paint on one part would also show on the
  // other.
  const UvRect outer{0.0f, 0.25f, 1.0f, 1.0f}, inner{0.0f, 0.1f, 1.0f, 0.25f},
      bottom{0.0f, 0.0f, 1.0f, 0.03f}, handle{0.0f, 0.03f, 1.0f, 0.1f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // The short foot of the profile (about 0.07 long) and the tall wall (about 0.35) each take
    // half of t, so the art is stretched differently on the two.
    b.Patch(Revolve(Polyline({{0.16f, -0.26f}, {0.2f, -0.2f}, {0.25f, 0.15f}}), kAround0, kAround1),
            outer, 32, 8);
    // The inside faces the axis and up, away from a core outside the wall and below it.
    PatchFn inside =
        Revolve(Polyline({{0.25f, 0.15f}, {0.22f, 0.13f}, {0.18f, -0.18f}, {0.0f, -0.18f}}),
                kAround0, kAround1);
    // Only the position of `inside` is used; the core is replaced. At (0.22, 0.13, 0) it becomes
    // (0.66, -0.37, 0), so away from it means towards the axis and up. On the axis it lies
    // straight below, which makes the floor face up.
    b.Patch(
        [inside](float s, float t) {
          const glm::vec3 p = inside(s, t).position;
          return PatchPoint{p, {p.x * 3.0f, p.y - 0.5f, p.z * 3.0f}};
        },
        inner, 32, 6);
    b.Patch(Revolve(Polyline({{0.0f, -0.26f}, {0.16f, -0.26f}}), kAround0, kAround1, -0.2f), bottom,
            16, 1);
    // The angle runs from -90 to 90 degrees, so the handle leaves at (0.22, -0.15), reaches out to
    // x = 0.34 and returns at (0.22, 0.09).
    b.Patch(Tube(
                [](float t) {
                  const float a = kPi * (-0.5f + t);
                  return glm::vec3(0.22f + 0.12f * std::cos(a), -0.03f + 0.12f * std::sin(a), 0.0f);
                },
                [](float) { return 0.025f; }),
            handle, 8, 8);
    return b.Build("bonus_cup");
  });
  const engine::Texture* texture = AddLineArt(store, "lineart_bonus_cup", kSize, [=](LineArt& art) {
    art.PatchLine(outer, {0.0f, 0.85f}, {1.0f, 0.85f}, 1.5f, kInk);
    for (int i = 0; i < 6; ++i) {  // hearts of dots round the cup
      // The half step centres each mark in its sixth, from s = 1/12 to 11/12, so none is cut by
      // the seam at s = 0 and 1.
      const glm::vec2 c = art.Px(outer, (static_cast<float>(i) + 0.5f) / 6.0f, 0.45f);
      art.Ring(c, 5.0f, 1.5f, kSoftInk);
      art.Disc(c, 1.5f, kInk);
    }
    art.FillRect(handle, kShade);
  });
  Finish(store, "bonus_cup", mesh, texture);
}

void Ball(engine::AssetStore& store) {
  const UvRect all{0.0f, 0.0f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(SphereProfile(0.27f), kAround0, kAround1, 0.0f, {0.0f, -0.0f, 0.0f}), all, 32,
            16);
    return b.Build("bonus_ball");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_ball", kSize, [=](LineArt& art) {
        // A beach ball: six gores and a cap.
        for (int i = 0; i < 6; ++i) {
          // Stops at 5/6, since s = 1 is the same line on the ball as s = 0.
          const float s = static_cast<float>(i) / 6.0f;
          art.PatchLine(all, {s, 0.0f}, {s, 1.0f}, 2.0f, kInk);
        }
        // t follows the angle, so 0.9 is 18 degrees from the pole, a circle of radius about 0.083
        // on a ball of 0.27.
        art.PatchLine(all, {0.0f, 0.9f}, {1.0f, 0.9f}, 2.0f, kInk);
        art.PatchLine(all, {0.0f, 0.1f}, {1.0f, 0.1f}, 2.0f, kInk);
      });
  Finish(store, "bonus_ball", mesh, texture);
}

void Duck(engine::AssetStore& store) {
  const UvRect body{0.0f, 0.0f, 1.0f, 0.55f}, head{0.0f, 0.55f, 1.0f, 0.92f},
      beak{0.0f, 0.92f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // The stretched sphere has half sizes 0.26, 0.15 and 0.2 and tops out at y = 0.02. The head
    // reaches down to -0.02, so the two sink into each other without a neck.
    b.Patch(Scaled(Revolve(SphereProfile(0.2f), kAround0, kAround1), {1.3f, 0.75f, 1.0f},
                   {0.03f, -0.13f, 0.0f}),
            body, 32, 12);
    b.Patch(Revolve(SphereProfile(0.12f), kAround0, kAround1, 0.0f, {-0.1f, 0.1f, 0.0f}), head, 24,
            12);
    // The beak starts at x = -0.2, inside the head, whose surface reaches -0.22. The extra 0.004
    // keeps the tip from shrinking to a zero radius.
    b.Patch(Tube([](float t) { return glm::vec3(-0.2f - 0.1f * t, 0.08f, 0.0f); },
                 [](float t) { return 0.045f * (1.0f - t) + 0.004f; }),
            beak, 8, 2);
    return b.Build("bonus_duck");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_duck", kSize, [=](LineArt& art) {
        // A wing on each side, eyes, a line round the waterline.
        for (float s0 : {0.25f, 0.75f})
          art.PatchCurve(
              body,
              [s0](float k) {
                // A shallow arc: it starts at (s0 - 0.12, 0.55), passes (s0, 0.35) halfway and
                // ends at (s0 + 0.12, 0.55).
                return glm::vec2(s0 - 0.12f + 0.24f * k, 0.55f - 0.2f * std::sin(k * kPi));
              },
              2.0f, kInk);
        art.PatchLine(body, {0.0f, 0.3f}, {1.0f, 0.3f}, 1.5f, kSoftInk);
        for (float s0 : {0.4f, 0.6f}) art.Disc(art.Px(head, s0, 0.6f), 2.5f, kInk);
      });
  Finish(store, "bonus_duck", mesh, texture);
}

void Hat(engine::AssetStore& store) {
  const UvRect crown{0.0f, 0.3f, 1.0f, 0.8f}, crownTop{0.0f, 0.8f, 1.0f, 1.0f},
      brim{0.0f, 0.05f, 1.0f, 0.3f}, under{0.0f, 0.0f, 1.0f, 0.05f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // Neighbouring patches repeat each other's end points, (0.18, 0.12) at the top edge and (0.17,
    // -0.2) at the brim; move one and its partner has to follow, or the hat opens up.
    b.Patch(Revolve(Polyline({{0.17f, -0.2f}, {0.18f, 0.12f}}), kAround0, kAround1), crown, 32, 4);
    b.Patch(Revolve(Polyline({{0.18f, 0.12f}, {0.0f, 0.14f}}), kAround0, kAround1, 0.3f), crownTop,
            32, 2);
    b.Patch(Revolve(Polyline({{0.34f, -0.24f}, {0.17f, -0.2f}}), kAround0, kAround1, 0.3f), brim,
            32, 2);
    // A second surface just below the brim, 0.015 lower at the crown and 0.005 at the rim, so the
    // underside has its own strip of texture.
    b.Patch(Revolve(Polyline({{0.17f, -0.215f}, {0.34f, -0.245f}}), kAround0, kAround1, -0.3f),
            under, 32, 1);
    return b.Build("bonus_hat");
  });
  const engine::Texture* texture = AddLineArt(store, "lineart_bonus_hat", kSize, [=](LineArt& art) {
    // FillRect takes texture coordinates, so the crown's t is converted first: 0.05 and 0.28
    // become v 0.325 and 0.44. The fill comes before the two lines at the same heights, which then
    // lie on top of its edges.
    art.FillRect({0.0f, crown.At(0, 0.05f).y, 1.0f, crown.At(0, 0.28f).y}, kShade);  // the band
    art.PatchLine(crown, {0.0f, 0.05f}, {1.0f, 0.05f}, 1.5f, kInk);
    art.PatchLine(crown, {0.0f, 0.28f}, {1.0f, 0.28f}, 1.5f, kInk);
    art.Ring(art.Px(crown, 0.5f, 0.16f), 4.0f, 1.5f, kInk);  // its bow
    // The brim's profile starts at the rim, so t = 0.3 is a circle of radius about 0.29, nearer
    // the outer edge than the crown.
    art.PatchLine(brim, {0.0f, 0.3f}, {1.0f, 0.3f}, 1.0f, kSoftInk);
  });
  Finish(store, "bonus_hat", mesh, texture);
}

void Boot(engine::AssetStore& store) {
  const UvRect shaft{0.0f, 0.4f, 1.0f, 1.0f}, foot{0.0f, 0.0f, 1.0f, 0.4f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // The wall, the lip that dips from 0.22 to 0.2 and the flat lid each take a third of t; six
    // rows put a row on each corner between them.
    b.Patch(Revolve(Polyline({{0.11f, -0.12f}, {0.12f, 0.22f}, {0.1f, 0.2f}, {0.0f, 0.2f}}),
                    kAround0, kAround1, -0.5f),
            shaft, 24, 6);
    // The sphere becomes an oval with half sizes 0.23, 0.11 and 0.125, reaching from x = -0.29 to
    // 0.17. Its top at y = -0.05 is above the shaft's lower end at -0.12, so the two overlap.
    b.Patch(Scaled(Revolve(SphereProfile(0.1f), kAround0, kAround1), {2.3f, 1.1f, 1.25f},
                   {-0.06f, -0.16f, 0.0f}),
            foot, 32, 12);
    return b.Build("bonus_boot");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_boot", kSize, [=](LineArt& art) {
        // Laces up the front, a sole line.
        for (int i = 0; i < 4; ++i) {
          const float t = 0.15f + 0.15f * static_cast<float>(i);
          art.PatchLine(shaft, {0.42f, t}, {0.58f, t + 0.07f}, 1.5f, kInk);
          art.PatchLine(shaft, {0.58f, t}, {0.42f, t + 0.07f}, 1.5f, kInk);
        }
        art.PatchLine(shaft, {0.0f, 0.9f}, {1.0f, 0.9f}, 1.5f, kSoftInk);
        art.PatchLine(foot, {0.0f, 0.35f}, {1.0f, 0.35f}, 2.0f, kInk);
      });
  Finish(store, "bonus_boot", mesh, texture);
}

void Kite(engine::AssetStore& store) {
  const UvRect front{0.0f, 0.5f, 1.0f, 1.0f}, back{0.0f, 0.0f, 1.0f, 0.5f};
  const glm::vec3 bottom(0.0f, -0.3f, 0.0f), left(-0.22f, 0.08f, 0.0f), top(0.0f, 0.32f, 0.0f),
      right(0.22f, 0.08f, 0.0f);
  // The bulge pushes the middle line of each side outwards, to z = -0.034 in front and 0.034
  // behind. The gap keeps the sides 0.008 apart at the left and right corners, where they would
  // otherwise coincide.
  const glm::vec3 bulge(0.0f, 0.0f, -0.03f), gap(0.0f, 0.0f, 0.004f);
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Quad(bottom + bulge - gap, left - gap, top + bulge - gap, right - gap, {0, 0, -1}),
            front, 8, 8);
    // The corners go round in the opposite order to the front's, because this side is seen from
    // behind.
    b.Patch(Quad(right + gap, top - bulge + gap, left + gap, bottom - bulge + gap, {0, 0, 1}), back,
            8, 8);
    return b.Build("bonus_kite");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_kite", kSize, [=](LineArt& art) {
        // Quad takes its corners in order round the kite, so the two diagonals of the rect join
        // opposite corners, on the front and the back alike.
        for (const UvRect& r : {front, back}) {
          art.PatchLine(r, {0.0f, 0.0f}, {1.0f, 1.0f}, 2.0f, kInk);  // the spars
          art.PatchLine(r, {0.0f, 1.0f}, {1.0f, 0.0f}, 2.0f, kInk);
          art.Frame(r, 2.0f, kSoftInk);
        }
      });
  Finish(store, "bonus_kite", mesh, texture);
}

// A ring doughnut lying flat, iced on top. The icing side gets most of the texture.
void Donut(engine::AssetStore& store) {
  const UvRect top{0.0f, 0.15f, 1.0f, 1.0f}, under{0.0f, 0.0f, 1.0f, 0.15f};
  const float ring = 0.19f, tube = 0.085f, lift = -0.25f;
  // s round the ring, t round the tube from the outer equator (over the top, or under).
  auto torus = [=](float from, float to) {
    return [=](float s, float t) {
      const float a = kAround0 + (kAround1 - kAround0) * s;
      const float phi = from + (to - from) * t;
      // With phi = 0 this is the outer edge at radius 0.275, and with phi = pi the edge of the
      // hole at 0.105.
      const float r = ring + tube * std::cos(phi);
      // The core is the nearest point of the circle inside the tube, not the middle of the
      // doughnut. Measured from the middle, the wall of the hole would face into the dough instead
      // of towards the axis.
      const glm::vec3 centre(ring * std::cos(a), lift, ring * std::sin(a));
      return PatchPoint{{r * std::cos(a), lift + tube * std::sin(phi), r * std::sin(a)}, centre};
    };
  };
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // The halves meet at phi = pi on the hole's edge and at 0 and 2 pi on the outer edge, so
    // changing one range means changing the other.
    b.Patch(torus(0.0f, kPi), top, 48, 16);
    b.Patch(torus(kPi, 2.0f * kPi), under, 48, 8);
    return b.Build("bonus_donut");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_donut", kSize, [=](LineArt& art) {
        // The icing's dripping edge on either side of the top, and sprinkles between.
        for (float t0 : {0.1f, 0.9f})
          art.PatchCurve(
              top,
              [t0](float k) {
                // Ten humps, each starting and ending at height 0, so the line closes at the seam.
                // The sign turns both edges towards the crest at t = 0.5: one swings between 0.1
                // and 0.15, the other between 0.9 and 0.85.
                return glm::vec2(k, t0 + (t0 < 0.5f ? 1.0f : -1.0f) * 0.05f *
                                             std::fabs(std::sin(k * kPi * 10.0f)));
              },
              1.5f, kInk, 120);
        for (int i = 0; i < 28; ++i) {
          const float s0 = (static_cast<float>(i) + 0.5f) / 28.0f;
          // A scatter without random numbers, the same on each run: i = 0 to 4 gives t0 0.3, 0.5,
          // 0.7, 0.4, 0.6. With the tilt the sprinkles stay between 0.26 and 0.74, clear of the
          // icing's edges.
          const float t0 = 0.3f + 0.4f * static_cast<float>((i * 7) % 5) / 4.0f;
          const float tilt = (i % 3 - 1) * 0.04f;
          art.PatchLine(top, {s0 - 0.01f, t0 - tilt}, {s0 + 0.01f, t0 + tilt}, 2.0f, kSoftInk);
        }
      });
  Finish(store, "bonus_donut", mesh, texture);
}

// A spinning top: a wide body on its point, a stem to twirl it by.
void SpinningTop(engine::AssetStore& store) {
  const UvRect cone{0.0f, 0.0f, 1.0f, 0.3f}, body{0.0f, 0.3f, 1.0f, 0.62f},
      shoulder{0.0f, 0.62f, 1.0f, 0.85f}, stem{0.0f, 0.85f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // Each patch begins at the point where the one below ends, (0.22, -0.06), (0.2, 0.04) and
    // (0.04, 0.09), so these numbers have to change in pairs.
    b.Patch(Revolve(Polyline({{0.0f, -0.3f}, {0.22f, -0.06f}}), kAround0, kAround1), cone, 32, 6);
    b.Patch(
        Revolve(Polyline({{0.22f, -0.06f}, {0.235f, -0.02f}, {0.2f, 0.04f}}), kAround0, kAround1),
        body, 32, 4);
    b.Patch(Revolve(Polyline({{0.2f, 0.04f}, {0.04f, 0.09f}}), kAround0, kAround1, 0.3f), shoulder,
            32, 3);
    b.Patch(Revolve(Polyline({{0.04f, 0.09f}, {0.04f, 0.22f}, {0.0f, 0.235f}}), kAround0, kAround1,
                    0.05f),
            stem, 16, 4);
    return b.Build("bonus_top");
  });
  const engine::Texture* texture = AddLineArt(store, "lineart_bonus_top", kSize, [=](LineArt& art) {
    // Rings round the body and zigzags on the cone.
    art.PatchLine(body, {0.0f, 0.5f}, {1.0f, 0.5f}, 2.0f, kInk);
    // Eight whole humps between t = 0.55 and 0.8, so the zigzag joins up at the seam and stays
    // below the line at 0.95.
    art.PatchCurve(
        cone,
        [](float k) { return glm::vec2(k, 0.55f + 0.25f * std::fabs(std::sin(k * kPi * 8.0f))); },
        1.5f, kInk, 96);
    art.PatchLine(cone, {0.0f, 0.95f}, {1.0f, 0.95f}, 1.5f, kSoftInk);
    for (int i = 0; i < 8; ++i) {
      const float s0 = (static_cast<float>(i) + 0.5f) / 8.0f;
      art.Disc(art.Px(shoulder, s0, 0.45f), 2.5f, kSoftInk);
    }
    art.FillRect(stem, kShade);
  });
  Finish(store, "bonus_top", mesh, texture);
}

// A five-pointed star standing on one point, plump in the middle.
void Star(engine::AssetStore& store) {
  // The two faces sit side by side in u, with the side strip below them, so each can be painted
  // separately.
  const UvRect front{0.0f, 0.15f, 0.5f, 1.0f}, back{0.5f, 0.15f, 1.0f, 1.0f},
      side{0.0f, 0.0f, 1.0f, 0.15f};
  const float outer = 0.31f, inner = 0.13f, depth = 0.045f, puff = 0.04f;
  const glm::vec3 centre(0.0f, 0.02f, 0.0f);
  // The outline along the angle: straight edges between the ten corners, one point straight up.
  auto edge = [=](float s) {
    const float f = s * 10.0f;
    // At s = 1, f is 10; the clamp stays on edge 9, whose end, corner(10), is a full turn on from
    // corner(0) and closes the outline.
    const int k = std::min(9, static_cast<int>(f));
    auto corner = [=](int j) {
      const float a = 0.5f * kPi + static_cast<float>(j) * kPi / 5.0f;
      // Even corners are the points, odd ones the notches. At s = 0.05 the result is halfway from
      // the tip (0, 0.31) to the notch at 126 degrees, about (-0.038, 0.208).
      const float r = j % 2 == 0 ? outer : inner;
      return glm::vec2(r * std::cos(a), r * std::sin(a));
    };
    return corner(k) + (corner(k + 1) - corner(k)) * (f - static_cast<float>(k));
  };
  // The faces run from the middle (t 0) out to the outline; the back mirrors the front.
  auto face = [=](float sign) {
    return [=](float s, float t) {
      // The back runs through the outline in reverse, so both pictures go the same way round when
      // each face is seen from its own side.
      const glm::vec2 e = edge(sign < 0.0f ? s : 1.0f - s) * t;
      // The depth falls from 0.085 in the middle to 0.045 at the outline, exactly where the side
      // strip begins and ends.
      const float z = sign * (depth + puff * (1.0f - t * t));
      const glm::vec3 p = centre + glm::vec3(e.x, e.y, z);
      return PatchPoint{p, p - glm::vec3(0.0f, 0.0f, sign)};
    };
  };
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // Forty columns over ten edges give four per edge, so every corner of the star falls on a
    // column and stays sharp. Keep the count a multiple of ten, here and for the side.
    b.Patch(face(-1.0f), front, 40, 8);
    b.Patch(face(1.0f), back, 40, 8);
    b.Patch(
        [=](float s, float t) {
          const glm::vec2 e = edge(s);
          const glm::vec3 p = centre + glm::vec3(e.x, e.y, -depth + 2.0f * depth * t);
          // The core is on the star's axis at the same depth as the point, so the strip faces
          // outwards and not to the front or back.
          return PatchPoint{p, centre + glm::vec3(0.0f, 0.0f, p.z - centre.z)};
        },
        side, 40, 2);
    return b.Build("bonus_star");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_star", kSize, [=](LineArt& art) {
        // A smaller star drawn inside each face, and a few twinkles.
        for (const UvRect& r : {front, back}) {
          std::vector<glm::vec2> pts;
          // Eleven points, the last at s = 1 closing the outline. Tenths of s are the star's own
          // corners, so even points lie towards its tips, at radius about 0.19, and odd ones
          // towards its notches, at about 0.065.
          for (int i = 0; i <= 10; ++i)
            pts.push_back(art.Px(r, static_cast<float>(i) / 10.0f, i % 2 == 0 ? 0.62f : 0.5f));
          art.Polyline(pts, 1.5f, kInk);
          art.PatchLine(r, {0.0f, 0.97f}, {1.0f, 0.97f}, 2.0f, kInk);
          for (int i = 0; i < 5; ++i)
            art.Disc(art.Px(r, 0.1f + 0.2f * static_cast<float>(i), 0.3f), 1.5f, kSoftInk);
        }
        art.PatchLine(side, {0.0f, 0.5f}, {1.0f, 0.5f}, 1.0f, kSoftInk);
      });
  Finish(store, "bonus_star", mesh, texture);
}

// A beach pail with a wire handle.
void Bucket(engine::AssetStore& store) {
  const UvRect outer{0.0f, 0.3f, 1.0f, 1.0f}, inner{0.0f, 0.12f, 1.0f, 0.3f},
      bottom{0.0f, 0.0f, 1.0f, 0.04f}, handle{0.0f, 0.04f, 1.0f, 0.12f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(Polyline({{0.15f, -0.25f}, {0.21f, 0.1f}, {0.22f, 0.12f}}), kAround0, kAround1),
            outer, 32, 8);
    // Repeats the outer wall's top point (0.22, 0.12), so rim and inside join. As in Cup, the
    // patch below swaps the core for one outside and under the wall.
    PatchFn inside =
        Revolve(Polyline({{0.22f, 0.12f}, {0.2f, 0.11f}, {0.14f, -0.21f}, {0.0f, -0.21f}}),
                kAround0, kAround1);
    b.Patch(
        [inside](float s, float t) {
          const glm::vec3 p = inside(s, t).position;
          return PatchPoint{p, {p.x * 3.0f, p.y - 0.5f, p.z * 3.0f}};
        },
        inner, 32, 6);
    b.Patch(Revolve(Polyline({{0.0f, -0.25f}, {0.15f, -0.25f}}), kAround0, kAround1, -0.2f), bottom,
            16, 1);
    // A half circle from (0.21, 0.1) over the top at y = 0.3 to (-0.21, 0.1); both ends meet the
    // pail's wall, which has radius 0.21 at that height.
    b.Patch(Tube(
                [](float t) {
                  const float a = kPi * t;
                  return glm::vec3(0.21f * std::cos(a), 0.1f + 0.2f * std::sin(a), 0.0f);
                },
                [](float) { return 0.015f; }),
            handle, 6, 16);
    return b.Build("bonus_bucket");
  });
  const engine::Texture* texture =
      AddLineArt(store, "lineart_bonus_bucket", kSize, [=](LineArt& art) {
        // Waves round the pail under a rim band, and a starfish on each side.
        art.PatchLine(outer, {0.0f, 0.86f}, {1.0f, 0.86f}, 2.0f, kInk);
        // Six whole waves between t = 0.25 and 0.35, so the line meets itself at the seam.
        art.PatchCurve(
            outer, [](float k) { return glm::vec2(k, 0.3f + 0.05f * std::sin(k * kPi * 12.0f)); },
            1.5f, kSoftInk, 120);
        for (float s0 : {0.25f, 0.75f}) {
          const glm::vec2 c = art.Px(outer, s0, 0.58f);
          for (int p = 0; p < 5; ++p) {
            // 1.2566 is a fifth of a full turn in radians, which spreads the five arms evenly.
            const float a = 0.5f * kPi + static_cast<float>(p) * 1.2566f;
            // The arm is added after Px has converted the centre, so all five are equally long in
            // the texture whatever the proportions of the rect.
            art.Line(c, c + 9.0f * glm::vec2(std::cos(a), std::sin(a)), 3.0f, kInk);
          }
        }
        art.FillRect(handle, kSoftInk);
      });
  Finish(store, "bonus_bucket", mesh, texture);
}

// A painted egg: bands of zigzags and dots.
void Egg(engine::AssetStore& store) {
  const UvRect low{0.0f, 0.0f, 1.0f, 0.12f}, high{0.0f, 0.12f, 1.0f, 1.0f};
  // Cuts a stretch out of one outline, so both patches agree where they meet at 0.3. Only 0.12 of
  // the texture's height goes to the part below.
  auto profile = [](float from, float to) {
    return [=](float t) {
      const float th = kPi * (from + (to - from) * t);
      // The cosine term makes the egg wider below than above: the radius is about 0.173 at 54
      // degrees from the bottom and 0.150 at 54 degrees from the top.
      return glm::vec2(0.2f * std::sin(th) * (1.0f + 0.12f * std::cos(th)),
                       -0.27f * std::cos(th) - 0.04f);
    };
  };
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    // The point at y = -0.04 matches the shift in the profile, which spans -0.31 to 0.23, so it
    // stays at the egg's middle height; change the two together.
    b.Patch(RevolveAround(profile(0.0f, 0.3f), kAround0, kAround1, {0.0f, -0.04f, 0.0f}), low, 32,
            4);
    b.Patch(RevolveAround(profile(0.3f, 1.0f), kAround0, kAround1, {0.0f, -0.04f, 0.0f}), high, 32,
            16);
    return b.Build("bonus_egg");
  });
  const engine::Texture* texture = AddLineArt(store, "lineart_bonus_egg", kSize, [=](LineArt& art) {
    art.PatchCurve(
        high,
        [](float k) {
          // Nine humps from t = 0.41 to 0.49, which keeps the zigzag between the lines at 0.3 and
          // 0.6.
          return glm::vec2(k, 0.45f + 0.08f * std::fabs(std::sin(k * kPi * 9.0f)) - 0.04f);
        },
        2.0f, kInk, 120);
    art.PatchLine(high, {0.0f, 0.3f}, {1.0f, 0.3f}, 1.5f, kInk);
    art.PatchLine(high, {0.0f, 0.6f}, {1.0f, 0.6f}, 1.5f, kInk);
    for (int i = 0; i < 10; ++i)
      art.Disc(art.Px(high, (static_cast<float>(i) + 0.5f) / 10.0f, 0.75f), 2.5f, kSoftInk);
  });
  Finish(store, "bonus_egg", mesh, texture);
}

}  // namespace

// The builders are local to this file, so a new object does not reach the store until its builder
// is called here.
void RegisterBonusObjects(engine::AssetStore& store) {
  Cup(store);
  Ball(store);
  Duck(store);
  Hat(store);
  Boot(store);
  Kite(store);
  Donut(store);
  SpinningTop(store);
  Star(store);
  Bucket(store);
  Egg(store);
}

}  // namespace TintoryContent::Objects
