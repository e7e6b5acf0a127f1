// The objects of the level families, each one whole mesh with all its parts. The texture gives
// each part its own islands and most of each part's share to what the player sees of the still
// object, so every stage's mask keeps a fair part of the texture; sides and backs that no one
// sees get thin islands of their own.
#include "content/objects/FamilyObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <mutex>
#include <vector>

#include "content/objects/ObjectKit.h"
#include "platform/Log.h"

namespace TintoryContent::Objects {

const std::vector<FamilyParts>& FamilyList() {
  static const std::vector<FamilyParts> families = {
      {"house", {"walls", "roof", "door"}},   {"boat", {"hull", "sail"}},
      {"mushroom", {"cap", "stem", "spots"}}, {"icecream", {"cone", "scoop", "cherry"}},
      {"rocket", {"body", "fins", "window"}}, {"lighthouse", {"tower", "stripes", "lamp"}},
  };
  return families;
}

namespace {

constexpr int kSize = 128;
constexpr float kPi = glm::pi<float>();
constexpr float kFront = 1.5f * kPi;  // the angle of a turned shape's camera-facing side
// The masks keep texels that face the camera clearly, away from the silhouette.
constexpr float kMaskFacing = 0.35f;

// One family's mesh, texture and the islands of each part.
class FamilyKit {
 public:
  explicit FamilyKit(const std::string& family) {
    for (const FamilyParts& f : FamilyList())
      if (f.family == family) parts_ = &f;
  }

  void Patch(int part, const PatchFn& f, UvRect uv, int cols, int rows) {
    patches_.push_back({f, uv, cols, rows});
    islands_.push_back({part, uv});
  }

  // A turned surface in two islands: the side facing the camera and, on fewer quads, the rest
  // round the back.
  void Turned(int part, const PatchFn& front, const PatchFn& rest, UvRect frontUv, UvRect restUv,
              int cols, int rows) {
    Patch(part, front, frontUv, cols, rows);
    Patch(part, rest, restUv, std::max(4, cols / 2), std::max(2, rows / 2));
  }

  // Registers the mesh's texture (its line art drawn by `art` when first read), one mask and one
  // template per part. The mesh is made from the patches when first asked for.
  void Register(engine::AssetStore& store, std::function<void(LineArt&)> art) {
    if (!parts_) {
      engine::Log::Error("FamilyObjects: a family that is not in the list");
      return;
    }
    ObjectMeshPtr mesh = MakeObjectMesh([patches = std::move(patches_), name = parts_->family] {
      MeshBuilder b;
      for (const PatchCall& p : patches) b.Patch(p.f, p.uv, p.cols, p.rows);
      return b.Build(name);
    });
    auto layout = std::make_shared<FamilyLayout>();
    layout->family = parts_->family;
    layout->width = layout->height = kSize;
    for (size_t p = 0; p < parts_->parts.size(); ++p)
      layout->stageTemplates.push_back(FamilyTemplateName(*parts_, p));
    layout->partOf = PartOfTexels();

    // What a player can reach of the whole object, worked out once for all its stages' masks
    // when the first of them is read.
    struct Reach {
      std::once_flag once;
      std::vector<engine::Color> texels;
    };
    auto reach = std::make_shared<Reach>();
    for (size_t p = 0; p < parts_->parts.size(); ++p) {
      auto mask = std::make_unique<engine::Texture>();
      mask->name = FamilyMaskName(*parts_, p);
      mask->width = mask->height = kSize;
      auto recipe = std::make_shared<engine::DeferredTexels>();
      recipe->draw = [reach, mesh, layout, p] {
        std::call_once(reach->once, [&] {
          reach->texels = FacingTexels(mesh->Get(), kSize, kPaintEye, kMaskFacing);
        });
        std::vector<engine::Color> texels(reach->texels.size(), engine::Color::Clear());
        for (size_t i = 0; i < texels.size(); ++i)
          if (layout->partOf[i] == static_cast<int>(p)) texels[i] = reach->texels[i];
        return texels;
      };
      mask->deferred = std::move(recipe);
      store.Add(std::move(mask));
    }

    const engine::Texture* texture =
        AddLineArt(store, "lineart_" + parts_->family, kSize, std::move(art));
    for (size_t p = 0; p < parts_->parts.size(); ++p) {
      const std::string name = FamilyTemplateName(*parts_, p);
      AddPaintable(store, name, mesh, texture, kLevelObjectPosition);
      auto* place = store.Find<engine::Template>(name)->build.target<PlacePaintable>();
      place->more = [layout, p](engine::GameObject& root) {
        auto* look = root.AddComponent<FamilyStageLook>();
        look->layout = layout;
        look->part = static_cast<int>(p);
      };
    }
  }

 private:
  // A texel belongs to the island whose rectangle holds its centre; the islands tile the
  // texture, so only rounding at an edge can leave one to its nearest island.
  std::vector<int8_t> PartOfTexels() const {
    std::vector<int8_t> out(static_cast<size_t>(kSize) * kSize, -1);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kSize;
        const float v = (static_cast<float>(y) + 0.5f) / kSize;
        float best = 2.5f / kSize;
        int part = -1;
        for (const auto& [p, r] : islands_) {
          const float du = std::max({r.u0 - u, u - r.u1, 0.0f});
          const float dv = std::max({r.v0 - v, v - r.v1, 0.0f});
          const bool inside = u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1;
          const float d = inside ? -1.0f : std::max(du, dv);
          if (d < best) best = d, part = p;
        }
        out[static_cast<size_t>(y) * kSize + x] = static_cast<int8_t>(part);
      }
    return out;
  }

  struct PatchCall {
    PatchFn f;
    UvRect uv;
    int cols, rows;
  };
  const FamilyParts* parts_ = nullptr;
  std::vector<PatchCall> patches_;
  std::vector<std::pair<int, UvRect>> islands_;
};

// A turned profile's two islands: within `half` radians of the camera-facing side, and the rest.
PatchFn FrontOf(std::function<glm::vec2(float)> profile, float half, glm::vec3 inside) {
  return RevolveAround(std::move(profile), kFront - half, kFront + half, inside);
}
PatchFn BackOf(std::function<glm::vec2(float)> profile, float half, glm::vec3 inside) {
  return RevolveAround(std::move(profile), kFront + half, kFront - half + 2.0f * kPi, inside);
}
PatchFn FrontOfLifted(std::function<glm::vec2(float)> profile, float half, float lift) {
  return Revolve(std::move(profile), kFront - half, kFront + half, lift);
}
PatchFn BackOfLifted(std::function<glm::vec2(float)> profile, float half, float lift) {
  return Revolve(std::move(profile), kFront + half, kFront - half + 2.0f * kPi, lift);
}

// A flat piece of a face: its place on the face (x, y) and its island. A face cut into pieces
// (a wall round a door) is drawn on as one, in the face's own coordinates.
struct FacePiece {
  float x0, y0, x1, y1;
  UvRect uv;
  glm::vec2 St(glm::vec2 p) const { return {(p.x - x0) / (x1 - x0), (p.y - y0) / (y1 - y0)}; }
};

// The part of segment a-b inside the piece, as line parameters; false when it misses.
bool Clip(const FacePiece& p, glm::vec2 a, glm::vec2 b, float& t0, float& t1) {
  const glm::vec2 d = b - a;
  t0 = 0.0f, t1 = 1.0f;
  const float num[4] = {a.x - p.x0, p.x1 - a.x, a.y - p.y0, p.y1 - a.y};
  const float den[4] = {-d.x, d.x, -d.y, d.y};
  for (int i = 0; i < 4; ++i) {
    if (den[i] == 0.0f) {
      if (num[i] < 0.0f) return false;
      continue;
    }
    const float r = num[i] / den[i];
    if (den[i] < 0.0f)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  return t0 <= t1;
}

void FaceLine(LineArt& art, const std::vector<FacePiece>& face, glm::vec2 a, glm::vec2 b,
              float width, engine::Color c) {
  for (const FacePiece& p : face) {
    float t0, t1;
    if (!Clip(p, a, b, t0, t1)) continue;
    art.PatchLine(p.uv, p.St(a + (b - a) * t0), p.St(a + (b - a) * t1), width, c);
  }
}

void FaceRect(LineArt& art, const std::vector<FacePiece>& face, glm::vec2 lo, glm::vec2 hi,
              engine::Color fill, float frame, engine::Color ink) {
  for (const FacePiece& p : face) {
    const glm::vec2 a = glm::max(lo, glm::vec2(p.x0, p.y0)),
                    b = glm::min(hi, glm::vec2(p.x1, p.y1));
    if (a.x >= b.x || a.y >= b.y) continue;
    const glm::vec2 s = p.St(a), e = p.St(b);
    art.FillRect(
        UvRect{p.uv.At(s.x, s.y).x, p.uv.At(s.x, s.y).y, p.uv.At(e.x, e.y).x, p.uv.At(e.x, e.y).y},
        fill);
  }
  if (frame <= 0.0f) return;
  FaceLine(art, face, lo, {lo.x, hi.y}, frame, ink);
  FaceLine(art, face, {lo.x, hi.y}, hi, frame, ink);
  FaceLine(art, face, hi, {hi.x, lo.y}, frame, ink);
  FaceLine(art, face, {hi.x, lo.y}, lo, frame, ink);
}

// Lines round a turned island at height t, and lines up it at s.
void Around(LineArt& art, const UvRect& r, float t, float width, engine::Color c) {
  art.PatchLine(r, {0.0f, t}, {1.0f, t}, width, c);
}
void Along(LineArt& art, const UvRect& r, float s, float width, engine::Color c) {
  art.PatchLine(r, {s, 0.0f}, {s, 1.0f}, width, c);
}

// A bump on a sphere (centre c, radius R) round direction `dir`: `spread` radians wide and
// `height` high in the middle; its rim sinks a little under the sphere so no gap shows.
PatchFn SphereBump(glm::vec3 c, float R, glm::vec3 dir, float spread, float height) {
  dir = glm::normalize(dir);
  const glm::vec3 helper = std::fabs(dir.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 t1 = glm::normalize(glm::cross(helper, dir)), t2 = glm::cross(dir, t1);
  return [=](float s, float t) {
    // The middle is a tiny ring rather than a point, so its texels keep a place on the bump.
    const float a = 2.0f * kPi * s, rho = spread * (1.0f - t) + 0.004f;
    const glm::vec3 d = dir * std::cos(rho) + (std::cos(a) * t1 + std::sin(a) * t2) * std::sin(rho);
    const float k = 1.0f - t;
    return PatchPoint{c + d * (R + height * (1.0f - k * k) - 0.003f * k * k), c};
  };
}

// --- house: walls round a door, a roof on top, the door in front ---
void House(engine::AssetStore& store) {
  enum { kWalls, kRoof, kDoor };
  FamilyKit k("house");
  const float w = 0.55f, h0 = -0.45f, h1 = 0.24f, d = 0.4f;  // the walls
  const float dw = 0.2f, dy = 0.1f, fz = -d - 0.035f;        // the door: half width, top, face
  const float rw = 0.66f, y0 = 0.2f, y1 = 0.7f, rd = 0.47f;  // the roof
  const UvRect roofFront{0.0f, 0.64f, 1.0f, 1.0f};
  const UvRect wallLeft{0.0f, 0.34f, 0.4f, 0.64f}, lintel{0.4f, 0.34f, 0.6f, 0.64f},
      wallRight{0.6f, 0.34f, 1.0f, 0.64f};
  const UvRect doorFront{0.0f, 0.0f, 0.7f, 0.34f};
  const UvRect sideL{0.7f, 0.0f, 0.85f, 0.1f}, sideR{0.85f, 0.0f, 1.0f, 0.1f},
      wallBack{0.7f, 0.1f, 1.0f, 0.16f}, roofBack{0.7f, 0.16f, 1.0f, 0.24f},
      gableL{0.7f, 0.24f, 0.85f, 0.3f}, gableR{0.85f, 0.24f, 1.0f, 0.3f},
      doorL{0.7f, 0.3f, 0.8f, 0.34f}, doorR{0.8f, 0.3f, 0.9f, 0.34f},
      doorTop{0.9f, 0.3f, 1.0f, 0.34f};

  // The front wall in three pieces round the door, so no texel hides behind it.
  const std::vector<FacePiece> front = {
      {-w, h0, -dw, h1, wallLeft}, {-dw, dy, dw, h1, lintel}, {dw, h0, w, h1, wallRight}};
  for (const FacePiece& p : front)
    k.Patch(
        kWalls,
        Quad({p.x0, p.y0, -d}, {p.x0, p.y1, -d}, {p.x1, p.y1, -d}, {p.x1, p.y0, -d}, {0, 0, -1}),
        p.uv, 6, 6);
  k.Patch(kWalls, Quad({-w, h0, d}, {-w, h1, d}, {-w, h1, -d}, {-w, h0, -d}, {-1, 0, 0}), sideL, 4,
          4);
  k.Patch(kWalls, Quad({w, h0, -d}, {w, h1, -d}, {w, h1, d}, {w, h0, d}, {1, 0, 0}), sideR, 4, 4);
  k.Patch(kWalls, Quad({w, h0, d}, {w, h1, d}, {-w, h1, d}, {-w, h0, d}, {0, 0, 1}), wallBack, 4,
          4);

  k.Patch(kRoof, Quad({-rw, y0, -rd}, {-rw, y1, 0}, {rw, y1, 0}, {rw, y0, -rd}, {0, 1, -1}),
          roofFront, 8, 8);
  k.Patch(kRoof, Quad({rw, y0, rd}, {rw, y1, 0}, {-rw, y1, 0}, {-rw, y0, rd}, {0, 1, 1}), roofBack,
          4, 4);
  // Gables: a triangle each, as a quad with a collapsed top, just under the slopes.
  const float gw = rw - 0.08f, apex = y1 - 0.02f;
  k.Patch(
      kRoof,
      Quad({-gw, y0, rd}, {-gw, apex, 0.001f}, {-gw, apex, -0.001f}, {-gw, y0, -rd}, {-1, 0, 0}),
      gableL, 4, 4);
  k.Patch(kRoof,
          Quad({gw, y0, -rd}, {gw, apex, -0.001f}, {gw, apex, 0.001f}, {gw, y0, rd}, {1, 0, 0}),
          gableR, 4, 4);

  k.Patch(kDoor, Quad({-dw, h0, fz}, {-dw, dy, fz}, {dw, dy, fz}, {dw, h0, fz}, {0, 0, -1}),
          doorFront, 6, 8);
  k.Patch(kDoor, Quad({-dw, h0, -d}, {-dw, dy, -d}, {-dw, dy, fz}, {-dw, h0, fz}, {-1, 0, 0}),
          doorL, 2, 4);
  k.Patch(kDoor, Quad({dw, h0, fz}, {dw, dy, fz}, {dw, dy, -d}, {dw, h0, -d}, {1, 0, 0}), doorR, 2,
          4);
  k.Patch(kDoor, Quad({-dw, dy, fz}, {-dw, dy, -d}, {dw, dy, -d}, {dw, dy, fz}, {0, 1, 0}), doorTop,
          2, 2);

  k.Register(store, [=](LineArt& art) {
    // Walls: courses of bricks, two windows with crosses, a base line and the outline.
    for (int row = 0; row < 9; ++row) {
      const float y = h0 + 0.077f * static_cast<float>(row + 1);
      FaceLine(art, front, {-w, y}, {w, y}, 1.0f, kShade);
      for (int j = 0; j < 7; ++j) {
        const float x = -w + (static_cast<float>(j) + (row % 2 ? 0.5f : 0.0f)) * 0.165f + 0.04f;
        FaceLine(art, front, {x, y - 0.077f}, {x, y}, 1.0f, kShade);
      }
    }
    for (float x0 : {-0.47f, 0.29f}) {
      FaceRect(art, front, {x0, -0.16f}, {x0 + 0.18f, 0.1f}, engine::Color::White(), 2.5f, kInk);
      FaceLine(art, front, {x0 + 0.09f, -0.16f}, {x0 + 0.09f, 0.1f}, 1.5f, kInk);
      FaceLine(art, front, {x0, -0.03f}, {x0 + 0.18f, -0.03f}, 1.5f, kInk);
      FaceLine(art, front, {x0 - 0.02f, -0.17f}, {x0 + 0.2f, -0.17f}, 2.0f, kSoftInk);  // the sill
    }
    FaceLine(art, front, {-w, h0 + 0.03f}, {w, h0 + 0.03f}, 2.0f, kSoftInk);
    FaceLine(art, front, {-w, h0}, {-w, h1}, 2.0f, kInk);
    FaceLine(art, front, {w, h0}, {w, h1}, 2.0f, kInk);
    for (const UvRect& r : {sideL, sideR, wallBack}) art.Frame(r, 1.5f, kSoftInk);
    // Roof: rows of tiles, each row offset by half a tile.
    for (int row = 0; row < 6; ++row) {
      const float t0 = static_cast<float>(row) / 6.0f;
      art.PatchLine(roofFront, {0.0f, t0}, {1.0f, t0}, 1.5f, kInk);
      for (int j = 0; j < 10; ++j) {
        const float s = (static_cast<float>(j) + (row % 2 ? 0.5f : 0.0f)) / 10.0f;
        art.PatchCurve(
            roofFront,
            [s, t0](float q) { return glm::vec2(s + 0.1f * q, t0 + 0.06f * std::sin(q * kPi)); },
            1.0f, kSoftInk, 8);
      }
    }
    art.Frame(roofFront, 2.0f, kInk);
    for (const UvRect& r : {roofBack, gableL, gableR}) art.Frame(r, 1.5f, kSoftInk);
    // Door: four panels, a knob and the outline.
    for (float s0 : {0.12f, 0.55f})
      for (float t0 : {0.1f, 0.55f}) {
        const UvRect panel{doorFront.At(s0, 0).x, doorFront.At(0, t0).y,
                           doorFront.At(s0 + 0.33f, 0).x, doorFront.At(0, t0 + 0.35f).y};
        art.Frame(panel, 2.0f, kInk);
      }
    art.Disc(art.Px(doorFront, 0.88f, 0.48f), 4.0f, kInk);
    art.Disc(art.Px(doorFront, 0.88f, 0.48f), 2.0f, kShade);
    art.Frame(doorFront, 2.5f, kInk);
    for (const UvRect& r : {doorL, doorR, doorTop}) art.Frame(r, 1.5f, kSoftInk);
  });
}

// --- boat: a hull with portholes, and a sail on a mast standing on its deck ---
void Boat(engine::AssetStore& store) {
  enum { kHull, kSail };
  FamilyKit k("boat");
  const float half = 0.7f, beam = 0.3f, keel = -0.5f, deck = -0.06f;
  auto width = [half](float x) {  // half-beam share along the length: pointed bow and stern
    const float q = x / half;
    return std::sqrt(std::max(0.0f, 1.0f - std::pow(std::fabs(q), 2.5f)));
  };
  auto rail = [=](float x) { return deck + 0.08f * (x / half) * (x / half); };
  auto side = [=](float sign) {
    return [=](float s, float t) {
      const float x = sign < 0.0f ? -half + 2.0f * half * s : half - 2.0f * half * s;
      // The keel sweeps up to the bow (left) and the stern.
      const float q = x / half;
      const float bottom = keel + 0.3f * q * q * (q < 0.0f ? 1.2f : 0.9f);
      const float y = bottom + (rail(x) - bottom) * t;
      const float z = sign * beam * width(x) * std::sqrt(t);
      return PatchPoint{{x, y, z}, {x * 0.8f, y + 0.1f, 0.0f}};
    };
  };
  const float s0 = -0.02f, s1 = 0.74f, x0 = -0.38f, x1 = 0.42f;  // the sail
  auto sail = [=](float sign) {
    return [=](float s, float t) {
      // Wide at the boom, narrow at the top; bellied a little towards the camera.
      const float sx = sign < 0.0f ? s : 1.0f - s;
      const float top = 0.15f;
      const float x = x0 + (x1 - x0) * sx * (1.0f - (1.0f - top) * t);
      const float y = s0 + (s1 - s0) * t;
      const float belly = 0.12f * std::sin(sx * kPi) * std::sin((0.1f + 0.9f * t) * kPi * 0.9f);
      const glm::vec3 p(x, y, -belly + sign * 0.004f);
      return PatchPoint{p, p - glm::vec3(0, 0, sign)};
    };
  };
  const UvRect sailFront{0.0f, 0.6f, 1.0f, 1.0f}, hullFront{0.0f, 0.14f, 1.0f, 0.6f};
  const UvRect deckRect{0.0f, 0.0f, 0.5f, 0.14f}, hullBack{0.5f, 0.0f, 0.75f, 0.14f},
      sailBack{0.75f, 0.0f, 0.9f, 0.14f}, mast{0.9f, 0.0f, 1.0f, 0.14f};
  k.Patch(kHull, side(-1.0f), hullFront, 32, 12);
  k.Patch(kHull, side(1.0f), hullBack, 16, 4);
  k.Patch(
      kHull,
      [=](float s, float t) {
        const float x = -half + 2.0f * half * s;
        const glm::vec3 p(x, rail(x), beam * width(x) * (2.0f * t - 1.0f));
        return PatchPoint{p, p - glm::vec3(0, 1, 0)};
      },
      deckRect, 24, 4);
  k.Patch(kSail, sail(-1.0f), sailFront, 16, 16);
  k.Patch(kSail, sail(1.0f), sailBack, 8, 8);
  k.Patch(kSail,
          Tube(
              [=](float t) {
                return glm::vec3(x0 - 0.03f, deck - 0.02f + (s1 - deck + 0.1f) * t, 0.0f);
              },
              [](float) { return 0.03f; }),
          mast, 8, 4);

  k.Register(store, [=](LineArt& art) {
    // Hull: planks along the side, a band under the rail, portholes.
    for (int i = 1; i < 5; ++i)
      Around(art, hullFront, 0.2f * static_cast<float>(i), 1.5f, kSoftInk);
    art.FillRect({0.0f, hullFront.At(0, 0.86f).y, 1.0f, hullFront.At(0, 0.93f).y}, kShade);
    Around(art, hullFront, 0.86f, 2.0f, kInk);
    for (float s : {0.3f, 0.5f, 0.7f}) {
      art.Disc(art.Px(hullFront, s, 0.62f), 5.0f, engine::Color::White());
      art.Ring(art.Px(hullFront, s, 0.62f), 5.0f, 2.0f, kInk);
    }
    art.Frame(deckRect, 1.5f, kSoftInk);
    for (int i = 1; i < 8; ++i) {
      const float s = static_cast<float>(i) / 8.0f;
      art.PatchLine(deckRect, {s, 0.1f}, {s, 0.9f}, 1.0f, kSoftInk);
    }
    art.Frame(hullBack, 1.5f, kSoftInk);
    // Sail: seams across the cloth, a stripe and a reinforced edge.
    for (int i = 1; i < 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      art.PatchLine(sailFront, {0.0f, t}, {1.0f, t * 0.6f}, 1.2f, kSoftInk);
    }
    art.FillRect({0.0f, sailFront.At(0, 0.45f).y, 1.0f, sailFront.At(0, 0.52f).y}, kShade);
    Along(art, sailFront, 0.02f, 2.0f, kInk);
    Around(art, sailFront, 0.02f, 2.0f, kInk);
    Along(art, sailFront, 0.98f, 2.0f, kInk);
    art.Frame(sailBack, 1.5f, kSoftInk);
    art.FillRect(mast, kSoftInk);
  });
}

// --- mushroom: a domed cap with raised spots on a stout stem ---
void Mushroom(engine::AssetStore& store) {
  enum { kCap, kStem, kSpots };
  FamilyKit k("mushroom");
  const glm::vec3 centre(0.0f, -0.1f, 0.0f);
  const float R = 0.6f, rimAngle = 1.1f;
  auto cap = [=](float t) {
    const float th = rimAngle * (1.0f - t);
    return glm::vec2(R * std::sin(th), centre.y + R * std::cos(th));
  };
  const glm::vec2 rim = cap(0.0f);
  const float stemTop = 0.22f, stemSeen = 0.08f;  // above stemSeen the cap hides the stem
  auto stemRadius = [](float y) { return 0.17f + 0.03f * std::cos((y + 0.2f) * 3.0f); };
  auto stem = [=](float lo, float hi) {
    return [=](float t) {
      const float y = lo + (hi - lo) * t;
      return glm::vec2(stemRadius(y), y);
    };
  };
  auto under = [=](float t) {
    return glm::vec2(rim.x + (stemRadius(stemTop) - rim.x) * t, rim.y + (stemTop - rim.y) * t);
  };
  const UvRect capFront{0.0f, 0.57f, 1.0f, 1.0f}, stemFront{0.0f, 0.07f, 1.0f, 0.33f};
  auto spotRect = [](int i) {
    return UvRect{static_cast<float>(i) / 6.0f, 0.33f, static_cast<float>(i + 1) / 6.0f, 0.57f};
  };
  const UvRect capRest{0.0f, 0.0f, 0.4f, 0.07f}, underRect{0.4f, 0.0f, 0.55f, 0.07f},
      stemRest{0.55f, 0.0f, 0.85f, 0.07f}, stemHidden{0.85f, 0.0f, 1.0f, 0.07f};
  const float capHalf = 0.5f * kPi - 0.25f, stemHalf = 0.5f * kPi - 0.3f;
  k.Turned(kCap, FrontOf(cap, capHalf, centre), BackOf(cap, capHalf, centre), capFront, capRest, 32,
           16);
  k.Patch(kCap, Revolve(under, 0.0f, 2.0f * kPi, -0.3f), underRect, 16, 2);
  k.Turned(kStem, FrontOfLifted(stem(-0.5f, stemSeen), stemHalf, 0.0f),
           BackOfLifted(stem(-0.5f, stemSeen), stemHalf, 0.0f), stemFront, stemRest, 16, 8);
  k.Patch(kStem, Revolve(stem(stemSeen, stemTop), 0.0f, 2.0f * kPi), stemHidden, 12, 2);
  // Six spots over the camera-facing side of the cap: (angle from the top, angle round).
  const glm::vec2 spots[] = {{0.5f, kFront + 0.35f},  {0.52f, kFront - 0.55f},
                             {0.75f, kFront - 0.1f},  {0.9f, kFront + 0.45f},
                             {0.85f, kFront - 0.95f}, {0.72f, kFront + 1.0f}};
  for (int i = 0; i < 6; ++i) {
    const glm::vec2 sp = spots[i];
    const glm::vec3 dir(std::sin(sp.x) * std::cos(sp.y), std::cos(sp.x),
                        std::sin(sp.x) * std::sin(sp.y));
    k.Patch(kSpots, SphereBump(centre, R, dir, 0.14f, 0.01f), spotRect(i), 16, 8);
  }

  k.Register(store, [=](LineArt& art) {
    // Cap: a soft shine and the rim's edge; spots: an outline each; stem: fibres and a ring.
    art.PatchCurve(
        capFront, [](float q) { return glm::vec2(0.25f + 0.15f * q, 0.55f + 0.2f * q); }, 3.0f,
        kShade);
    Around(art, capFront, 0.03f, 2.0f, kInk);
    Around(art, capRest, 0.05f, 1.5f, kSoftInk);
    for (int i = 0; i < 6; ++i) {
      const UvRect r = spotRect(i);
      Around(art, r, 0.08f, 2.0f, kInk);
      art.PatchCurve(
          r, [](float q) { return glm::vec2(0.55f + 0.3f * q, 0.75f); }, 1.5f, kShade, 8);
    }
    for (int i = 1; i < 8; ++i) {
      const float s = static_cast<float>(i) / 8.0f;
      art.PatchCurve(
          stemFront,
          [s](float q) { return glm::vec2(s + 0.02f * std::sin(q * kPi), 0.1f + 0.8f * q); }, 1.0f,
          kSoftInk, 12);
    }
    Around(art, stemFront, 0.04f, 1.5f, kSoftInk);
    for (int i = 0; i < 12; ++i)
      Along(art, underRect, (static_cast<float>(i) + 0.5f) / 12.0f, 1.0f, kSoftInk);
  });
}

// --- ice cream: a waffle cone, a scoop with drips and a cherry on a stalk ---
void IceCream(engine::AssetStore& store) {
  enum { kCone, kScoop, kCherry };
  FamilyKit k("icecream");
  const float tipY = -0.55f, rimY = 0.08f, rimR = 0.3f;
  auto cone = [=](float t) {
    return glm::vec2(0.004f + (rimR - 0.004f) * t, tipY + (rimY - tipY) * t);
  };
  const glm::vec3 scoopC(0.0f, 0.3f, 0.0f);
  const float scoopR = 0.38f;
  // The scoop down to where it meets the cone's rim, and on inside the cone.
  const float scoopSeen = std::acos((rimY - scoopC.y) / scoopR), scoopEnd = 2.5f;
  auto sphere = [](glm::vec3 c, float r, float th0, float th1) {
    return [=](float t) {
      const float th = th0 + (th1 - th0) * t;
      return glm::vec2(r * std::sin(th) + 0.001f, c.y + r * std::cos(th));
    };
  };
  const glm::vec3 cherryC(0.03f, 0.76f, -0.04f);
  const float cherryR = 0.1f;
  auto around = [](std::function<glm::vec2(float)> profile, glm::vec3 c, float a0, float a1) {
    // A turned shape about a vertical axis through c.
    PatchFn f = RevolveAround(std::move(profile), a0, a1, glm::vec3(0.0f, c.y, 0.0f));
    return [f, c](float s, float t) {
      const PatchPoint p = f(s, t);
      return PatchPoint{p.position + glm::vec3(c.x, 0.0f, c.z), p.core + glm::vec3(c.x, 0.0f, c.z)};
    };
  };
  const UvRect scoopFront{0.0f, 0.62f, 1.0f, 1.0f}, cherryFront{0.0f, 0.33f, 0.8f, 0.62f},
      coneFront{0.0f, 0.05f, 1.0f, 0.33f};
  const UvRect stalk{0.8f, 0.33f, 1.0f, 0.45f}, cherryRest{0.8f, 0.45f, 1.0f, 0.55f},
      cherryTop{0.8f, 0.55f, 0.9f, 0.62f}, cherryBottom{0.9f, 0.55f, 1.0f, 0.62f};
  const UvRect coneRest{0.0f, 0.0f, 0.4f, 0.05f}, scoopRest{0.4f, 0.0f, 0.8f, 0.05f},
      scoopHidden{0.8f, 0.0f, 1.0f, 0.05f};
  const float coneHalf = 0.5f * kPi - 0.45f, scoopHalf = 0.5f * kPi - 0.3f,
              cherryHalf = 0.5f * kPi - 0.3f;

  k.Turned(kCone, FrontOfLifted(cone, coneHalf, 0.0f), BackOfLifted(cone, coneHalf, 0.0f),
           coneFront, coneRest, 24, 12);
  auto scoop = sphere(scoopC, scoopR, scoopSeen, 0.0f);  // bottom to top
  k.Turned(kScoop, FrontOf(scoop, scoopHalf, scoopC), BackOf(scoop, scoopHalf, scoopC), scoopFront,
           scoopRest, 32, 16);
  k.Patch(kScoop,
          RevolveAround(sphere(scoopC, scoopR, scoopSeen, scoopEnd), 0.0f, 2.0f * kPi, scoopC),
          scoopHidden, 16, 2);
  auto cherry = sphere(cherryC, cherryR, 2.2f, 0.2f);
  k.Turned(kCherry, around(cherry, cherryC, kFront - cherryHalf, kFront + cherryHalf),
           around(cherry, cherryC, kFront + cherryHalf, kFront - cherryHalf + 2.0f * kPi),
           cherryFront, cherryRest, 24, 12);
  k.Patch(kCherry, around(sphere(cherryC, cherryR, 0.0f, 0.2f), cherryC, 0.0f, 2.0f * kPi),
          cherryTop, 12, 2);
  k.Patch(kCherry, around(sphere(cherryC, cherryR, 2.2f, 2.75f), cherryC, 0.0f, 2.0f * kPi),
          cherryBottom, 12, 2);
  k.Patch(kCherry,
          Tube(
              [=](float t) {
                return cherryC + glm::vec3(0.1f * t * t, cherryR * 0.8f + 0.2f * t, 0.02f * t);
              },
              [](float) { return 0.014f; }),
          stalk, 8, 6);

  k.Register(store, [=](LineArt& art) {
    // Cone: a waffle grid and a rolled rim; scoop: drips over the rim; cherry: a shine.
    for (int i = -6; i <= 12; ++i) {
      const float s = static_cast<float>(i) / 6.0f;
      art.PatchLine(coneFront, {s, 0.0f}, {s + 0.8f, 1.0f}, 1.5f, kSoftInk);
      art.PatchLine(coneFront, {s, 0.0f}, {s - 0.8f, 1.0f}, 1.5f, kSoftInk);
    }
    art.FillRect({coneFront.u0, coneFront.At(0, 0.9f).y, coneFront.u1, coneFront.v1}, kShade);
    Around(art, coneFront, 0.9f, 2.0f, kInk);
    for (int i = -6; i <= 6; ++i) {
      const float s = static_cast<float>(i) / 3.0f;
      FaceLine(art, {{0.0f, 0.0f, 1.0f, 1.0f, coneRest}}, {s, 0.0f}, {s + 0.6f, 1.0f}, 1.0f,
               kSoftInk);
    }
    art.PatchCurve(
        scoopFront,
        [](float q) {
          const float drip = std::pow(std::fabs(std::sin(q * kPi * 5.0f)), 3.0f);
          return glm::vec2(q, 0.1f + 0.12f * drip);
        },
        2.0f, kInk, 120);
    art.PatchCurve(
        scoopFront, [](float q) { return glm::vec2(0.3f + 0.12f * q, 0.6f + 0.2f * q); }, 4.0f,
        kShade);
    for (int i = 0; i < 9; ++i) {
      const float s = 0.1f + 0.1f * static_cast<float>(i);
      art.Disc(art.Px(scoopFront, s, 0.35f + 0.12f * static_cast<float>(i % 3)), 1.2f, kSoftInk);
    }
    Around(art, scoopRest, 0.2f, 1.5f, kSoftInk);
    art.PatchCurve(
        cherryFront, [](float q) { return glm::vec2(0.3f + 0.12f * q, 0.5f + 0.22f * q); }, 4.0f,
        kShade);
    art.PatchCurve(
        cherryFront,
        [](float q) { return glm::vec2(0.42f + 0.16f * q, 0.9f - 0.04f * std::sin(q * kPi)); },
        2.0f, kInk);
    art.FillRect(stalk, kSoftInk);
    art.FillRect(cherryTop, kSoftInk);
  });
}

// --- rocket: a finned body with a nose cone and a round window ---
void Rocket(engine::AssetStore& store) {
  enum { kBody, kFins, kWindow };
  FamilyKit k("rocket");
  const float bodyR = 0.22f;
  auto body = [=](float t) {
    if (t < 0.12f) {  // the nozzle's flare
      const float q = t / 0.12f;
      return glm::vec2(0.13f + (bodyR - 0.13f) * std::sqrt(q), -0.52f + 0.16f * q);
    }
    if (t < 0.6f) return glm::vec2(bodyR, -0.36f + 0.56f * (t - 0.12f) / 0.48f);
    const float q = (t - 0.6f) / 0.4f;  // the nose
    return glm::vec2(bodyR * std::pow(std::max(0.0f, 1.0f - std::pow(q, 1.8f)), 0.6f) + 0.001f,
                     0.2f + 0.52f * q);
  };
  const float windowY = 0.02f, windowR = 0.1f, windowZ = -bodyR - 0.015f;
  const UvRect bodyFront{0.0f, 0.6f, 1.0f, 1.0f}, windowFront{0.0f, 0.32f, 0.8f, 0.6f},
      windowRim{0.8f, 0.32f, 1.0f, 0.6f}, finL{0.0f, 0.06f, 0.5f, 0.32f},
      finR{0.5f, 0.06f, 1.0f, 0.32f};
  const UvRect bodyRest{0.0f, 0.0f, 0.6f, 0.06f}, finBackL{0.6f, 0.0f, 0.8f, 0.06f},
      finBackR{0.8f, 0.0f, 1.0f, 0.06f};
  const float bodyHalf = 0.5f * kPi - 0.35f;
  k.Turned(kBody, FrontOfLifted(body, bodyHalf, 0.0f), BackOfLifted(body, bodyHalf, 0.0f),
           bodyFront, bodyRest, 32, 24);
  // Fins out to each side, swept back at the tips; a front face and a back face each.
  auto fin = [](float sign, float z) {
    const glm::vec3 rootLo(sign * 0.15f, -0.5f, z), rootHi(sign * 0.2f, -0.08f, z),
        tipHi(sign * 0.5f, -0.34f, z), tipLo(sign * 0.52f, -0.58f, z);
    return std::array<glm::vec3, 4>{rootLo, rootHi, tipHi, tipLo};
  };
  const float ft = 0.008f;
  {
    const auto l = fin(-1.0f, -ft), r = fin(1.0f, -ft);
    // Seen from the front the left fin runs from its tip (left) to its root.
    k.Patch(kFins, Quad(l[3], l[2], l[1], l[0], {0, 0, -1}), finL, 6, 6);
    k.Patch(kFins, Quad(r[0], r[1], r[2], r[3], {0, 0, -1}), finR, 6, 6);
    const auto lb = fin(-1.0f, ft), rb = fin(1.0f, ft);
    k.Patch(kFins, Quad(lb[0], lb[1], lb[2], lb[3], {0, 0, 1}), finBackL, 4, 4);
    k.Patch(kFins, Quad(rb[3], rb[2], rb[1], rb[0], {0, 0, 1}), finBackR, 4, 4);
  }
  // The window: a round pane standing a little proud of the body, and its rim back to the body.
  k.Patch(
      kWindow,
      [=](float s, float t) {
        const float a = 2.0f * kPi * s, r = windowR * (1.0f - t) + 0.0005f;
        const glm::vec3 p(-r * std::cos(a), windowY + r * std::sin(a), windowZ);
        return PatchPoint{p, p + glm::vec3(0, 0, 0.1f)};
      },
      windowFront, 24, 8);
  k.Patch(
      kWindow,
      [=](float s, float t) {
        const float a = 2.0f * kPi * s;
        const float x = -windowR * std::cos(a), y = windowY + windowR * std::sin(a);
        const float zb = -std::sqrt(std::max(0.0f, bodyR * bodyR - x * x)) + 0.006f;
        const glm::vec3 p(x, y, zb + (windowZ - zb) * t);
        return PatchPoint{p, glm::vec3(0.0f, windowY, p.z)};
      },
      windowRim, 24, 2);

  k.Register(store, [=](LineArt& art) {
    // Body: panel seams and rivets, a band under the nose; window: a frame and a shine; fins:
    // a stripe along each edge.
    for (float t : {0.12f, 0.36f, 0.6f}) Around(art, bodyFront, t, 2.0f, kInk);
    for (float t : {0.66f, 0.7f}) Around(art, bodyFront, t, 1.5f, kSoftInk);
    for (int i = 0; i < 10; ++i) {
      const float s = (static_cast<float>(i) + 0.5f) / 10.0f;
      art.Disc(art.Px(bodyFront, s, 0.15f), 1.2f, kSoftInk);
      art.Disc(art.Px(bodyFront, s, 0.57f), 1.2f, kSoftInk);
    }
    Along(art, bodyFront, 0.5f, 1.0f, kShade);
    Around(art, windowFront, 0.02f, 3.0f, kInk);
    Around(art, windowFront, 0.22f, 1.5f, kInk);
    art.PatchLine(windowFront, {0.3f, 0.45f}, {0.4f, 0.7f}, 3.0f, kShade);
    art.FillRect(windowRim, kShade);
    for (const UvRect& r : {finL, finR}) {
      art.Frame(r, 2.0f, kInk);
      Around(art, r, 0.5f, 1.5f, kSoftInk);
    }
    art.Frame(bodyRest, 1.5f, kSoftInk);
  });
}

// --- lighthouse: a banded tower with a lamp room and a dome on top ---
void Lighthouse(engine::AssetStore& store) {
  enum { kTower, kStripes, kLamp };
  FamilyKit k("lighthouse");
  const float y0 = -0.5f, yTop = 0.3f;
  auto towerR = [=](float y) { return 0.3f - 0.11f * (y - y0) / (yTop - y0); };
  auto band = [=](int i) {
    const float lo = y0 + (yTop - y0) * static_cast<float>(i) / 5.0f;
    const float hi = y0 + (yTop - y0) * static_cast<float>(i + 1) / 5.0f;
    return [=](float t) {
      const float y = lo + (hi - lo) * t;
      return glm::vec2(towerR(y), y);
    };
  };
  const float galleryR = 0.27f, roomR = 0.15f, roomTop = 0.5f, domeR = 0.17f;
  auto galleryTop = [=](float t) {
    return glm::vec2(galleryR + (towerR(yTop) - galleryR) * t, yTop);
  };
  auto galleryEdge = [=](float t) { return glm::vec2(galleryR, yTop - 0.05f + 0.05f * t); };
  auto room = [=](float t) { return glm::vec2(roomR, yTop + (roomTop - yTop) * t); };
  auto dome = [=](float t) {
    const float th = 0.5f * kPi * (1.0f - t);
    return glm::vec2(domeR * std::sin(th) + 0.001f, roomTop + domeR * std::cos(th));
  };
  auto finial = [=](float t) {
    return glm::vec2(0.03f * (1.0f - t) + 0.001f, roomTop + domeR - 0.01f + 0.1f * t);
  };
  const float half = 0.5f * kPi - 0.35f;
  const float bandH = 0.66f / 5.0f;
  for (int i = 0; i < 5; ++i) {
    const int part = i % 2 == 0 ? kTower : kStripes;
    const UvRect front{0.0f, 0.06f + bandH * static_cast<float>(i), 1.0f,
                       0.06f + bandH * static_cast<float>(i + 1)};
    const UvRect rest{0.1f * static_cast<float>(i), 0.0f, 0.1f * static_cast<float>(i + 1), 0.06f};
    k.Turned(part, FrontOfLifted(band(i), half, 0.0f), BackOfLifted(band(i), half, 0.0f), front,
             rest, 24, 4);
  }
  const UvRect roomFront{0.0f, 0.72f, 0.5f, 1.0f}, domeFront{0.5f, 0.72f, 0.85f, 1.0f},
      edgeFront{0.85f, 0.72f, 1.0f, 1.0f};
  const UvRect roomRest{0.5f, 0.0f, 0.6f, 0.06f}, domeRest{0.6f, 0.0f, 0.7f, 0.06f},
      edgeRest{0.7f, 0.0f, 0.8f, 0.06f}, topRect{0.8f, 0.0f, 0.9f, 0.06f},
      finialRect{0.9f, 0.0f, 1.0f, 0.06f};
  k.Turned(kLamp, FrontOfLifted(room, half, 0.0f), BackOfLifted(room, half, 0.0f), roomFront,
           roomRest, 16, 6);
  k.Turned(kLamp, FrontOfLifted(dome, half, 0.1f), BackOfLifted(dome, half, 0.1f), domeFront,
           domeRest, 16, 6);
  k.Turned(kLamp, FrontOfLifted(galleryEdge, half, 0.0f), BackOfLifted(galleryEdge, half, 0.0f),
           edgeFront, edgeRest, 16, 2);
  k.Patch(kLamp, Revolve(galleryTop, 0.0f, 2.0f * kPi, 0.2f), topRect, 24, 2);
  k.Patch(kLamp, Revolve(finial, 0.0f, 2.0f * kPi, 0.1f), finialRect, 8, 2);

  k.Register(store, [=](LineArt& art) {
    // Tower: courses of stone on every band, a door at the foot and two small windows; lamp: the
    // room's panes, the dome's ribs and the gallery's railing.
    for (int i = 0; i < 5; ++i) {
      const UvRect front{0.0f, 0.06f + bandH * static_cast<float>(i), 1.0f,
                         0.06f + bandH * static_cast<float>(i + 1)};
      for (float t : {0.33f, 0.66f}) Around(art, front, t, 1.0f, kShade);
      Around(art, front, 0.03f, 1.5f, kInk);
      Around(art, front, 0.97f, 1.5f, kInk);
    }
    const UvRect foot{0.0f, 0.06f, 1.0f, 0.06f + bandH};
    const UvRect door{foot.At(0.43f, 0).x, foot.v0, foot.At(0.57f, 0).x, foot.At(0, 0.85f).y};
    art.FillRect(door, engine::Color::White());
    art.Frame(door, 2.0f, kInk);
    for (int i : {2, 4}) {
      const UvRect b{0.0f, 0.06f + bandH * static_cast<float>(i), 1.0f,
                     0.06f + bandH * static_cast<float>(i + 1)};
      const UvRect win{b.At(0.46f, 0).x, b.At(0, 0.25f).y, b.At(0.54f, 0).x, b.At(0, 0.8f).y};
      art.FillRect(win, engine::Color::White());
      art.Frame(win, 2.0f, kInk);
    }
    for (int i = 0; i <= 6; ++i) Along(art, roomFront, static_cast<float>(i) / 6.0f, 2.0f, kInk);
    Around(art, roomFront, 0.5f, 1.0f, kSoftInk);
    for (int i = 1; i < 4; ++i) Along(art, domeFront, static_cast<float>(i) / 4.0f, 1.5f, kSoftInk);
    Around(art, domeFront, 0.05f, 2.0f, kInk);
    for (int i = 0; i <= 12; ++i) Along(art, edgeFront, static_cast<float>(i) / 12.0f, 1.0f, kInk);
    Around(art, edgeFront, 0.85f, 1.5f, kInk);
    art.FillRect(finialRect, kSoftInk);
  });
}

}  // namespace

void RegisterFamilyObjects(engine::AssetStore& store) {
  House(store);
  Boat(store);
  Mushroom(store);
  IceCream(store);
  Rocket(store);
  Lighthouse(store);
}

}  // namespace TintoryContent::Objects
