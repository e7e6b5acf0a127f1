// Painting an object's paint textures: what a stroke of each kind changes, where, and that bad
// input changes nothing. Texels are counted on the CPU copy, as a headless run sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/painting/PaintSurface.h"
#include "platform/painting/PaintTestMeshes.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

// No colour channel is 1, so any visible blend of this with white differs from white and counts as
// painted.
const Color kPaint(0.2f, 0.4f, 0.6f, 1.0f);

bool IsWhite(Color c) {
  return c == Color::White();
}

// Compares exactly, so the faintest rim texel counts as painted; the erase and clear tests depend
// on that strictness.
int CountPainted(const RenderTexture& rt) {
  int n = 0;
  for (const Color& c : rt.cpu.GetPixels()) n += IsWhite(c) ? 0 : 1;
  return n;
}

// The texel under a texture coordinate.
Color TexelAt(const RenderTexture& rt, glm::vec2 uv) {
  // The clamp keeps a coordinate of exactly 1 inside: 1.0 * 64 is 64, one past the last column,
  // and becomes 63.
  const int x = std::min(static_cast<int>(uv.x * static_cast<float>(rt.width())), rt.width() - 1);
  const int y = std::min(static_cast<int>(uv.y * static_cast<float>(rt.height())), rt.height() - 1);
  return rt.cpu.GetPixel(x, y);
}

// The scale is the brush radius in world units. The default hardness leaves a soft edge; tests
// that need full paint out to the rim pass 1.
PaintBrushSettings Brush(float scale, float hardness = 0.5f) {
  PaintBrushSettings brush;
  brush.scale = scale;
  brush.color = kPaint;
  brush.hardness = hardness;
  return brush;
}

// Gives each test a fresh World and warning counts reset to zero, so tests can compare counts
// directly. Log settings are static and outlive a test, which is why TearDown turns the echo back
// on after the provoked warnings were kept quiet.
class PaintSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ResetCounts();
  }
  void TearDown() override { Log::SetEcho(true); }

  // The name is what the surface's lookups take. With no main texture the paint texture falls back
  // to the default size instead of copying the main one's.
  static std::shared_ptr<Material> Paintable(std::string name, const Texture* main = nullptr) {
    auto material = std::make_shared<Material>("Paintable", std::move(name));
    material->SetColor(Color::White());
    if (main) material->SetMainTexture(main);
    return material;
  }

  // An object drawing `mesh` with `materials`, hit-testable, with a paint surface. Its paint
  // textures keep floats, so the blending arithmetic shows exactly; the 8-bit form the game
  // uses has a test of its own.
  PaintSurface* Make(const char* name, std::shared_ptr<Mesh> mesh,
                     std::vector<std::shared_ptr<Material>> materials,
                     TextureFormat format = TextureFormat::RGBAFloat) {
    // The filter and the collider get the same mesh, so the texture coordinate of a ray hit
    // belongs to the surface that is drawn and painted.
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
    go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    auto* surface = go->AddComponent<PaintSurface>();
    surface->SetTextureFormat(format);
    return surface;
  }
  // A unit quad at the origin facing -z with a 64 x 64 main texture: one world unit per unit of
  // texture space, so a brush of scale 0.25 spans 16 texels either way.
  PaintSurface* MakeQuad(const char* name = "Quad") {
    return Make(name, paint_test::Quad(), {Paintable("quad", &main64)});
  }

  World world;
  // Its size decides the quad's paint texture size, and the texel numbers in the tests below are
  // worked out for 64.
  Texture main64{"main64", 64, 64, Color::White()};
};

TEST_F(PaintSurfaceTest, EachMaterialGetsAWhitePaintTextureShownOnTheRenderersOwnMaterial) {
  const Texture wide{"wide", 64, 32, Color::Black()};
  auto body = Paintable("body", &wide);
  auto trim = Paintable("trim");
  PaintSurface* surface = Make("Pot", paint_test::Cylinder(0.5f, 1.0f, 16), {body, trim});

  // The paint texture copies the main texture's size, even when it is not square; a material
  // without one gets 128 x 128.
  struct Case {
    const char* material;
    const Texture* main;
    int width, height;
  } cases[] = {{"body", &wide, 64, 32}, {"trim", nullptr, 128, 128}};
  const auto& slots = surface->GetComponent<MeshRenderer>()->sharedMaterials();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.material);
    EXPECT_EQ(surface->GetMainTexture(c.material), c.main);
    RenderTexture* rt = surface->GetPaintTexture(c.material);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), c.width);
    EXPECT_EQ(rt->height(), c.height);
    EXPECT_EQ(CountPainted(*rt), 0);
    // On the renderer's own copy, never on the shared asset.
    ASSERT_NE(slots[i], nullptr);
    EXPECT_EQ(slots[i]->GetTexture(PaintSurface::kPaintTextureProperty), &rt->cpu);
  }
  // The slot must hold another material than the one passed in: paint set on the shared asset
  // would show on other objects using it.
  EXPECT_NE(slots[0], body);
  EXPECT_FALSE(body->HasTexture(PaintSurface::kPaintTextureProperty));
  EXPECT_EQ(surface->materialNames(), (std::vector<std::string>{"body", "trim"}));
  EXPECT_EQ(Log::WarningCount(), 0);

  // An unknown name gives null from both lookups and a warning that names the object and the
  // material asked for.
  EXPECT_EQ(surface->GetPaintTexture("lid"), nullptr);
  EXPECT_EQ(surface->GetMainTexture("lid"), nullptr);
  EXPECT_NE(Log::LastLine().find("'Pot': no material named 'lid'"), std::string::npos)
      << Log::LastLine();
}

TEST_F(PaintSurfaceTest, EveryKindOfStampPaintsTheSameSpotAlsoOnAMovedAndScaledObject) {
  // Spot at uv (0.25, 0.75) = texel (16, 48), radius 16 texels.
  const glm::vec2 uv(0.25f, 0.75f);
  // The quad spans -0.5 to 0.5 while uv spans 0 to 1, so uv (0.25, 0.75) lies at (-0.25, 0.25) on
  // the quad.
  const glm::vec3 local(uv.x - 0.5f, uv.y - 0.5f, 0.0f);
  enum Kind { Hit, WorldPoint, Nearest, UV };
  struct Case {
    const char* name;
    Kind kind;
    bool transformed;
  } cases[] = {{"hit", Hit, false},
               {"world point", WorldPoint, false},
               {"nearest", Nearest, false},
               {"uv", UV, false},
               {"hit, moved", Hit, true},
               {"world point, moved", WorldPoint, true},
               {"nearest, moved", Nearest, true},
               {"uv, moved", UV, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintSurface* surface = MakeQuad(c.name);
    Transform* t = surface->transform();
    float scale = 0.25f;
    if (c.transformed) {
      t->SetPosition({3, -1, 7});
      t->SetEulerAngles({0, 90, 0});
      t->SetLocalScale({2, 2, 2});
      // 0.5 / 2 * 64 = 16 texels again. The uv stroke is held to this too, so its scale is also a
      // world length and not a share of the texture.
      scale = 0.5f;  // twice the world size, so twice the radius covers the same texels
    }
    const glm::vec3 point = t->TransformPoint(local);
    // The front of the quad faces -z locally; with the yaw of 90 that is -x in the world. The ray
    // starts 5 units out on this side and comes back.
    const glm::vec3 facing = t->TransformDirection({0, 0, -1});
    const PaintBrushSettings brush = Brush(scale, 1.0f);
    RenderTexture* rt = surface->GetPaintTexture("quad");
    // Taken after the texture is fetched, so the difference below counts the stroke alone.
    const uint64_t revision = rt->cpu.revision;
    bool painted = false;
    switch (c.kind) {
      case Hit: {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray(point + facing * 5.0f, -facing), hit));
        painted = surface->Paint(brush, hit);
        break;
      }
      case WorldPoint:
        painted = surface->PaintAtWorldPoint(brush, point);
        break;
      case Nearest:
        // Slightly off the surface, so the stroke has to find the closest point on the quad first.
        painted = surface->PaintNearestTriangleSurface(brush, point + facing * 0.01f);
        break;
      case UV:
        painted = surface->PaintUVDirect(brush, uv);
        break;
    }
    EXPECT_TRUE(painted);
    EXPECT_EQ(rt->cpu.revision, revision + 1);  // one upload per stroke
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Distance from the texel's centre, hence the added 0.5, to the spot's centre at (16, 48).
        const float d =
            std::hypot(static_cast<float>(x) + 0.5f - 16.0f, static_cast<float>(y) + 0.5f - 48.0f);
        const Color texel = rt->cpu.GetPixel(x, y);
        // Texels between 15.5 and 16.5 out are left unchecked, since rounding may put those on
        // either side of the edge.
        if (d < 15.5f && !(texel == kPaint)) ++wrongInside;
        if (d > 16.5f && !IsWhite(texel)) ++wrongOutside;
      }
    }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    // The next case builds its quad in the same place, and its ray could strike this one if it
    // were still there. The frame lets the destruction take effect.
    Destroy(surface->gameObject());
    world.Frame(0.0f);
  }
  EXPECT_EQ(Log::WarningCount(), 0);
}

TEST_F(PaintSurfaceTest, EraseSetsEveryTouchedTexelBackToPureWhite) {
  PaintSurface* surface = MakeQuad();
  RenderTexture* rt = surface->GetPaintTexture("quad");
  // A soft brush is the hard case for erasing: its own strength also fades at the rim, so merely
  // blending towards white would leave tinted texels there.
  const PaintBrushSettings soft = Brush(0.2f);
  // This is uv (0.4, 0.6) on the quad, the spot the uv case below gives directly, so the four ways
  // of erasing cover the same texels.
  const glm::vec3 point(-0.1f, 0.1f, 0.0f);
  RaycastHit hit;
  // Taken once and used by the later case, which works because the quad does not move.
  ASSERT_TRUE(Physics::Raycast(Ray({-0.1f, 0.1f, -3.0f}, {0, 0, 1}), hit));

  struct Case {
    const char* name;
    std::function<bool()> erase;
  } cases[] = {
      {"hit", [&] { return surface->Erase(soft, hit); }},
      {"world point", [&] { return surface->EraseAtWorldPoint(soft, point); }},
      {"nearest", [&] { return surface->EraseNearestTriangleSurface(soft, point); }},
      {"uv",
       [&] {
         return surface->EraseUVDirect(soft, {0.4f, 0.6f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Soft paint leaves faint rims; erasing must not leave near-white texels behind.
    ASSERT_TRUE(surface->PaintAtWorldPoint(soft, point));
    // A second stroke deepens the soft rim, giving the eraser more to remove than one pass of its
    // own strength would.
    ASSERT_TRUE(surface->PaintAtWorldPoint(soft, point));
    ASSERT_GT(CountPainted(*rt), 0);
    EXPECT_TRUE(c.erase());
    EXPECT_EQ(CountPainted(*rt), 0);
  }
}

TEST_F(PaintSurfaceTest, BlendModeAndOpacityDecideWhatAStampWrites) {
  // Half opacity lands midway between white and the paint: red is 0.5 * 1 + 0.5 * 0.2 = 0.6.
  const Color half = Color::White() * 0.5f + kPaint * 0.5f;
  struct Case {
    const char* name;
    ColorBlendMode mode;
    float opacity;
    Color centre;
    bool rimIsPaint;  // else strictly between white and the paint
  } cases[] = {
      {"normal", ColorBlendMode::Normal, 1.0f, kPaint, false},
      {"normal, half opacity", ColorBlendMode::Normal, 0.5f, half, false},
      {"replace", ColorBlendMode::Replace, 0.5f, kPaint, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintSurface* surface = MakeQuad(c.name);
    // The radius is 0.25 * 64 = 16 texels around (32, 32), which places the centre, rim and
    // outside texels read below.
    PaintBrushSettings brush = Brush(0.25f, 0.5f);
    brush.colorBlendMode = c.mode;
    brush.opacity = c.opacity;
    ASSERT_TRUE(surface->PaintUVDirect(brush, {0.5f, 0.5f}));
    const RenderTexture& rt = *surface->GetPaintTexture("quad");
    const Color centre = rt.cpu.GetPixel(32, 32);
    EXPECT_NEAR(centre.r, c.centre.r, 1e-6f);
    EXPECT_NEAR(centre.g, c.centre.g, 1e-6f);
    EXPECT_NEAR(centre.b, c.centre.b, 1e-6f);
    const Color rim = rt.cpu.GetPixel(32 + 14, 32);  // 0.9 of the radius out
    if (c.rimIsPaint) {
      // Replace writes the whole colour wherever the stamp reaches, whatever the opacity of 0.5
      // and the soft edge would have made of it.
      EXPECT_EQ(rim, kPaint);
    } else {
      // Red climbs from the paint's value towards 1 as the stamp fades, so a higher red at the rim
      // means less paint there.
      EXPECT_GT(rim.r, centre.r);
      EXPECT_LT(rim.r, 1.0f);
    }
    // The centre of this texel is 17.5 texels out, past the radius of 16.
    EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(32 + 17, 32)));
  }
}

TEST_F(PaintSurfaceTest, BrushTextureShapesTheStampByAlphaOrElseByBrightness) {
  // Both brushes paint only their right half: one by transparency, one black-and-white.
  Texture transparent{"halfAlpha", 8, 8, Color(1, 1, 1, 0)};
  // The other way round: alpha does not differ between the halves, so the brightness has to
  // decide.
  Texture opaque{"halfWhite", 8, 8, Color::Black()};
  for (int y = 0; y < 8; ++y) {
    for (int x = 4; x < 8; ++x) {
      transparent.SetPixel(x, y, Color::White());
      opaque.SetPixel(x, y, Color::White());
    }
  }
  for (const Texture* shape : {&transparent, &opaque}) {
    SCOPED_TRACE(shape->name);
    PaintSurface* surface = MakeQuad(shape->name.c_str());
    PaintBrushSettings brush = Brush(0.25f);
    brush.brushTexture = shape;
    ASSERT_TRUE(surface->PaintUVDirect(brush, {0.5f, 0.5f}));
    const RenderTexture& rt = *surface->GetPaintTexture("quad");
    EXPECT_EQ(rt.cpu.GetPixel(32 + 8, 32), kPaint);  // brush x runs along texture u
    // About 12 of the 16 texels out on the diagonal and still full paint: the brush texture sets
    // the strength here, not the soft round edge.
    EXPECT_EQ(rt.cpu.GetPixel(32 + 8, 32 + 8), kPaint);
    EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(32 - 8, 32)));
    EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(32 - 8, 32 - 8)));
  }
}

TEST_F(PaintSurfaceTest, RayHitOnASpherePaintsOnlyTexelsWithinTheRadiusOfTheHit) {
  PaintSurface* surface = Make("Ball", paint_test::Sphere(0.5f, 32, 16), {Paintable("ball")});
  // Moved off the origin so that a mix-up of object and world positions would show in the
  // distances below.
  surface->transform()->SetPosition({1, 2, 3});
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::Raycast(Ray({-2, 2.6f, 0}, glm::vec3(1, 2, 3) - glm::vec3(-2, 2.6f, 0)), hit));
  ASSERT_EQ(hit.collider, surface->GetComponent<MeshCollider>());

  const float radius = 0.12f;
  ASSERT_TRUE(surface->Paint(Brush(radius), hit));
  const RenderTexture& rt = *surface->GetPaintTexture("ball");
  EXPECT_EQ(rt.width(), PaintSurface::kDefaultTextureSize);
  EXPECT_EQ(TexelAt(rt, hit.textureCoord), kPaint);
  // Every painted texel sits on the object within the radius of the hit; the far side is clean.
  auto map = surface->GetTexelMap("ball");
  ASSERT_NE(map, nullptr);
  int painted = 0;
  for (int y = 0; y < rt.height(); ++y) {
    for (int x = 0; x < rt.width(); ++x) {
      if (IsWhite(rt.cpu.GetPixel(x, y))) continue;
      ++painted;
      glm::vec3 p;
      // A painted texel has to lie on some triangle of the mesh; the map gives its position in
      // object space, which is then taken to the world to measure against the hit.
      ASSERT_TRUE(map->PositionOf(x, y, p));
      EXPECT_LT(glm::length(surface->transform()->TransformPoint(p) - hit.point), radius);
    }
  }
  // Without this floor the loop above would also pass if hardly anything had been painted.
  EXPECT_GT(painted, 50);
  // Half a turn round in u, wrapped back into 0 to 1 (0.8 becomes 0.3), at the middle height: the
  // side facing away from the hit.
  EXPECT_TRUE(IsWhite(TexelAt(rt, {std::fmod(hit.textureCoord.x + 0.5f, 1.0f), 0.5f})));
}

TEST_F(PaintSurfaceTest, StrokeOnTheUSeamOfATubePaintsBothSidesOfTheTexture) {
  // The seam column (u = 0 and u = 1) faces +x.
  PaintSurface* surface =
      Make("Tube", paint_test::Cylinder(0.5f, 1.0f, 32), {Paintable("tube", &main64)});
  RaycastHit hit;
  // The small z keeps the ray just off the seam, so it does not run exactly into the edge where
  // the two ends of the texture meet.
  ASSERT_TRUE(Physics::Raycast(Ray({5, 0.5f, 0.001f}, {-1, 0, 0}), hit));
  // Confirms that the hit is at the seam; elsewhere the column checks below would prove nothing.
  ASSERT_TRUE(hit.textureCoord.x < 0.01f || hit.textureCoord.x > 0.99f) << hit.textureCoord.x;

  ASSERT_TRUE(surface->Paint(Brush(0.15f), hit));
  const RenderTexture& rt = *surface->GetPaintTexture("tube");
  // The tube is about 3.14 around, or 0.049 a texel, so a radius of 0.15 reaches three columns on
  // either side. A stroke measured in texture space would miss those at the far end.
  for (int x : {0, 1, 2, 61, 62, 63}) {
    SCOPED_TRACE(x);
    EXPECT_FALSE(IsWhite(rt.cpu.GetPixel(x, 32)));
  }
  EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(32, 32)));  // the opposite side
  EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(0, 0)));    // the bottom rim, 0.5 below
}

TEST_F(PaintSurfaceTest, NearestSurfacePaintsWhereAPointOffTheObjectProjects) {
  PaintSurface* surface = MakeQuad();
  const RenderTexture& rt = *surface->GetPaintTexture("quad");
  const glm::vec3 inFront(0.0f, 0.0f, -0.3f);  // over the middle, farther than the radius
  // The point is 0.3 from the quad and the brush reaches 0.1, so nothing is touched and the call
  // returns false.
  EXPECT_FALSE(surface->PaintAtWorldPoint(Brush(0.1f), inFront));
  EXPECT_EQ(CountPainted(rt), 0);
  // The same point is first moved to the closest place on the surface, and the full radius is then
  // measured from there.
  EXPECT_TRUE(surface->PaintNearestTriangleSurface(Brush(0.1f), inFront));
  EXPECT_EQ(rt.cpu.GetPixel(32, 32), kPaint);
  // The radius is 0.1 * 64 = 6.4 texels, so a texel 8 up from the middle stays clean.
  EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(32, 32 + 8)));
}

// The game's paint textures keep 8 bits a channel: a stroke leaves the nearest 8-bit colour, a
// soft edge never reads as white by rounding, and what is left unpainted is exactly white.
TEST_F(PaintSurfaceTest, EightBitPaintTexturesKeepTheNearestColourAndExactWhite) {
  PaintSurface* surface =
      Make("Quad", paint_test::Quad(), {Paintable("quad", &main64)}, TextureFormat::RGBA32);
  const RenderTexture& rt = *surface->GetPaintTexture("quad");
  ASSERT_EQ(rt.cpu.format, TextureFormat::RGBA32);
  ASSERT_EQ(rt.cpu.texelCount(), 64u * 64u);
  // The texels are held in the 8-bit store, and the float one stays empty.
  EXPECT_TRUE(rt.cpu.floatTexels.empty());
  PaintBrushSettings brush = Brush(0.25f);
  brush.color = Color(0.3f, 0.7f, 0.1f, 1.0f);  // between 8-bit steps
  ASSERT_TRUE(surface->PaintUVDirect(brush, {0.5f, 0.5f}));
  EXPECT_EQ(rt.cpu.GetPixel(32, 32), Color32::From(brush.color).ToColor());
  // 0.3 * 255 = 76.5, 0.7 * 255 = 178.5 and 0.1 * 255 = 25.5; these half steps round up to 77, 179
  // and 26.
  EXPECT_EQ(rt.cpu.texels[rt.cpu.Index(32, 32)], Color32(77, 179, 26, 255));
  for (int x = 32; x < 64; ++x) {  // out along the soft edge: painted until it is white again
    const Color c = rt.cpu.GetPixel(x, 32);
    if (IsWhite(c)) {
      // White before column 47 would mean that a faint part of the edge had been rounded away
      // inside the radius of 16.
      EXPECT_GT(x, 32 + 14);
      break;
    }
    // Green is the paint's brightest channel, so it is the nearest to white and the first that
    // rounding would lift to 1.
    EXPECT_LT(c.g, 1.0f);
  }
  EXPECT_TRUE(IsWhite(rt.cpu.GetPixel(0, 0)));
  Texture copy;
  ASSERT_TRUE(surface->ReadBack(copy));
  EXPECT_EQ(copy.texels, rt.cpu.texels);  // every alpha here is 1 already
}

TEST_F(PaintSurfaceTest, FillClearAndReadBack) {
  auto other = Paintable("other");
  PaintSurface* surface = Make("Quad", paint_test::Quad(), {Paintable("quad", &main64), other});
  // The low alpha tells the two ways of reading apart: the paint texture keeps 0.3 while the
  // read-back copy gets 1.
  const Color seeThrough(1.0f, 0.0f, 0.0f, 0.3f);
  surface->FillWithColor(seeThrough);
  for (const char* name : {"quad", "other"}) {
    const RenderTexture& rt = *surface->GetPaintTexture(name);
    EXPECT_EQ(CountPainted(rt), rt.width() * rt.height());
    EXPECT_EQ(rt.cpu.GetPixel(5, 7), seeThrough);
  }
  Texture copy;
  ASSERT_TRUE(surface->ReadBack(copy));  // the first material's
  EXPECT_EQ(copy.width, 64);
  ASSERT_EQ(copy.texelCount(), 64u * 64u);
  EXPECT_EQ(copy.Texel(100), Color(1, 0, 0, 1));  // RGB only: alpha reads 1

  // Puts a stroke on top of the fill, so clearing has to remove both.
  ASSERT_TRUE(surface->PaintUVDirect(Brush(0.1f), {0.5f, 0.5f}));
  surface->ClearTexture();
  // This material has no main texture, so the copy changes from 64 to 128 wide. That also gives
  // the failed read below a size to leave alone.
  ASSERT_TRUE(surface->ReadBack("other", copy));
  EXPECT_EQ(copy.width, 128);
  for (const Color& c : copy.GetPixels()) ASSERT_TRUE(IsWhite(c));
  EXPECT_EQ(CountPainted(*surface->GetPaintTexture("quad")), 0);
  EXPECT_FALSE(surface->ReadBack("lid", copy));
  EXPECT_EQ(copy.width, 128);  // untouched
}

TEST_F(PaintSurfaceTest, BadInputIsRefusedWithAMessageAndChangesNothing) {
  PaintSurface* surface = MakeQuad("Teapot");
  const RenderTexture& rt = *surface->GetPaintTexture("quad");
  const float nan = std::nanf("");
  RaycastHit miss;  // as a ray cast that found nothing leaves it
  RaycastHit nanHit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -3}, {0, 0, 1}), nanHit));
  // Starts from a real hit, so the collider is present and the position is the one thing wrong
  // with it.
  nanHit.point.x = nan;
  struct Case {
    const char* name;
    std::function<bool()> stroke;
    const char* message;
  } cases[] = {
      {"missed hit", [&] { return surface->Paint(Brush(0.1f), miss); }, "without a collider"},
      {"nan hit", [&] { return surface->Paint(Brush(0.1f), nanHit); }, "not a finite position"},
      {"nan point",
       [&] {
         return surface->PaintAtWorldPoint(Brush(0.1f), {0, nan, 0});
       },
       "not a finite position"},
      {"nan uv",
       [&] {
         return surface->PaintUVDirect(Brush(0.1f), {nan, 0.5f});
       },
       "not finite"},
      {"zero scale",
       [&] {
         return surface->PaintUVDirect(Brush(0.0f), {0.5f, 0.5f});
       },
       "brush scale 0 is not a positive radius"},
      {"negative scale",
       [&] {
         return surface->PaintAtWorldPoint(Brush(-1.0f), {0, 0, 0});
       },
       "brush scale -1"},
      {"nan scale",
       [&] {
         return surface->PaintNearestTriangleSurface(Brush(nan), {0, 0, 0});
       },
       "is not a positive radius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int warnings = Log::WarningCount();
    EXPECT_FALSE(c.stroke());
    EXPECT_EQ(CountPainted(rt), 0);
    // A refused stroke adds exactly one warning, and the checks below want both the object's name
    // and the reason in it.
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
    EXPECT_NE(Log::LastLine().find("'Teapot'"), std::string::npos) << Log::LastLine();
    EXPECT_NE(Log::LastLine().find(c.message), std::string::npos) << Log::LastLine();
  }
  // The same fault every frame is logged once, not sixty times a second.
  const int warnings = Log::WarningCount();
  // The table already logged a zero scale, but other messages came after it, so the first call
  // here is logged again and just its direct repeat is dropped.
  surface->PaintUVDirect(Brush(0.0f), {0.5f, 0.5f});
  surface->PaintUVDirect(Brush(0.0f), {0.5f, 0.5f});
  EXPECT_EQ(Log::WarningCount(), warnings + 1);
}

TEST_F(PaintSurfaceTest, SwitchedOffSurfaceTakesNoStrokesButStillFills) {
  PaintSurface* surface = MakeQuad();
  // Switching the surface off stops strokes without a warning, since it is a normal state and not
  // bad input. Fetching the texture and filling it still work.
  surface->SetEnabled(false);
  const RenderTexture& rt = *surface->GetPaintTexture("quad");
  EXPECT_FALSE(surface->PaintUVDirect(Brush(0.2f), {0.5f, 0.5f}));
  EXPECT_FALSE(surface->PaintAtWorldPoint(Brush(0.2f), {0, 0, 0}));
  EXPECT_EQ(CountPainted(rt), 0);
  surface->FillWithColor(kPaint);
  EXPECT_EQ(rt.cpu.GetPixel(0, 0), kPaint);
  EXPECT_EQ(Log::WarningCount(), 0);
}

TEST_F(PaintSurfaceTest, StrokeThatMissesTheObjectLeavesTheRevisionAlone) {
  PaintSurface* surface = MakeQuad();
  const RenderTexture& rt = *surface->GetPaintTexture("quad");
  // A stroke that changes no texel must not raise the revision, or an unchanged texture would be
  // uploaded again. Missing is reported by the return value.
  const uint64_t revision = rt.cpu.revision;
  EXPECT_FALSE(surface->PaintAtWorldPoint(Brush(0.2f), {5, 5, 5}));
  EXPECT_FALSE(surface->PaintUVDirect(Brush(0.2f), {3.0f, 3.0f}));  // beyond the texture
  EXPECT_EQ(rt.cpu.revision, revision);
}

TEST_F(PaintSurfaceTest, SurfacesOfTheSameMeshShareOneTexelMap) {
  auto mesh = paint_test::Sphere(0.5f, 16, 8);
  PaintSurface* a = Make("A", mesh, {Paintable("ball")});
  PaintSurface* b = Make("B", mesh, {Paintable("ball")});
  ASSERT_NE(a->GetTexelMap("ball"), nullptr);
  // Compares the pointers: the map depends on the mesh, so two objects drawing the same mesh hold
  // one map between them, while the paint textures stay separate.
  EXPECT_EQ(a->GetTexelMap("ball"), b->GetTexelMap("ball"));
  // Painting one leaves the other alone.
  ASSERT_TRUE(a->PaintAtWorldPoint(Brush(0.2f), {0, 0, -0.5f}));
  EXPECT_EQ(CountPainted(*b->GetPaintTexture("ball")), 0);
}

TEST_F(PaintSurfaceTest, DestroyedSurfaceTakesItsTextureOffTheMaterial) {
  PaintSurface* surface = MakeQuad();
  auto* renderer = surface->GetComponent<MeshRenderer>();
  // This test has not asked for a paint texture, yet the material must already show one; otherwise
  // the null check at the end would pass for nothing.
  ASSERT_NE(renderer->material()->GetTexture(PaintSurface::kPaintTextureProperty), nullptr);
  // Destroys the component and not its object, so the renderer and its material live on. The
  // material points straight at the surface's texels, and an entry left behind would outlast them.
  Destroy(surface);
  // Destroy takes effect as frames run, so the material is looked at after them.
  world.Frame(0.0f);
  world.Frame(0.0f);
  EXPECT_EQ(renderer->material()->GetTexture(PaintSurface::kPaintTextureProperty), nullptr);
}

TEST_F(PaintSurfaceTest, MissingPartsAreNamedInsteadOfPainted) {
  PaintSurface* bare = GameObject::Create("Bare")->AddComponent<PaintSurface>();
  EXPECT_EQ(bare->GetPaintTexture("quad"), nullptr);
  EXPECT_NE(Log::LastLine().find("'Bare': no MeshRenderer"), std::string::npos) << Log::LastLine();
  EXPECT_FALSE(bare->PaintAtWorldPoint(Brush(0.1f), {0, 0, 0}));

  auto flat = std::make_shared<Mesh>("NoUv");
  flat->SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  flat->SetTriangles({{0, 1, 2}});
  PaintSurface* noUv = Make("Plain", flat, {Paintable("plain")});
  // The point lies on the triangle, so the refusal comes from the missing texture coordinates and
  // not from a stroke that missed.
  EXPECT_FALSE(noUv->PaintAtWorldPoint(Brush(0.5f), {0.2f, 0.2f, 0}));
  EXPECT_NE(Log::LastLine().find("mesh 'NoUv' has no texture coordinates"), std::string::npos)
      << Log::LastLine();
}

}  // namespace
