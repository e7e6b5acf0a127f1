// Objects of single levels. As with the first objects, each texture gives most of its area to
// what the painting camera sees: the camera-facing side of a still object, or the sides a turning
// object shows over a turn. Undersides and backs, which the brush cannot reach, get thin strips.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "content/objects/ObjectKit.h"

namespace TintoryContent::Objects {

namespace {

constexpr int kSize = 128;
constexpr float kPi = glm::pi<float>();
constexpr float kTau = 2.0f * kPi;
// Angles across the camera-facing half and the back half of a turned shape.
constexpr float kFront0 = kPi, kFront1 = 2.0f * kPi;
constexpr float kBack0 = 0.0f, kBack1 = kPi;
// The whole way round with the camera-facing side in the middle of the texture (turning objects
// and parts seen from all sides).
constexpr float kRound0 = 0.5f * kPi, kRound1 = 2.5f * kPi;
// The mask keeps texels that face the camera clearly, away from the silhouette.
constexpr float kMaskFacing = 0.35f;

using Profile = std::function<glm::vec2(float)>;

void AddMask(engine::AssetStore& store, const std::string& name, const ObjectMeshPtr& mesh) {
  store.Add(FacingMask(name, mesh, kSize, kPaintEye, kMaskFacing));
}

// A smooth curve through `points` (Catmull-Rom; each span takes an equal share of 0..1).
Profile Spline(std::vector<glm::vec2> points) {
  return [points = std::move(points)](float t) {
    const int spans = static_cast<int>(points.size()) - 1;
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(spans);
    const int i = std::min(spans - 1, static_cast<int>(f));
    const float u = f - static_cast<float>(i);
    auto at = [&](int k) { return points[static_cast<size_t>(std::clamp(k, 0, spans))]; };
    const glm::vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u * u);
  };
}

// A flat disc at height y: tops wind up, bottoms down. Tops run from the rim in, bottoms from the
// middle out, so both read the right way round from the side they face.
Profile Disc(float radius, float y, bool top) {
  return [=](float t) { return glm::vec2(radius * (top ? 1.0f - t : t), y); };
}

// A ring of tube around the y axis (a rim): s goes round the ring, t round the tube starting on
// its inner side, where the seam hides.
PatchFn Torus(glm::vec3 centre, float ringRadius, float tubeRadius) {
  return [=](float s, float t) {
    const float a = kRound0 + (kRound1 - kRound0) * s, b = kPi + kTau * t;
    const glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
    const glm::vec3 p = centre + (ringRadius + tubeRadius * std::cos(b)) * radial +
                        glm::vec3(0.0f, tubeRadius * std::sin(b), 0.0f);
    return PatchPoint{p, centre + ringRadius * radial};
  };
}

// A two-sided leaf from `base` along `along`, its front seen from `facing`; pointed at both ends,
// the edges curled a little towards the front.
void Leaf(MeshBuilder& b, glm::vec3 base, glm::vec3 along, glm::vec3 facing, float width,
          UvRect front, UvRect back) {
  const glm::vec3 n = glm::normalize(facing);
  // Across from left to right as seen from the front, so the front's texture is not mirrored.
  const glm::vec3 side = glm::normalize(glm::cross(along, n)) * width;
  auto sheet = [=](float sign) {
    return [=](float s, float t) {
      const float across = (sign < 0.0f ? 2.0f * t - 1.0f : 1.0f - 2.0f * t);
      const float w = std::sin(kPi * std::pow(s, 0.8f));
      const glm::vec3 p = base + along * s + side * (across * w) +
                          n * (0.35f * width * across * across * w - sign * 0.004f);
      return PatchPoint{p, p + sign * n};
    };
  };
  b.Patch(sheet(-1.0f), front, 6, 4);
  b.Patch(sheet(1.0f), back, 4, 2);
}

// Leaf veins: the midrib along t = 0.5 and a few side veins.
void LeafVeins(LineArt& art, const UvRect& r) {
  art.PatchLine(r, {0.05f, 0.5f}, {0.95f, 0.5f}, 1.2f, kInk);
  for (float s : {0.3f, 0.5f, 0.7f}) {
    art.PatchLine(r, {s, 0.5f}, {s + 0.12f, 0.85f}, 1.0f, kSoftInk);
    art.PatchLine(r, {s, 0.5f}, {s + 0.12f, 0.15f}, 1.0f, kSoftInk);
  }
}

// Pores and speckles: lighter than the line art, so they read as texture.
const engine::Color kPore{0.76f, 0.76f, 0.8f, 1.0f};

// Deterministic scatter for speckles and seeds.
float Hash(uint32_t i) {
  i = (i ^ 61u) ^ (i >> 16);
  i *= 9u;
  i ^= i >> 4;
  i *= 0x27d4eb2du;
  i ^= i >> 15;
  return static_cast<float>(i & 0xFFFFu) / 65535.0f;
}

// --- pear: a wide bulb below and a narrow one above, one turned body with a stem and a leaf ---
void Pear(engine::AssetStore& store) {
  const float top = 0.475f;
  const Profile profile = Spline({{0.0f, -0.5f},
                                  {0.22f, -0.47f},
                                  {0.35f, -0.37f},
                                  {0.39f, -0.22f},
                                  {0.36f, -0.06f},
                                  {0.28f, 0.07f},
                                  {0.21f, 0.18f},
                                  {0.18f, 0.3f},
                                  {0.15f, 0.4f},
                                  {0.08f, 0.46f},
                                  {0.0f, top}});
  const UvRect front{0.0f, 0.0f, 0.72f, 1.0f}, back{0.72f, 0.0f, 0.92f, 1.0f};
  const UvRect stem{0.92f, 0.0f, 1.0f, 0.4f}, leafFront{0.92f, 0.4f, 1.0f, 0.75f},
      leafBack{0.92f, 0.75f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    const glm::vec3 inside(0.0f, -0.08f, 0.0f);
    b.Patch(RevolveAround(profile, kFront0, kFront1, inside), front, 32, 28);
    b.Patch(RevolveAround(profile, kBack0, kBack1, inside), back, 16, 28);
    b.Patch(Tube([=](float t) { return glm::vec3(0.05f * t * t, top - 0.03f + 0.18f * t, 0.0f); },
                 [](float) { return 0.022f; }),
            stem, 8, 4);
    Leaf(b, {-0.01f, top + 0.05f, -0.01f}, {-0.3f, 0.1f, -0.06f}, {0.0f, 0.4f, -1.0f}, 0.08f,
         leafFront, leafBack);
    return b.Build("pear");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_pear", kSize, [=](LineArt& art) {
    // A shine on the bulb, a soft shade down its right, speckles all over.
    art.PatchCurve(
        front, [](float k) { return glm::vec2(0.3f + 0.04f * k, 0.28f + 0.2f * k); }, 4.0f, kShade);
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.8f - 0.03f * std::sin(k * kPi), 0.12f + 0.4f * k); }, 4.0f,
        kShade);
    for (uint32_t i = 0; i < 30; ++i) {
      const float s = 0.15f + 0.7f * Hash(i), t = 0.08f + 0.8f * Hash(i + 100u);
      art.Disc(art.Px(front, s, t), 1.1f, kSoftInk);
    }
    for (uint32_t i = 0; i < 8; ++i)
      art.Disc(art.Px(back, 0.1f + 0.8f * Hash(i + 7u), 0.1f + 0.8f * Hash(i + 70u)), 1.0f,
               kSoftInk);
    art.FillRect(stem, kSoftInk);
    LeafVeins(art, leafFront);
  });
  AddPaintable(store, "obj_pear", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_pear", mesh);
}

// --- strawberry: a turned berry, pointed below, with seeds, a leafy cap and a stalk ---
void Strawberry(engine::AssetStore& store) {
  auto body = [](float t) {
    const float y = -std::cos(kPi * t);  // -1 at the tip, 1 at the top
    const float r = 0.39f * std::pow(1.0f + y, 0.75f) * std::sqrt(std::max(0.0f, 1.0f - y));
    return glm::vec2(r, 0.46f * y - 0.1f);
  };
  // Height of the berry's top at a distance from the axis (over its shoulder), for the cap.
  auto topAt = [body](float radius) {
    float lo = 0.57f, hi = 1.0f;  // the radius falls from the widest point to the top
    for (int i = 0; i < 30; ++i) {
      const float mid = 0.5f * (lo + hi);
      (body(mid).x > radius ? lo : hi) = mid;
    }
    return body(0.5f * (lo + hi)).y;
  };
  // Six pointed sepals lying on the shoulder; s runs out from the middle, t round.
  auto cap = [topAt](float s, float t) {
    const float a = kRound0 + (kRound1 - kRound0) * t;
    const float reach = 0.1f + 0.23f * std::pow(std::fabs(std::cos(3.0f * (a - kRound0))), 2.0f);
    const float d = reach * s;
    const glm::vec3 p(d * std::cos(a), topAt(d) + 0.015f + 0.03f * (1.0f - s), d * std::sin(a));
    return PatchPoint{p, {0.0f, -0.1f, 0.0f}};
  };
  const UvRect front{0.0f, 0.0f, 0.7f, 1.0f}, back{0.7f, 0.0f, 0.88f, 1.0f},
      capRect{0.88f, 0.0f, 1.0f, 0.8f}, stalk{0.88f, 0.8f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    const glm::vec3 inside(0.0f, -0.1f, 0.0f);
    b.Patch(RevolveAround(body, kFront0, kFront1, inside), front, 32, 28);
    b.Patch(RevolveAround(body, kBack0, kBack1, inside), back, 16, 20);
    b.Patch(cap, capRect, 4, 48);
    const float capTop = topAt(0.0f) + 0.04f;
    b.Patch(
        Tube([=](float t) { return glm::vec3(0.04f * t * t, capTop - 0.03f + 0.14f * t, 0.0f); },
             [](float) { return 0.025f; }),
        stalk, 8, 4);
    return b.Build("strawberry");
  });

  const engine::Texture* texture =
      AddLineArt(store, "lineart_strawberry", kSize, [=](LineArt& art) {
        // Seeds in staggered rows (fewer near the tip, where the berry is narrow), a shine.
        for (int row = 0; row < 10; ++row) {
          const float t = 0.1f + 0.075f * static_cast<float>(row);
          const int cols = row < 2 ? 4 : 7;
          for (int col = 0; col < cols; ++col) {
            const float s = (static_cast<float>(col) + 0.5f + 0.5f * static_cast<float>(row % 2)) /
                            (cols + 0.5f);
            const glm::vec2 c = art.Px(front, s, t);
            art.Line(c, c + glm::vec2(0.0f, 2.5f), 2.0f, kInk);
            art.Ring(c + glm::vec2(0.0f, 1.0f), 3.2f, 0.8f, kShade);
          }
        }
        for (int i = 0; i < 10; ++i)
          art.Disc(art.Px(back, 0.1f + 0.09f * static_cast<float>(i), 0.2f + 0.06f * (i % 3)), 1.0f,
                   kInk);
        art.PatchCurve(
            front, [](float k) { return glm::vec2(0.3f + 0.04f * k, 0.5f + 0.22f * k); }, 3.0f,
            kShade);
        // The cap: a vein along each sepal, its rim.
        for (int i = 0; i < 6; ++i) {
          const float t = static_cast<float>(i) / 6.0f;
          art.PatchLine(capRect, {0.2f, t}, {0.95f, t}, 1.2f, kInk);
        }
        art.PatchLine(capRect, {0.97f, 0.0f}, {0.97f, 1.0f}, 1.5f, kInk);
        art.FillRect(stalk, kSoftInk);
      });
  AddPaintable(store, "obj_strawberry", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_strawberry", mesh);
}

// --- lemon: lying along x with a nub at each end, a twig and a leaf ---
void Lemon(engine::AssetStore& store) {
  const float cy = -0.05f;
  // s runs along the lemon from the left end to the right as seen from its side; t goes round
  // from below over that side to the top.
  auto skin = [=](float sign) {
    return [=](float s, float t) {
      const float xi = sign * std::cos(kPi * s);  // -1 .. 1, dense near the ends
      const float x = 0.53f * xi + 0.07f * std::pow(xi, 9.0f);
      const float r = 0.34f * std::pow(std::max(0.0f, 1.0f - xi * xi), 0.55f);
      const float phi = kPi * t;
      const glm::vec3 p(x, cy - r * std::cos(phi), sign * r * std::sin(phi));
      return PatchPoint{p, {0.8f * x, cy, 0.0f}};
    };
  };
  const UvRect front{0.0f, 0.28f, 1.0f, 1.0f}, back{0.0f, 0.06f, 1.0f, 0.28f},
      leafFront{0.0f, 0.0f, 0.45f, 0.06f}, leafBack{0.45f, 0.0f, 0.8f, 0.06f},
      twig{0.8f, 0.0f, 1.0f, 0.06f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(skin(-1.0f), front, 36, 24);
    b.Patch(skin(1.0f), back, 24, 12);
    b.Patch(Tube([=](float t) { return glm::vec3(0.56f + 0.12f * t, cy + 0.06f * t * t, 0.0f); },
                 [](float) { return 0.022f; }),
            twig, 8, 4);
    Leaf(b, {0.65f, cy + 0.04f, -0.02f}, {-0.2f, 0.3f, -0.06f}, {0.15f, 0.3f, -1.0f}, 0.07f,
         leafFront, leafBack);
    return b.Build("lemon");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_lemon", kSize, [=](LineArt& art) {
    // Pores in a loose grid, a long shine, creases at the nubs.
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 12; ++col) {
        const uint32_t i = static_cast<uint32_t>(row * 12 + col);
        const float s = 0.08f + 0.84f * (static_cast<float>(col) + Hash(i)) / 12.0f;
        const float t = 0.08f + 0.84f * (static_cast<float>(row) + Hash(i + 500u)) / 7.0f;
        art.Disc(art.Px(front, s, t), 0.9f, kPore);
      }
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.25f + 0.35f * k, 0.74f + 0.05f * std::sin(k * kPi)); },
        3.5f, kShade);
    for (float s : {0.05f, 0.95f}) art.PatchLine(front, {s, 0.3f}, {s, 0.7f}, 1.5f, kInk);
    for (int i = 0; i < 8; ++i) {
      const uint32_t k = static_cast<uint32_t>(i);
      art.Disc(art.Px(back, 0.1f + 0.8f * Hash(k + 900u), 0.15f + 0.7f * Hash(k + 950u)), 0.9f,
               kPore);
    }
    LeafVeins(art, leafFront);
    art.FillRect(twig, kSoftInk);
  });
  AddPaintable(store, "obj_lemon", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_lemon", mesh);
}

// --- heart: a puffy heart facing the camera ---
void Heart(engine::AssetStore& store) {
  // The classic heart curve, as its distance from a middle point at each angle (the shape is
  // star-shaped about that point).
  const glm::vec2 middle(0.0f, -0.1f);
  std::vector<glm::vec2> outline;  // (angle, distance), sorted by angle
  for (int i = 0; i < 2000; ++i) {
    const float f = kTau * static_cast<float>(i) / 2000.0f;
    const glm::vec2 h(16.0f * std::pow(std::sin(f), 3.0f),
                      13.0f * std::cos(f) - 5.0f * std::cos(2.0f * f) - 2.0f * std::cos(3.0f * f) -
                          std::cos(4.0f * f));
    const glm::vec2 d = h / 17.0f - middle;
    outline.push_back({std::atan2(d.y, d.x), glm::length(d)});
  }
  std::sort(outline.begin(), outline.end(), [](glm::vec2 a, glm::vec2 c) { return a.x < c.x; });
  auto reach = [outline](float angle) {
    angle = std::remainder(angle, kTau);
    auto it = std::lower_bound(outline.begin(), outline.end(), angle,
                               [](glm::vec2 e, float a) { return e.x < a; });
    const glm::vec2 hi = it == outline.end() ? outline.front() + glm::vec2(kTau, 0.0f) : *it;
    const glm::vec2 lo = it == outline.begin() ? outline.back() - glm::vec2(kTau, 0.0f) : *(it - 1);
    return lo.y + (hi.y - lo.y) * (angle - lo.x) / std::max(1e-6f, hi.x - lo.x);
  };
  const float scale = 0.56f, lift = 0.07f, depth = 0.17f;
  const glm::vec3 centre(scale * middle.x, scale * middle.y + lift, 0.0f);
  // s goes round from the bottom tip (clockwise on the front, so it reads the right way round),
  // t out from the middle.
  auto face = [=](float sign) {
    return [=](float s, float t) {
      const float a = -0.5f * kPi + sign * kTau * s;
      const float d = scale * reach(a) * t;
      const float z =
          sign * depth * (sign < 0.0f ? 1.0f : 0.7f) * std::sqrt(std::max(0.0f, 1.0f - t * t));
      const glm::vec3 p = centre + glm::vec3(d * std::cos(a), d * std::sin(a), z);
      return PatchPoint{p, centre + 0.8f * (p - centre) - glm::vec3(0.0f, 0.0f, z + sign * 0.05f)};
    };
  };
  const UvRect front{0.0f, 0.16f, 1.0f, 1.0f}, back{0.0f, 0.0f, 1.0f, 0.16f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(face(-1.0f), front, 64, 18);
    b.Patch(face(1.0f), back, 32, 6);
    return b.Build("heart");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_heart", kSize, [=](LineArt& art) {
    // A stitched seam near the edge, a shine on the left lobe, a smaller heart inside.
    art.PatchLine(front, {0.0f, 0.985f}, {1.0f, 0.985f}, 2.0f, kInk);
    for (int i = 0; i < 32; ++i) {
      const float s = (static_cast<float>(i) + 0.2f) / 32.0f;
      art.PatchLine(front, {s, 0.84f}, {s + 0.018f, 0.84f}, 1.5f, kSoftInk);
    }
    art.PatchLine(front, {0.0f, 0.5f}, {1.0f, 0.5f}, 1.5f, kSoftInk);
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.33f + 0.1f * k, 0.66f + 0.04f * std::sin(k * kPi)); },
        3.5f, kShade);
    art.PatchLine(back, {0.0f, 0.95f}, {1.0f, 0.95f}, 1.5f, kSoftInk);
  });
  AddPaintable(store, "obj_heart", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_heart", mesh);
}

// --- star: five points, a raised face with ridges, thick sides ---
void Star(engine::AssetStore& store) {
  const float outer = 0.57f, inner = 0.25f, half = 0.07f, bulge = 0.11f;
  const glm::vec2 centre(0.0f, -0.04f);
  // The outline from the top point, going clockwise as seen from the front (or anticlockwise
  // when `clockwise` is false): ten straight spans.
  auto edge = [=](float s, bool clockwise) {
    const float f = std::clamp(s, 0.0f, 1.0f) * 10.0f;
    const int k = std::min(9, static_cast<int>(f));
    auto corner = [&](int c) {
      const float a =
          0.5f * kPi + (clockwise ? -1.0f : 1.0f) * kTau * static_cast<float>(c) / 10.0f;
      const float r = c % 2 == 0 ? outer : inner;
      return centre + r * glm::vec2(std::cos(a), std::sin(a));
    };
    return corner(k) + (corner(k + 1) - corner(k)) * (f - static_cast<float>(k));
  };
  auto face = [=](float sign) {
    return [=](float s, float t) {
      const glm::vec2 q = centre + (edge(s, sign < 0.0f) - centre) * t;
      const float z = sign * (half + bulge * (sign < 0.0f ? 1.0f : 0.5f) * (1.0f - t));
      return PatchPoint{{q.x, q.y, z}, {centre.x, centre.y, -sign * 0.05f}};
    };
  };
  // Sides: along the outline, from the front edge to the back.
  auto sides = [=](float s, float t) {
    const glm::vec2 q = edge(s, true);
    return PatchPoint{{q.x, q.y, -half + 2.0f * half * t}, {centre.x, centre.y, 0.0f}};
  };
  const UvRect front{0.0f, 0.26f, 1.0f, 1.0f}, side{0.0f, 0.08f, 1.0f, 0.26f},
      back{0.0f, 0.0f, 1.0f, 0.08f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(face(-1.0f), front, 40, 10);
    b.Patch(sides, side, 40, 2);
    b.Patch(face(1.0f), back, 20, 4);
    return b.Build("star");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_star", kSize, [=](LineArt& art) {
    // Ridges to the points, creases to the dips, a smaller star inside and the outline.
    for (int k = 0; k < 10; ++k) {
      const float s = static_cast<float>(k) / 10.0f;
      art.PatchLine(front, {s, 0.0f}, {s, 1.0f}, k % 2 == 0 ? 2.0f : 1.2f,
                    k % 2 == 0 ? kInk : kSoftInk);
    }
    art.PatchLine(front, {1.0f, 0.0f}, {1.0f, 1.0f}, 2.0f, kInk);
    art.PatchLine(front, {0.0f, 0.55f}, {1.0f, 0.55f}, 1.5f, kInk);
    art.PatchLine(front, {0.0f, 0.98f}, {1.0f, 0.98f}, 2.0f, kInk);
    for (int k = 0; k < 5; ++k) {
      const float s = (static_cast<float>(k) * 2.0f + 0.6f) / 10.0f;
      art.Disc(art.Px(front, s, 0.78f), 1.8f, kSoftInk);
    }
    art.PatchLine(side, {0.0f, 0.5f}, {1.0f, 0.5f}, 1.0f, kSoftInk);
  });
  AddPaintable(store, "obj_star", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_star", mesh);
}

// --- seashell: a ribbed scallop fanning up from its hinge, with two small ears ---
void Seashell(engine::AssetStore& store) {
  const glm::vec3 hinge(0.0f, -0.42f, 0.0f);
  const float spread = 0.95f, length = 0.86f, ribs = 9.0f;
  // s across the fan from left to right as seen from its side, t out from the hinge.
  auto fan = [=](float sign) {
    return [=](float s, float t) {
      const float across = sign < 0.0f ? s : 1.0f - s;
      const float a = -spread + 2.0f * spread * across;
      const float wave = std::cos(kTau * ribs * across);
      const float rim =
          length * (1.0f - 0.1f * std::pow(a / spread, 2.0f)) * (1.0f - 0.02f * (1.0f - wave));
      const float hump = std::pow(std::max(0.0f, std::sin(kPi * t)), 0.7f);
      const float z =
          sign * hump *
          (sign < 0.0f ? 0.15f * (1.0f - 0.4f * std::pow(a / spread, 2.0f)) - 0.025f * wave * t
                       : 0.05f);
      const glm::vec3 dir(std::sin(a), std::cos(a), 0.0f);
      const glm::vec3 p = hinge + dir * (rim * t) + glm::vec3(0.0f, 0.0f, z);
      return PatchPoint{p, hinge + dir * (0.5f * rim * t) + glm::vec3(0.0f, 0.0f, -sign * 0.05f)};
    };
  };
  const UvRect front{0.0f, 0.22f, 1.0f, 1.0f}, back{0.0f, 0.06f, 1.0f, 0.22f};
  const UvRect leftFront{0.0f, 0.0f, 0.25f, 0.06f}, leftBack{0.25f, 0.0f, 0.5f, 0.06f},
      rightFront{0.5f, 0.0f, 0.75f, 0.06f}, rightBack{0.75f, 0.0f, 1.0f, 0.06f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(fan(-1.0f), front, 72, 16);
    b.Patch(fan(1.0f), back, 36, 6);
    // Ears either side of the hinge, kept below the fan's lowest ribs.
    const float y0 = hinge.y - 0.09f, zf = -0.012f;
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 outBottom(side * 0.23f, y0, 0.0f),
          outTop(side * 0.23f, hinge.y + 0.09f, 0.0f), inTop(side * 0.015f, hinge.y, 0.0f),
          inBottom(side * 0.015f, y0, 0.0f);
      const glm::vec3 f(0.0f, 0.0f, zf);
      const bool left = side < 0.0f;
      // Corners in order bottom-left, top-left, top-right, bottom-right as seen from each side.
      if (left) {
        b.Patch(Quad(outBottom + f, outTop + f, inTop + f, inBottom + f, {0, 0, -1}), leftFront, 4,
                3);
        b.Patch(Quad(inBottom - f, inTop - f, outTop - f, outBottom - f, {0, 0, 1}), leftBack, 2,
                2);
      } else {
        b.Patch(Quad(inBottom + f, inTop + f, outTop + f, outBottom + f, {0, 0, -1}), rightFront, 4,
                3);
        b.Patch(Quad(outBottom - f, outTop - f, inTop - f, inBottom - f, {0, 0, 1}), rightBack, 2,
                2);
      }
    }
    return b.Build("seashell");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_seashell", kSize, [=](LineArt& art) {
    // Grooves between the ribs, growth lines across them, the scalloped rim.
    for (int k = 0; k <= 9; ++k) {
      const float s = (static_cast<float>(k) + 0.5f) / ribs;
      if (s < 1.0f) art.PatchLine(front, {s, 0.08f}, {s, 1.0f}, 1.5f, kInk);
    }
    for (float t : {0.35f, 0.6f, 0.82f})
      art.PatchCurve(
          front,
          [t, ribs](float k) { return glm::vec2(k, t + 0.015f * std::cos(kTau * ribs * k)); }, 1.0f,
          kSoftInk, 96);
    art.PatchLine(front, {0.0f, 0.985f}, {1.0f, 0.985f}, 2.0f, kInk);
    for (const UvRect& ear : {leftFront, rightFront}) {
      art.Frame(ear, 1.2f, kSoftInk);
      art.PatchLine(ear, {0.2f, 0.5f}, {0.8f, 0.5f}, 1.0f, kInk);
    }
    art.PatchLine(back, {0.0f, 0.9f}, {1.0f, 0.9f}, 1.2f, kSoftInk);
  });
  AddPaintable(store, "obj_seashell", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_seashell", mesh);
}

// --- mug: a cylinder with a handle on the right and cocoa inside ---
void Mug(engine::AssetStore& store) {
  const float outer = 0.36f, inner = 0.32f, bottom = -0.42f, top = 0.32f, drink = top - 0.07f;
  auto wall = [=](float t) { return glm::vec2(outer, bottom + (top - bottom) * t); };
  auto rim = [=](float t) { return glm::vec2(outer + (inner - outer) * t, top); };
  // The inner wall faces the axis: the angle runs backwards so it reads the right way round.
  auto innerWall = [=](float s, float t) {
    const float a = kRound1 - (kRound1 - kRound0) * s;
    const float y = drink + (top - drink) * t;
    const glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
    return PatchPoint{inner * radial + glm::vec3(0.0f, y, 0.0f),
                      2.0f * inner * radial + glm::vec3(0.0f, y, 0.0f)};
  };
  const UvRect front{0.0f, 0.3f, 0.72f, 1.0f}, back{0.72f, 0.3f, 0.9f, 1.0f},
      handle{0.9f, 0.0f, 1.0f, 1.0f}, rimRect{0.0f, 0.25f, 0.9f, 0.3f},
      innerRect{0.0f, 0.15f, 0.9f, 0.25f}, drinkRect{0.0f, 0.05f, 0.9f, 0.15f},
      bottomRect{0.0f, 0.0f, 0.9f, 0.05f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(wall, kFront0, kFront1), front, 32, 8);
    b.Patch(Revolve(wall, kBack0, kBack1), back, 16, 4);
    b.Patch(Revolve(rim, kRound0, kRound1, 0.2f), rimRect, 48, 1);
    b.Patch(innerWall, innerRect, 48, 2);
    b.Patch(Revolve(Disc(inner, drink, true), kRound0, kRound1, 0.2f), drinkRect, 48, 4);
    b.Patch(Revolve(Disc(outer, bottom, false), kRound0, kRound1, -0.2f), bottomRect, 32, 2);
    b.Patch(Tube(
                [=](float t) {
                  const float a = kPi * (0.44f - 0.88f * t);
                  return glm::vec3(outer - 0.06f + 0.25f * std::cos(a),
                                   -0.05f + 0.23f * std::sin(a), 0.0f);
                },
                [](float) { return 0.045f; }),
            handle, 8, 16);
    return b.Build("mug");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_mug", kSize, [=](LineArt& art) {
    // Bands at the top and bottom with dots between, a big heart on the front.
    for (float t : {0.1f, 0.84f, 0.9f}) art.PatchLine(front, {0.0f, t}, {1.0f, t}, 1.5f, kInk);
    for (int i = 0; i < 12; ++i)
      art.Disc(art.Px(front, (static_cast<float>(i) + 0.5f) / 12.0f, 0.05f), 1.5f, kSoftInk);
    std::vector<glm::vec2> heart;
    for (int i = 0; i <= 48; ++i) {
      const float f = kTau * static_cast<float>(i) / 48.0f;
      const glm::vec2 h(16.0f * std::pow(std::sin(f), 3.0f),
                        13.0f * std::cos(f) - 5.0f * std::cos(2.0f * f) -
                            2.0f * std::cos(3.0f * f) - std::cos(4.0f * f));
      heart.push_back(art.Px(front, 0.5f + 0.016f * h.x, 0.47f + 0.018f * h.y));
    }
    art.Polyline(heart, 2.0f, kInk, true);
    for (float t : {0.1f, 0.9f}) art.PatchLine(back, {0.0f, t}, {1.0f, t}, 1.5f, kSoftInk);
    art.PatchLine(handle, {0.5f, 0.05f}, {0.5f, 0.95f}, 1.0f, kSoftInk);
    art.PatchLine(rimRect, {0.0f, 0.5f}, {1.0f, 0.5f}, 1.0f, kSoftInk);
    for (int i = 0; i < 3; ++i)
      art.PatchLine(drinkRect, {0.0f, 0.3f + 0.2f * i}, {1.0f, 0.3f + 0.2f * i}, 1.0f, kSoftInk);
  });
  AddPaintable(store, "obj_mug", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_mug", mesh);
}

// --- fish bowl: a round glass bowl full to its rim, with a fish, bubbles and pebbles drawn on ---
void FishBowl(engine::AssetStore& store) {
  const float cy = -0.02f, radius = 0.5f, bottom = -0.45f, top = 0.34f;
  const float b0 = std::asin((bottom - cy) / radius), b1 = std::asin((top - cy) / radius);
  auto wall = [=](float t) {
    const float beta = b0 + (b1 - b0) * t;
    return glm::vec2(radius * std::cos(beta), cy + radius * std::sin(beta));
  };
  const float topRadius = wall(1.0f).x, bottomRadius = wall(0.0f).x;
  const UvRect front{0.0f, 0.12f, 0.72f, 1.0f}, back{0.72f, 0.12f, 1.0f, 1.0f},
      rimRect{0.0f, 0.06f, 1.0f, 0.12f}, water{0.0f, 0.025f, 1.0f, 0.06f},
      bottomRect{0.0f, 0.0f, 1.0f, 0.025f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    const glm::vec3 inside(0.0f, cy, 0.0f);
    b.Patch(RevolveAround(wall, kFront0, kFront1, inside), front, 32, 24);
    b.Patch(RevolveAround(wall, kBack0, kBack1, inside), back, 16, 12);
    b.Patch(Torus({0.0f, top + 0.01f, 0.0f}, topRadius, 0.035f), rimRect, 48, 6);
    b.Patch(Revolve(Disc(topRadius, top, true), kRound0, kRound1, 0.2f), water, 48, 3);
    b.Patch(Revolve(Disc(bottomRadius, bottom, false), kRound0, kRound1, -0.2f), bottomRect, 32, 1);
    return b.Build("fish_bowl");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_fish_bowl", kSize, [=](LineArt& art) {
    // A goldfish swimming left with fins and an eye, a smaller one behind, bubbles, weed, pebbles.
    auto fish = [&](glm::vec2 at, float size) {
      std::vector<glm::vec2> body;
      for (int i = 0; i <= 32; ++i) {
        const float f = kTau * static_cast<float>(i) / 32.0f;
        body.push_back(
            art.Px(front, at.x + size * 0.12f * std::cos(f), at.y + size * 0.08f * std::sin(f)));
      }
      art.Polyline(body, 2.0f, kInk, true);
      const glm::vec2 tail = {at.x + size * 0.12f, at.y};
      art.Polyline({art.Px(front, tail.x, tail.y),
                    art.Px(front, tail.x + size * 0.1f, tail.y + size * 0.07f),
                    art.Px(front, tail.x + size * 0.1f, tail.y - size * 0.07f)},
                   2.0f, kInk, true);
      art.Disc(art.Px(front, at.x - size * 0.06f, at.y + size * 0.02f), 1.6f * size, kInk);
      art.PatchLine(front, {at.x + size * 0.01f, at.y + size * 0.07f},
                    {at.x + size * 0.05f, at.y + size * 0.11f}, 1.5f, kInk);
    };
    fish({0.45f, 0.55f}, 1.0f);
    fish({0.7f, 0.33f}, 0.6f);
    for (int i = 0; i < 5; ++i) {
      const float t = 0.68f + 0.06f * static_cast<float>(i);
      art.Ring(art.Px(front, 0.32f - 0.02f * static_cast<float>(i % 2), t),
               1.5f + 0.4f * static_cast<float>(i), 1.0f, kSoftInk);
    }
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.2f + 0.03f * std::sin(k * 9.0f), 0.12f + 0.42f * k); },
        1.5f, kSoftInk);
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.82f + 0.03f * std::sin(k * 8.0f), 0.12f + 0.3f * k); },
        1.5f, kSoftInk);
    for (int i = 0; i < 9; ++i) {
      const float s = 0.1f + 0.09f * static_cast<float>(i);
      art.Ring(art.Px(front, s, 0.1f + 0.03f * static_cast<float>(i % 2)), 2.5f, 1.0f, kSoftInk);
    }
    art.PatchLine(front, {0.0f, 0.93f}, {1.0f, 0.93f}, 1.2f, kSoftInk);
    art.PatchCurve(
        front, [](float k) { return glm::vec2(0.12f + 0.06f * k, 0.5f + 0.3f * k); }, 3.0f, kShade);
    art.PatchLine(water, {0.0f, 0.5f}, {1.0f, 0.5f}, 1.0f, kSoftInk);
    art.PatchLine(back, {0.0f, 0.93f}, {1.0f, 0.93f}, 1.2f, kSoftInk);
  });
  AddPaintable(store, "obj_fish_bowl", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_fish_bowl", mesh);
}

// --- bell: a flared bell with a bead at its lip, a loop on top and the clapper peeking out ---
void Bell(engine::AssetStore& store) {
  const Profile side = Spline({{0.5f, -0.42f},
                               {0.52f, -0.37f},
                               {0.47f, -0.33f},
                               {0.4f, -0.24f},
                               {0.33f, -0.1f},
                               {0.3f, 0.05f},
                               {0.29f, 0.18f},
                               {0.25f, 0.3f},
                               {0.15f, 0.38f},
                               {0.0f, 0.41f}});
  const UvRect front{0.0f, 0.1f, 0.72f, 1.0f}, back{0.72f, 0.1f, 1.0f, 1.0f},
      mouth{0.0f, 0.0f, 0.4f, 0.1f}, loop{0.4f, 0.0f, 0.7f, 0.1f}, clapper{0.7f, 0.0f, 1.0f, 0.1f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    const glm::vec3 inside(0.0f, -0.1f, 0.0f);
    b.Patch(RevolveAround(side, kFront0, kFront1, inside), front, 32, 27);
    b.Patch(RevolveAround(side, kBack0, kBack1, inside), back, 16, 18);
    b.Patch(Revolve(Disc(0.5f, -0.42f, false), kRound0, kRound1, -0.2f), mouth, 32, 2);
    b.Patch(Tube(
                [](float t) {
                  const float a = kPi * (1.22f - 1.44f * t);
                  return glm::vec3(0.085f * std::cos(a), 0.49f + 0.085f * std::sin(a), 0.0f);
                },
                [](float) { return 0.028f; }),
            loop, 8, 12);
    b.Patch(RevolveAround(
                [](float t) {
                  return glm::vec2(0.09f * std::sin(kPi * t), -0.55f - 0.09f * std::cos(kPi * t));
                },
                kRound0, kRound1, {0.0f, -0.55f, 0.0f}),
            clapper, 12, 6);
    return b.Build("bell");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_bell", kSize, [=](LineArt& art) {
    // Positions along t: the lip's bead near 0.11, the flare up to 0.45, the waist, the shoulder
    // near 0.78, the dome.
    art.PatchLine(front, {0.0f, 0.16f}, {1.0f, 0.16f}, 2.0f, kInk);
    art.PatchLine(front, {0.0f, 0.3f}, {1.0f, 0.3f}, 1.5f, kInk);
    for (int i = 0; i < 10; ++i)
      art.Disc(art.Px(front, (static_cast<float>(i) + 0.5f) / 10.0f, 0.23f), 1.8f, kSoftInk);
    art.PatchLine(front, {0.0f, 0.78f}, {1.0f, 0.78f}, 1.5f, kInk);
    for (int i = 0; i < 8; ++i) {
      const float s = (static_cast<float>(i) + 0.5f) / 8.0f;
      art.PatchLine(front, {s - 0.03f, 0.72f}, {s, 0.76f}, 1.2f, kSoftInk);
      art.PatchLine(front, {s, 0.76f}, {s + 0.03f, 0.72f}, 1.2f, kSoftInk);
    }
    art.PatchCurve(
        front, [](float k) { return glm::vec2(0.3f + 0.02f * k, 0.36f + 0.34f * k); }, 3.0f,
        kShade);
    art.PatchLine(back, {0.0f, 0.16f}, {1.0f, 0.16f}, 1.5f, kSoftInk);
    art.PatchLine(mouth, {0.0f, 0.6f}, {1.0f, 0.6f}, 1.5f, kInk);
    art.FillRect(clapper, kShade);
  });
  AddPaintable(store, "obj_bell", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_bell", mesh);
}

// --- vase (turns while painted): an amphora with a meander and bands ---
void Vase(engine::AssetStore& store) {
  const Profile side = Spline({{0.2f, -0.6f},
                               {0.21f, -0.56f},
                               {0.16f, -0.5f},
                               {0.24f, -0.42f},
                               {0.36f, -0.25f},
                               {0.39f, -0.08f},
                               {0.34f, 0.12f},
                               {0.2f, 0.3f},
                               {0.14f, 0.4f},
                               {0.15f, 0.5f},
                               {0.21f, 0.58f},
                               {0.18f, 0.61f}});
  const UvRect sideRect{0.0f, 0.06f, 1.0f, 1.0f}, topRect{0.0f, 0.03f, 1.0f, 0.06f},
      bottomRect{0.0f, 0.0f, 1.0f, 0.03f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(side, kRound0, kRound1), sideRect, 64, 40);
    b.Patch(Revolve(Disc(0.18f, 0.61f, true), kRound0, kRound1, 0.2f), topRect, 48, 3);
    b.Patch(Revolve(Disc(0.2f, -0.6f, false), kRound0, kRound1, -0.2f), bottomRect, 32, 1);
    return b.Build("vase");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_vase", kSize, [=](LineArt& art) {
    // Positions along t: the foot up to 0.18, the belly to 0.55, the shoulder, the neck near 0.8,
    // the lip.
    const float lo = 0.3f, hi = 0.46f;  // the meander's band on the belly
    art.PatchLine(sideRect, {0.0f, lo}, {1.0f, lo}, 1.5f, kInk);
    art.PatchLine(sideRect, {0.0f, hi}, {1.0f, hi}, 1.5f, kInk);
    const int keys = 8;
    for (int i = 0; i < keys; ++i) {
      const float s0 = static_cast<float>(i) / keys, w = 1.0f / keys;
      const float m0 = lo + 0.03f, m1 = hi - 0.03f;
      art.Polyline(
          {art.Px(sideRect, s0 + 0.15f * w, m0), art.Px(sideRect, s0 + 0.15f * w, m1),
           art.Px(sideRect, s0 + 0.75f * w, m1), art.Px(sideRect, s0 + 0.75f * w, m0 + 0.05f),
           art.Px(sideRect, s0 + 0.45f * w, m0 + 0.05f),
           art.Px(sideRect, s0 + 0.45f * w, m1 - 0.05f)},
          1.5f, kInk);
    }
    // Leaves round the shoulder, a wave round the neck, bands at the foot and lip.
    for (int i = 0; i < 12; ++i) {
      const float s = (static_cast<float>(i) + 0.5f) / 12.0f;
      art.PatchCurve(
          sideRect,
          [s](float k) { return glm::vec2(s - 0.025f * std::sin(k * kPi), 0.56f + 0.12f * k); },
          1.2f, kSoftInk, 12);
      art.PatchCurve(
          sideRect,
          [s](float k) { return glm::vec2(s + 0.025f * std::sin(k * kPi), 0.56f + 0.12f * k); },
          1.2f, kSoftInk, 12);
    }
    art.PatchLine(sideRect, {0.0f, 0.54f}, {1.0f, 0.54f}, 1.5f, kInk);
    art.PatchCurve(
        sideRect, [](float k) { return glm::vec2(k, 0.8f + 0.025f * std::sin(k * kTau * 10.0f)); },
        1.5f, kInk, 160);
    for (float t : {0.12f, 0.2f, 0.9f}) art.PatchLine(sideRect, {0.0f, t}, {1.0f, t}, 1.5f, kInk);
    art.Ring(art.Px(topRect, 0.5f, 0.5f), 1.0f, 1.0f, kSoftInk);
    art.PatchLine(topRect, {0.0f, 0.7f}, {1.0f, 0.7f}, 1.0f, kInk);
  });
  AddPaintable(store, "obj_vase", mesh, texture, kLevelObjectPosition);
}

// --- spinning top (turns while painted): a wide body on a point, with a handle ---
void SpinningTop(engine::AssetStore& store) {
  const Profile body = Spline({{0.0f, -0.56f},
                               {0.04f, -0.52f},
                               {0.1f, -0.44f},
                               {0.28f, -0.3f},
                               {0.46f, -0.16f},
                               {0.5f, -0.09f},
                               {0.48f, -0.02f},
                               {0.4f, 0.07f},
                               {0.24f, 0.14f},
                               {0.09f, 0.18f},
                               {0.07f, 0.24f},
                               {0.07f, 0.42f},
                               {0.08f, 0.47f},
                               {0.0f, 0.5f}});
  const UvRect all{0.0f, 0.0f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(body, kRound0, kRound1), all, 64, 48);
    return b.Build("spinning_top");
  });

  const engine::Texture* texture =
      AddLineArt(store, "lineart_spinning_top", kSize, [=](LineArt& art) {
        // Positions along t: the cone up to the rim near 0.38, the dome up to 0.69, the handle.
        art.PatchLine(all, {0.0f, 0.385f}, {1.0f, 0.385f}, 2.0f, kInk);
        art.PatchLine(all, {0.0f, 0.34f}, {1.0f, 0.34f}, 1.2f, kSoftInk);
        // A zigzag round the cone, swirls over the dome.
        art.PatchCurve(
            all,
            [](float k) {
              return glm::vec2(k, 0.22f + 0.04f * std::fabs(std::sin(k * kPi * 12.0f)));
            },
            1.5f, kInk, 192);
        for (int i = 0; i < 8; ++i) {
          const float s0 = static_cast<float>(i) / 8.0f;
          art.PatchCurve(
              all, [s0](float k) { return glm::vec2(s0 + 0.12f * k, 0.4f + 0.26f * k); }, 1.8f,
              kInk, 24);
          art.Disc(art.Px(all, s0 + 0.09f, 0.46f), 2.0f, kSoftInk);
        }
        art.PatchLine(all, {0.0f, 0.69f}, {1.0f, 0.69f}, 1.5f, kInk);
        for (float t : {0.78f, 0.86f, 0.94f})
          art.PatchLine(all, {0.0f, t}, {1.0f, t}, 1.2f, kSoftInk);
      });
  AddPaintable(store, "obj_spinning_top", mesh, texture, kLevelObjectPosition);
}

// --- paper lantern (turns while painted): a ribbed body between two caps, a handle, a tassel ---
void Lantern(engine::AssetStore& store) {
  const float half = 0.36f, ribs = 12.0f;
  auto radiusAt = [=](float y) {
    return 0.17f + 0.27f * std::sqrt(std::max(0.0f, 1.0f - (y / half) * (y / half)));
  };
  // The paper between a0 and a1, creased at each rib and bulging between.
  auto paper = [=](float a0, float a1) {
    return [=](float s, float t) {
      const float a = a0 + (a1 - a0) * s;
      const float y = -half + 2.0f * half * t;
      const float r =
          radiusAt(y) * (0.97f + 0.03f * std::fabs(std::sin(0.5f * ribs * (a - kRound0))));
      return PatchPoint{{r * std::cos(a), y, r * std::sin(a)}, {0.0f, y, 0.0f}};
    };
  };
  const float capR = 0.19f, capTop = 0.42f;
  // The front and back halves each take a band of the texture, so its texels are about square on
  // the paper (it is much wider round than it is tall).
  const UvRect front{0.0f, 0.56f, 1.0f, 1.0f}, back{0.0f, 0.12f, 1.0f, 0.56f},
      topCap{0.0f, 0.08f, 0.5f, 0.12f}, bottomCap{0.5f, 0.08f, 1.0f, 0.12f},
      topDisc{0.0f, 0.04f, 0.5f, 0.08f}, bottomDisc{0.5f, 0.04f, 1.0f, 0.08f},
      tassel{0.0f, 0.0f, 0.5f, 0.04f}, handle{0.5f, 0.0f, 1.0f, 0.04f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(paper(kFront0, kFront1), front, 36, 32);
    b.Patch(paper(kBack0, kBack1), back, 36, 32);
    b.Patch(Revolve([=](float t) { return glm::vec2(capR, half - 0.05f + 0.11f * t); }, kRound0,
                    kRound1),
            topCap, 32, 2);
    b.Patch(
        Revolve([=](float t) { return glm::vec2(capR, -capTop + 0.11f * t); }, kRound0, kRound1),
        bottomCap, 32, 2);
    b.Patch(Revolve(Disc(capR, capTop, true), kRound0, kRound1, 0.2f), topDisc, 32, 2);
    b.Patch(Revolve(Disc(capR, -capTop, false), kRound0, kRound1, -0.2f), bottomDisc, 32, 2);
    b.Patch(Tube([=](float t) { return glm::vec3(0.0f, -capTop + 0.02f - 0.26f * t, 0.0f); },
                 [](float t) { return 0.02f + 0.04f * t * t; }),
            tassel, 12, 4);
    b.Patch(Tube(
                [=](float t) {
                  const float a = kPi * (1.06f - 1.12f * t);
                  return glm::vec3(0.15f * std::cos(a), capTop - 0.01f + 0.2f * std::sin(a), 0.0f);
                },
                [](float) { return 0.018f; }),
            handle, 8, 12);
    return b.Build("lantern");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_lantern", kSize, [=](LineArt& art) {
    // On each half: the ribs, two round emblems between them, a band above and below.
    for (const UvRect& band : {front, back}) {
      for (int i = 0; i <= 6; ++i) {
        const float s = static_cast<float>(i) / 6.0f;
        art.PatchLine(band, {s, 0.0f}, {s, 1.0f}, 1.2f, kInk);
      }
      for (float s : {0.25f, 0.75f}) {
        const glm::vec2 c = art.Px(band, s, 0.5f);
        art.Disc(c, 7.0f, engine::Color::White());
        art.Ring(c, 7.0f, 1.5f, kInk);
        art.Ring(c, 3.5f, 1.0f, kSoftInk);
        art.Disc(c, 1.2f, kInk);
      }
      art.PatchLine(band, {0.0f, 0.18f}, {1.0f, 0.18f}, 1.2f, kSoftInk);
      art.PatchLine(band, {0.0f, 0.82f}, {1.0f, 0.82f}, 1.2f, kSoftInk);
    }
    for (const UvRect& r : {topCap, bottomCap})
      art.PatchLine(r, {0.0f, 0.5f}, {1.0f, 0.5f}, 1.5f, kInk);
    art.FillRect(tassel, kSoftInk);
    art.FillRect(handle, kSoftInk);
  });
  AddPaintable(store, "obj_lantern", mesh, texture, kLevelObjectPosition);
}

}  // namespace

void RegisterSingleObjects(engine::AssetStore& store) {
  Pear(store);
  Strawberry(store);
  Lemon(store);
  Heart(store);
  Star(store);
  Seashell(store);
  Mug(store);
  FishBowl(store);
  Bell(store);
  Vase(store);
  SpinningTop(store);
  Lantern(store);
}

}  // namespace TintoryContent::Objects
