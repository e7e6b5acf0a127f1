// The small objects of the bonus carousel. They spin on their stands while painted, so every
// side counts; only what faces down (bottoms, undersides) gets a thin strip of the texture.
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/objects/ObjectKit.h"

namespace TintoryContent::Objects {

namespace {

constexpr int kSize = 128;
constexpr float kPi = glm::pi<float>();
constexpr float kAround0 = 0.5f * kPi, kAround1 = 2.5f * kPi;  // the front in the middle

// Profile through straight segments, t 0..1 along them evenly.
std::function<glm::vec2(float)> Polyline(std::vector<glm::vec2> pts) {
  return [pts = std::move(pts)](float t) {
    const float f = t * static_cast<float>(pts.size() - 1);
    const size_t i = std::min(pts.size() - 2, static_cast<size_t>(f));
    return pts[i] + (pts[i + 1] - pts[i]) * (f - static_cast<float>(i));
  };
}

// A patch scaled about the origin (turned shapes stretched into ovals).
PatchFn Scaled(PatchFn f, glm::vec3 scale, glm::vec3 offset) {
  return [f = std::move(f), scale, offset](float s, float t) {
    const PatchPoint p = f(s, t);
    return PatchPoint{p.position * scale + offset, p.core * scale + offset};
  };
}

std::function<glm::vec2(float)> SphereProfile(float r) {
  return [r](float t) {
    const float th = kPi * t;
    return glm::vec2(r * std::sin(th), -r * std::cos(th));
  };
}

void Finish(engine::AssetStore& store, const std::string& name, const MeshBuilder& b,
            LineArt& art) {
  const engine::Texture* texture = store.Add(art.Take());
  AddPaintable(store, name, b.Build(name), texture, kBonusObjectOffset);
}

void Cup(engine::AssetStore& store) {
  const UvRect outer{0.0f, 0.25f, 1.0f, 1.0f}, inner{0.0f, 0.1f, 1.0f, 0.25f},
      bottom{0.0f, 0.0f, 1.0f, 0.03f}, handle{0.0f, 0.03f, 1.0f, 0.1f};
  MeshBuilder b;
  b.Patch(Revolve(Polyline({{0.16f, -0.26f}, {0.2f, -0.2f}, {0.25f, 0.15f}}), kAround0, kAround1),
          outer, 32, 8);
  // The inside faces the axis and up, away from a core outside the wall and below it.
  PatchFn inside =
      Revolve(Polyline({{0.25f, 0.15f}, {0.22f, 0.13f}, {0.18f, -0.18f}, {0.0f, -0.18f}}), kAround0,
              kAround1);
  b.Patch(
      [inside](float s, float t) {
        const glm::vec3 p = inside(s, t).position;
        return PatchPoint{p, {p.x * 3.0f, p.y - 0.5f, p.z * 3.0f}};
      },
      inner, 32, 6);
  b.Patch(Revolve(Polyline({{0.0f, -0.26f}, {0.16f, -0.26f}}), kAround0, kAround1, -0.2f), bottom,
          16, 1);
  b.Patch(Tube(
              [](float t) {
                const float a = kPi * (-0.5f + t);
                return glm::vec3(0.22f + 0.12f * std::cos(a), -0.03f + 0.12f * std::sin(a), 0.0f);
              },
              [](float) { return 0.025f; }),
          handle, 8, 8);
  LineArt art("lineart_cup", kSize);
  art.PatchLine(outer, {0.0f, 0.85f}, {1.0f, 0.85f}, 1.5f, kInk);
  for (int i = 0; i < 6; ++i) {  // hearts of dots round the cup
    const glm::vec2 c = art.Px(outer, (static_cast<float>(i) + 0.5f) / 6.0f, 0.45f);
    art.Ring(c, 5.0f, 1.5f, kSoftInk);
    art.Disc(c, 1.5f, kInk);
  }
  art.FillRect(handle, kShade);
  Finish(store, "bonus_cup", b, art);
}

void Ball(engine::AssetStore& store) {
  const UvRect all{0.0f, 0.0f, 1.0f, 1.0f};
  MeshBuilder b;
  b.Patch(Revolve(SphereProfile(0.27f), kAround0, kAround1, 0.0f, {0.0f, -0.0f, 0.0f}), all, 32,
          16);
  LineArt art("lineart_ball", kSize);
  // A beach ball: six gores and a cap.
  for (int i = 0; i < 6; ++i) {
    const float s = static_cast<float>(i) / 6.0f;
    art.PatchLine(all, {s, 0.0f}, {s, 1.0f}, 2.0f, kInk);
  }
  art.PatchLine(all, {0.0f, 0.9f}, {1.0f, 0.9f}, 2.0f, kInk);
  art.PatchLine(all, {0.0f, 0.1f}, {1.0f, 0.1f}, 2.0f, kInk);
  Finish(store, "bonus_ball", b, art);
}

void Duck(engine::AssetStore& store) {
  const UvRect body{0.0f, 0.0f, 1.0f, 0.55f}, head{0.0f, 0.55f, 1.0f, 0.92f},
      beak{0.0f, 0.92f, 1.0f, 1.0f};
  MeshBuilder b;
  b.Patch(Scaled(Revolve(SphereProfile(0.2f), kAround0, kAround1), {1.3f, 0.75f, 1.0f},
                 {0.03f, -0.13f, 0.0f}),
          body, 32, 12);
  b.Patch(Revolve(SphereProfile(0.12f), kAround0, kAround1, 0.0f, {-0.1f, 0.1f, 0.0f}), head, 24,
          12);
  b.Patch(Tube([](float t) { return glm::vec3(-0.2f - 0.1f * t, 0.08f, 0.0f); },
               [](float t) { return 0.045f * (1.0f - t) + 0.004f; }),
          beak, 8, 2);
  LineArt art("lineart_duck", kSize);
  // A wing on each side, eyes, a line round the waterline.
  for (float s0 : {0.25f, 0.75f})
    art.PatchCurve(
        body,
        [s0](float k) {
          return glm::vec2(s0 - 0.12f + 0.24f * k, 0.55f - 0.2f * std::sin(k * kPi));
        },
        2.0f, kInk);
  art.PatchLine(body, {0.0f, 0.3f}, {1.0f, 0.3f}, 1.5f, kSoftInk);
  for (float s0 : {0.4f, 0.6f}) art.Disc(art.Px(head, s0, 0.6f), 2.5f, kInk);
  Finish(store, "bonus_duck", b, art);
}

void Hat(engine::AssetStore& store) {
  const UvRect crown{0.0f, 0.3f, 1.0f, 0.8f}, crownTop{0.0f, 0.8f, 1.0f, 1.0f},
      brim{0.0f, 0.05f, 1.0f, 0.3f}, under{0.0f, 0.0f, 1.0f, 0.05f};
  MeshBuilder b;
  b.Patch(Revolve(Polyline({{0.17f, -0.2f}, {0.18f, 0.12f}}), kAround0, kAround1), crown, 32, 4);
  b.Patch(Revolve(Polyline({{0.18f, 0.12f}, {0.0f, 0.14f}}), kAround0, kAround1, 0.3f), crownTop,
          32, 2);
  b.Patch(Revolve(Polyline({{0.34f, -0.24f}, {0.17f, -0.2f}}), kAround0, kAround1, 0.3f), brim, 32,
          2);
  b.Patch(Revolve(Polyline({{0.17f, -0.215f}, {0.34f, -0.245f}}), kAround0, kAround1, -0.3f), under,
          32, 1);
  LineArt art("lineart_hat", kSize);
  art.FillRect({0.0f, crown.At(0, 0.05f).y, 1.0f, crown.At(0, 0.28f).y}, kShade);  // the band
  art.PatchLine(crown, {0.0f, 0.05f}, {1.0f, 0.05f}, 1.5f, kInk);
  art.PatchLine(crown, {0.0f, 0.28f}, {1.0f, 0.28f}, 1.5f, kInk);
  art.Ring(art.Px(crown, 0.5f, 0.16f), 4.0f, 1.5f, kInk);  // its bow
  art.PatchLine(brim, {0.0f, 0.3f}, {1.0f, 0.3f}, 1.0f, kSoftInk);
  Finish(store, "bonus_hat", b, art);
}

void Boot(engine::AssetStore& store) {
  const UvRect shaft{0.0f, 0.4f, 1.0f, 1.0f}, foot{0.0f, 0.0f, 1.0f, 0.4f};
  MeshBuilder b;
  b.Patch(Revolve(Polyline({{0.11f, -0.12f}, {0.12f, 0.22f}, {0.1f, 0.2f}, {0.0f, 0.2f}}), kAround0,
                  kAround1, -0.5f),
          shaft, 24, 6);
  b.Patch(Scaled(Revolve(SphereProfile(0.1f), kAround0, kAround1), {2.3f, 1.1f, 1.25f},
                 {-0.06f, -0.16f, 0.0f}),
          foot, 32, 12);
  LineArt art("lineart_boot", kSize);
  // Laces up the front, a sole line.
  for (int i = 0; i < 4; ++i) {
    const float t = 0.15f + 0.15f * static_cast<float>(i);
    art.PatchLine(shaft, {0.42f, t}, {0.58f, t + 0.07f}, 1.5f, kInk);
    art.PatchLine(shaft, {0.58f, t}, {0.42f, t + 0.07f}, 1.5f, kInk);
  }
  art.PatchLine(shaft, {0.0f, 0.9f}, {1.0f, 0.9f}, 1.5f, kSoftInk);
  art.PatchLine(foot, {0.0f, 0.35f}, {1.0f, 0.35f}, 2.0f, kInk);
  Finish(store, "bonus_boot", b, art);
}

void Kite(engine::AssetStore& store) {
  const UvRect front{0.0f, 0.5f, 1.0f, 1.0f}, back{0.0f, 0.0f, 1.0f, 0.5f};
  const glm::vec3 bottom(0.0f, -0.3f, 0.0f), left(-0.22f, 0.08f, 0.0f), top(0.0f, 0.32f, 0.0f),
      right(0.22f, 0.08f, 0.0f);
  const glm::vec3 bulge(0.0f, 0.0f, -0.03f), gap(0.0f, 0.0f, 0.004f);
  MeshBuilder b;
  b.Patch(Quad(bottom + bulge - gap, left - gap, top + bulge - gap, right - gap, {0, 0, -1}), front,
          8, 8);
  b.Patch(Quad(right + gap, top - bulge + gap, left + gap, bottom - bulge + gap, {0, 0, 1}), back,
          8, 8);
  LineArt art("lineart_kite", kSize);
  for (const UvRect& r : {front, back}) {
    art.PatchLine(r, {0.0f, 0.0f}, {1.0f, 1.0f}, 2.0f, kInk);  // the spars
    art.PatchLine(r, {0.0f, 1.0f}, {1.0f, 0.0f}, 2.0f, kInk);
    art.Frame(r, 2.0f, kSoftInk);
  }
  Finish(store, "bonus_kite", b, art);
}

}  // namespace

void RegisterBonusObjects(engine::AssetStore& store) {
  Cup(store);
  Ball(store);
  Duck(store);
  Hat(store);
  Boot(store);
  Kite(store);
}

}  // namespace TintoryContent::Objects
