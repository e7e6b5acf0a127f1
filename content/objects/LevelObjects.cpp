// The objects the levels paint. Each texture gives most of its area to what the player sees of
// the still object (the camera-facing side), so the painted share can get close to the whole.
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <vector>

#include "content/objects/ObjectKit.h"

namespace TintoryContent::Objects {

namespace {

constexpr int kSize = 128;
constexpr float kPi = glm::pi<float>();
// Angles across the camera-facing half and the back half of a turned shape.
constexpr float kFront0 = kPi, kFront1 = 2.0f * kPi;
constexpr float kBack0 = 0.0f, kBack1 = kPi;
// The mask keeps texels that face the camera clearly, away from the silhouette.
constexpr float kMaskFacing = 0.35f;

void AddMask(engine::AssetStore& store, const std::string& name, const ObjectMeshPtr& mesh) {
  store.Add(FacingMask(name, mesh, kSize, kPaintEye, kMaskFacing));
}

// --- apple: a turned body with a dimple, a stem and a leaf ---
void Apple(engine::AssetStore& store) {
  const float R = 0.5f;
  auto profile = [R](float t) {
    const float th = kPi * t;
    const float dimple = 0.12f * std::exp(-std::pow((1.0f - t) * 6.0f, 2.0f));
    return glm::vec2(R * std::sin(th) * (1.0f + 0.06f * std::sin(th * 2.0f)),
                     -R * 0.92f * std::cos(th) - dimple * R);
  };
  // The leaf's two sides get squares of their own, wide enough for its line art; the back of
  // the body, seen least, gives up the room.
  const UvRect front{0.0f, 0.0f, 0.72f, 1.0f}, back{0.72f, 0.0f, 0.94f, 0.6f};
  const UvRect stem{0.94f, 0.0f, 1.0f, 1.0f}, leafFront{0.72f, 0.6f, 0.94f, 0.8f},
      leafBack{0.72f, 0.8f, 0.94f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(RevolveAround(profile, kFront0, kFront1, {0.0f, -0.05f, 0.0f}), front, 32, 24);
    b.Patch(RevolveAround(profile, kBack0, kBack1, {0.0f, -0.05f, 0.0f}), back, 16, 24);
    const float top = profile(1.0f).y;
    b.Patch(Tube([top](float t) { return glm::vec3(0.03f * t, top - 0.02f + 0.2f * t, 0.0f); },
                 [](float) { return 0.025f; }),
            stem, 8, 4);
    const glm::vec3 l0(0.03f, top + 0.12f, -0.01f);
    b.Patch(Quad(l0, l0 + glm::vec3(0.14f, 0.17f, -0.03f), l0 + glm::vec3(0.38f, 0.08f, -0.03f),
                 l0 + glm::vec3(0.22f, -0.05f, -0.01f), {0, 0.3f, -1}),
            leafFront, 4, 4);
    b.Patch(Quad(l0 + glm::vec3(0.22f, -0.05f, 0.0f), l0 + glm::vec3(0.38f, 0.08f, -0.02f),
                 l0 + glm::vec3(0.14f, 0.17f, -0.02f), l0, {0, -0.3f, 1}),
            leafBack, 4, 4);
    return b.Build("apple");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_apple", kSize, [=](LineArt& art) {
    // A shine on the upper left, the dimple's curve and a few freckles.
    art.PatchCurve(
        front, [](float k) { return glm::vec2(0.22f + 0.1f * k, 0.55f + 0.25f * k); }, 3.0f,
        kSoftInk);
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.38f + 0.24f * k, 0.92f - 0.05f * std::sin(k * kPi)); },
        2.0f, kInk);
    const glm::vec2 freckles[] = {
        {0.3f, 0.35f}, {0.62f, 0.5f}, {0.7f, 0.3f}, {0.45f, 0.6f}, {0.55f, 0.22f}};
    for (glm::vec2 f : freckles) art.Disc(art.Px(front, f.x, f.y), 1.2f, kSoftInk);
    art.FillRect(stem, kSoftInk);
    // The leaf is a kite from its base corner to its tip corner: an edge all round, the midrib
    // between those two corners and side veins running out from it towards the other two.
    auto leafArt = [&art](const UvRect& r, glm::vec2 base, glm::vec2 tip) {
      const glm::vec2 corners[] = {{0.02f, 0.02f}, {0.98f, 0.02f}, {0.98f, 0.98f}, {0.02f, 0.98f}};
      for (int i = 0; i < 4; ++i) art.PatchLine(r, corners[i], corners[(i + 1) % 4], 1.0f, kInk);
      art.PatchLine(r, base, tip, 1.0f, kInk);
      const glm::vec2 across(tip.y - base.y, base.x - tip.x);  // from the midrib to one side
      for (float k : {0.35f, 0.65f}) {
        const glm::vec2 m = base + (tip - base) * k;
        for (float side : {-1.0f, 1.0f})
          art.PatchLine(r, m, m + (tip - base) * 0.16f + across * (0.4f * (1.0f - k) * side), 0.8f,
                        kSoftInk);
      }
    };
    leafArt(leafFront, {0.0f, 0.0f}, {1.0f, 1.0f});
    leafArt(leafBack, {0.0f, 1.0f}, {1.0f, 0.0f});
  });
  AddPaintable(store, "obj_apple", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_apple", mesh);
}

// --- fish: a flat body facing the camera and a tail ---
// The body's front is laid out over most of the texture; "mask_front" keeps its middle.
void Fish(engine::AssetStore& store) {
  const float a = 0.55f, bh = 0.33f, c = 0.16f;
  auto body = [a, bh, c](float sign) {
    return [a, bh, c, sign](float s, float t) {
      const float X = 2.0f * s - 1.0f, Y = 2.0f * t - 1.0f;
      float x = X * std::sqrt(1.0f - Y * Y * 0.5f), y = Y * std::sqrt(1.0f - X * X * 0.5f);
      if (sign > 0.0f) x = -x;  // the back reads the right way round from behind
      const float z = sign * c * std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
      const glm::vec3 p(a * x, bh * y * (1.0f - 0.15f * x), z);
      return PatchPoint{p, {0.8f * p.x, 0.8f * p.y, -sign * 0.05f}};
    };
  };
  const UvRect front{0.0f, 0.0f, 0.82f, 1.0f}, tailFront{0.82f, 0.25f, 1.0f, 1.0f};
  const UvRect back{0.82f, 0.0f, 1.0f, 0.15f}, tailBack{0.82f, 0.15f, 1.0f, 0.25f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(body(-1.0f), front, 32, 24);
    b.Patch(body(1.0f), back, 16, 12);
    const glm::vec3 rb(0.46f, -0.06f, 0.0f), rt(0.46f, 0.06f, 0.0f), tt(0.82f, 0.3f, 0.0f),
        tb(0.82f, -0.3f, 0.0f);
    const glm::vec3 f(0.0f, 0.0f, -0.006f);
    b.Patch(Quad(rb + f, rt + f, tt + f, tb + f, {0, 0, -1}), tailFront, 8, 8);
    b.Patch(Quad(tb - f, tt - f, rt - f, rb - f, {0, 0, 1}), tailBack, 8, 4);
    return b.Build("fish");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_fish", kSize, [=](LineArt& art) {
    // Eye and gill on the left (the head), scales in rows, a fin line on top.
    art.Disc(art.Px(front, 0.2f, 0.58f), 5.0f, kInk);
    art.Disc(art.Px(front, 0.2f, 0.58f), 3.0f, engine::Color::White());
    art.Disc(art.Px(front, 0.21f, 0.59f), 1.6f, kInk);
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.34f + 0.05f * std::sin(k * kPi), 0.22f + 0.6f * k); },
        2.0f, kInk);
    art.PatchLine(front, {0.05f, 0.42f}, {0.12f, 0.45f}, 2.0f, kInk);  // the mouth
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 5; ++col) {
        const float s0 =
            0.45f + 0.1f * static_cast<float>(col) + 0.05f * static_cast<float>(row % 2);
        const float t0 = 0.3f + 0.12f * static_cast<float>(row);
        art.PatchCurve(
            front,
            [s0, t0](float k) { return glm::vec2(s0 + 0.04f * std::sin(k * kPi), t0 + 0.1f * k); },
            1.5f, kSoftInk, 12);
      }
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(0.35f + 0.35f * k, 0.9f + 0.05f * std::sin(k * kPi)); },
        2.0f, kSoftInk);
    for (int i = 0; i < 4; ++i) {
      const float t = 0.2f + 0.2f * static_cast<float>(i);
      art.PatchLine(tailFront, {0.05f, 0.5f}, {0.95f, t}, 1.5f, kSoftInk);
    }
  });
  AddPaintable(store, "obj_fish", mesh, texture, kLevelObjectPosition);

  // The middle of the body's face, which a player covers fully; worked out when first read, as
  // the other masks are.
  auto mask = std::make_unique<engine::Texture>("mask_front", kSize, kSize);
  const UvRect middle{front.At(0.28f, 0.0f).x, 0.3f, front.At(0.72f, 0.0f).x, 0.75f};
  auto recipe = std::make_shared<engine::DeferredTexels>();
  recipe->draw = [middle] {
    std::vector<engine::Color> texels(static_cast<size_t>(kSize) * kSize, engine::Color::Clear());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kSize,
                    v = (static_cast<float>(y) + 0.5f) / kSize;
        if (u > middle.u0 && u < middle.u1 && v > middle.v0 && v < middle.v1)
          texels[static_cast<size_t>(y) * kSize + x] = engine::Color::White();
      }
    return texels;
  };
  mask->deferred = std::move(recipe);
  store.Add(std::move(mask));
}

// --- balloon: a turned drop shape with a knot ---
void Balloon(engine::AssetStore& store) {
  auto profile = [](float t) {
    const float th = kPi * t;
    const float r = 0.45f * std::sin(th) * (0.75f + 0.25f * t);
    return glm::vec2(t > 0.999f ? 0.0f : r,
                     -0.5f * std::cos(th) * (t < 0.5f ? 1.1f : 1.0f) + 0.05f);
  };
  auto knot = [](float t) {
    return glm::vec2(0.05f * std::sin(kPi * t) + 0.01f, -0.55f + 0.12f * t);
  };
  const UvRect front{0.0f, 0.0f, 0.76f, 1.0f}, back{0.76f, 0.0f, 0.96f, 1.0f},
      knotRect{0.96f, 0.0f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(RevolveAround(profile, kFront0, kFront1, {0.0f, 0.0f, 0.0f}), front, 32, 24);
    b.Patch(RevolveAround(profile, kBack0, kBack1, {0.0f, 0.0f, 0.0f}), back, 16, 24);
    b.Patch(Revolve(knot, 0.0f, 2.0f * kPi), knotRect, 8, 4);
    return b.Build("balloon");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_balloon", kSize, [=](LineArt& art) {
    // Gores from the knot to the top, and a shine.
    for (int i = 1; i < 6; ++i) {
      const float s = static_cast<float>(i) / 6.0f;
      art.PatchLine(front, {s, 0.06f}, {s, 0.98f}, 1.5f, kSoftInk);
    }
    art.PatchCurve(
        front, [](float k) { return glm::vec2(0.28f + 0.1f * k, 0.55f + 0.2f * k); }, 4.0f, kShade);
    art.FillRect(knotRect, kSoftInk);
  });
  AddPaintable(store, "obj_balloon", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_balloon", mesh);
}

// --- cake: two tiers with icing drips, a cherry on top ---
void Cake(engine::AssetStore& store) {
  // Side and top of both tiers in one profile, from the bottom edge inwards over the tops.
  const std::vector<glm::vec2> pts = {
      {0.5f, -0.4f}, {0.5f, 0.0f}, {0.32f, 0.0f}, {0.32f, 0.32f}, {0.0f, 0.32f}};
  auto profile = [pts](float t) {
    const float f = t * static_cast<float>(pts.size() - 1);
    const size_t i = std::min(pts.size() - 2, static_cast<size_t>(f));
    return pts[i] + (pts[i + 1] - pts[i]) * (f - static_cast<float>(i));
  };
  auto cherry = [](float t) {
    const float th = kPi * t;
    return glm::vec2(0.07f * std::sin(th), 0.39f - 0.07f * std::cos(th));
  };
  const UvRect front{0.0f, 0.0f, 0.74f, 1.0f}, back{0.74f, 0.0f, 0.94f, 1.0f},
      cherryRect{0.94f, 0.0f, 1.0f, 1.0f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(profile, kFront0, kFront1, 0.3f), front, 32, 32);
    b.Patch(Revolve(profile, kBack0, kBack1, 0.3f), back, 16, 16);
    b.Patch(Revolve(cherry, 0.0f, 2.0f * kPi), cherryRect, 8, 6);
    return b.Build("cake");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_cake", kSize, [=](LineArt& art) {
    // Profile positions along t: lower side 0..0.25, lower top 0.25..0.5, upper side 0.5..0.75.
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(k, 0.2f - 0.03f * std::fabs(std::sin(k * kPi * 8.0f))); },
        2.0f, kInk, 96);
    art.PatchCurve(
        front,
        [](float k) { return glm::vec2(k, 0.7f - 0.04f * std::fabs(std::sin(k * kPi * 6.0f))); },
        2.0f, kInk, 96);
    art.PatchLine(front, {0.0f, 0.1f}, {1.0f, 0.1f}, 1.2f, kSoftInk);
    art.PatchLine(front, {0.0f, 0.6f}, {1.0f, 0.6f}, 1.2f, kSoftInk);
    for (int i = 0; i < 14; ++i) {
      const float s = 0.04f + 0.07f * static_cast<float>(i);
      art.Disc(art.Px(front, s, 0.33f + 0.1f * static_cast<float>(i % 3)), 1.5f, kSoftInk);
    }
    art.FillRect(cherryRect, kShade);
  });
  AddPaintable(store, "obj_cake", mesh, texture, kLevelObjectPosition);
  AddMask(store, "mask_cake", mesh);
}

// --- teapot (turns while painted): body, lid with knob, spout and handle ---
void Teapot(engine::AssetStore& store) {
  auto body = [](float t) {
    const float th = kPi * (0.12f + 0.76f * t);
    return glm::vec2(0.48f * std::sin(th), -0.38f * std::cos(th) - 0.05f);
  };
  auto lid = [](float t) {
    const float k = t < 0.7f ? t / 0.7f : (t - 0.7f) / 0.3f;
    if (t < 0.7f)
      return glm::vec2(0.23f * (1.0f - 0.6f * k * k), 0.24f + 0.1f * std::sin(k * kPi * 0.5f));
    return glm::vec2(0.06f * std::sin(kPi * (0.5f + 0.5f * k)) + 0.001f,
                     0.34f + 0.07f * std::sin(kPi * 0.5f * k));
  };
  const float bottomY = body(0.0f).y, bottomR = body(0.0f).x;
  auto bottom = [=](float t) { return glm::vec2(bottomR * (1.0f - t), bottomY); };
  const float full0 = 0.5f * kPi, full1 = 2.5f * kPi;  // front in the middle of the texture
  const UvRect side{0.0f, 0.2f, 1.0f, 0.8f}, lidRect{0.0f, 0.8f, 1.0f, 1.0f},
      bottomRect{0.0f, 0.0f, 1.0f, 0.02f}, spout{0.0f, 0.02f, 0.5f, 0.2f},
      handle{0.5f, 0.02f, 1.0f, 0.2f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(Revolve(body, full0, full1), side, 48, 20);
    b.Patch(Revolve(lid, full0, full1, 0.2f), lidRect, 48, 8);
    b.Patch(Revolve(bottom, full0, full1, -0.2f), bottomRect, 24, 1);
    b.Patch(Tube(
                [](float t) {
                  return glm::vec3(-0.4f - 0.3f * t, -0.12f + 0.35f * t * t + 0.05f * t, 0.0f);
                },
                [](float t) { return 0.09f - 0.045f * t; }),
            spout, 12, 8);
    b.Patch(Tube(
                [](float t) {
                  const float a = kPi * (-0.45f + 0.9f * t);
                  return glm::vec3(0.38f + 0.22f * std::cos(a), 0.0f + 0.2f * std::sin(a), 0.0f);
                },
                [](float) { return 0.04f; }),
            handle, 12, 10);
    return b.Build("teapot");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_teapot", kSize, [=](LineArt& art) {
    // A band of flowers round the belly, rims top and bottom.
    art.PatchLine(side, {0.0f, 0.35f}, {1.0f, 0.35f}, 1.5f, kInk);
    art.PatchLine(side, {0.0f, 0.65f}, {1.0f, 0.65f}, 1.5f, kInk);
    for (int i = 0; i < 8; ++i) {
      const glm::vec2 c = art.Px(side, (static_cast<float>(i) + 0.5f) / 8.0f, 0.5f);
      for (int p = 0; p < 5; ++p) {
        const float a = static_cast<float>(p) * 1.2566f;
        art.Ring(c + 4.0f * glm::vec2(std::cos(a), std::sin(a)), 2.5f, 1.0f, kSoftInk);
      }
      art.Disc(c, 1.5f, kInk);
    }
    art.PatchLine(side, {0.0f, 0.96f}, {1.0f, 0.96f}, 2.0f, kSoftInk);
    art.PatchLine(lidRect, {0.0f, 0.7f}, {1.0f, 0.7f}, 1.5f, kInk);
  });
  AddPaintable(store, "obj_teapot", mesh, texture, kLevelObjectPosition);
}

// --- umbrella (turns while painted): an open canopy on a shaft with a hooked handle ---
void Umbrella(engine::AssetStore& store) {
  const int ribs = 8;
  auto canopy = [ribs](float sign) {
    return [ribs, sign](float s, float t) {
      const float a = 0.5f * kPi + 2.0f * kPi * s;
      // Scalloped between the ribs at the rim; domed towards the tip.
      const float scallop = 0.05f * std::fabs(std::sin(a * static_cast<float>(ribs) * 0.5f));
      const float r = (0.62f - scallop * (1.0f - t)) * (1.0f - t) + 0.001f;
      const float y = 0.05f + 0.45f * std::sqrt(std::max(0.0f, 1.0f - (1.0f - t) * (1.0f - t))) +
                      (sign > 0.0f ? 0.0f : -0.01f);
      const glm::vec3 p(r * std::cos(a), y - (1.0f - t) * scallop * 0.5f, r * std::sin(a));
      return PatchPoint{p, glm::vec3(0.0f, sign > 0.0f ? -0.3f : 1.5f, 0.0f)};
    };
  };
  const UvRect top{0.0f, 0.06f, 1.0f, 1.0f}, under{0.0f, 0.0f, 0.5f, 0.06f},
      shaft{0.5f, 0.0f, 0.75f, 0.06f}, hook{0.75f, 0.0f, 1.0f, 0.06f};
  auto mesh = MakeObjectMesh([=] {
    MeshBuilder b;
    b.Patch(canopy(1.0f), top, 64, 16);
    b.Patch(canopy(-1.0f), under, 32, 4);
    b.Patch(Tube([](float t) { return glm::vec3(0.0f, -0.45f + 1.05f * t, 0.0f); },
                 [](float) { return 0.025f; }),
            shaft, 8, 4);
    b.Patch(Tube(
                [](float t) {
                  const float a = kPi * t * 1.1f;
                  return glm::vec3(0.08f - 0.08f * std::cos(a), -0.45f - 0.08f * std::sin(a), 0.0f);
                },
                [](float) { return 0.03f; }),
            hook, 8, 8);
    return b.Build("umbrella");
  });

  const engine::Texture* texture = AddLineArt(store, "lineart_umbrella", kSize, [=](LineArt& art) {
    // Ribs from the tip to the rim, a dotted band and a trim along the scallops.
    for (int i = 0; i < ribs; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(ribs);
      art.PatchLine(top, {s, 0.0f}, {s, 1.0f}, 2.0f, kInk);
    }
    art.PatchLine(top, {0.0f, 0.06f}, {1.0f, 0.06f}, 2.0f, kInk);
    for (int i = 0; i < ribs * 3; ++i) {
      const float s = (static_cast<float>(i) + 0.5f) / static_cast<float>(ribs * 3);
      art.Disc(art.Px(top, s, 0.3f + 0.08f * static_cast<float>(i % 2)), 2.0f, kSoftInk);
    }
    art.FillRect(shaft, kSoftInk);
    art.FillRect(hook, kSoftInk);
  });
  AddPaintable(store, "obj_umbrella", mesh, texture, kLevelObjectPosition);
}

}  // namespace

void RegisterLevelObjects(engine::AssetStore& store) {
  Apple(store);
  Fish(store);
  Balloon(store);
  Cake(store);
  Teapot(store);
  Umbrella(store);
}

}  // namespace TintoryContent::Objects
