// The picture renderer: what a quad covers through either camera, which surface wins, which
// texel a texture coordinate names, and edges that blend without darkening.
#include "content/art/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/Primitives.h"

namespace {

using engine::Color;
using TintoryContent::Art::Downsample;
using TintoryContent::Art::Snapshot;
using TintoryContent::Art::SnapshotCamera;
using TintoryContent::Art::SnapshotMaterial;

constexpr int kSize = 64;

// Looking along +z from z = -5 at the origin.
SnapshotCamera Orthographic(float halfHeight) {
  SnapshotCamera c;
  c.eye = {0.0f, 0.0f, -5.0f};
  c.orthographic = true;
  c.orthographicSize = halfHeight;
  return c;
}

SnapshotMaterial Flat(Color colour) {
  SnapshotMaterial m;
  m.color = colour;
  m.lit = false;
  return m;
}

glm::mat4 At(float x, float y, float z) {
  return glm::translate(glm::mat4(1.0f), {x, y, z});
}

Color Pixel(const std::vector<Color>& picture, int x, int y) {
  return picture[static_cast<size_t>(y) * kSize + x];
}

void ExpectColour(Color actual, Color expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

const Color kRed(1.0f, 0.0f, 0.0f), kBlue(0.0f, 0.0f, 1.0f);

TEST(SnapshotTest, AQuadCoversExactlyTheMiddleQuarterThroughEitherCamera) {
  struct Case {
    const char* name;
    SnapshotCamera camera;
  };
  SnapshotCamera wide;  // a unit quad one unit away fills half the height at 90 degrees
  wide.eye = {0.0f, 0.0f, -1.0f};
  wide.fieldOfView = 90.0f;
  SnapshotCamera narrow;  // and two units away at 2 atan(1/2)
  narrow.eye = {0.0f, 0.0f, -2.0f};
  narrow.fieldOfView = 2.0f * glm::degrees(std::atan(0.5f));
  for (const Case& c : {Case{"orthographic", Orthographic(1.0f)}, Case{"perspective", wide},
                        Case{"farther perspective", narrow}}) {
    SCOPED_TRACE(c.name);
    Snapshot shot(kSize, kSize, 3);
    shot.SetCamera(c.camera);
    shot.Draw(*TintoryContent::Meshes::Quad("quad", {1.0f, 1.0f}), glm::mat4(1.0f), Flat(kRed));
    const std::vector<Color> picture = shot.Finish();
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
        const Color p = Pixel(picture, x, y);
        ASSERT_NEAR(p.a, inside ? 1.0f : 0.0f, 1e-4f) << x << "," << y;
        covered += inside;
        if (inside) ExpectColour(p, kRed);
      }
    EXPECT_EQ(covered, 32 * 32);
  }
}

// A pixel half covered is the colour at half opacity: averaging must not pull in the clear
// background's black.
TEST(SnapshotTest, AHalfCoveredPixelKeepsItsColourAtHalfOpacity) {
  Snapshot shot(kSize, kSize, 4);
  shot.SetCamera(Orthographic(1.0f));
  // From x = -1 + 1/64 (half a pixel into column 0) to the middle of the picture.
  const float left = -1.0f + 1.0f / kSize;
  shot.Draw(*TintoryContent::Meshes::Quad("quad", {-left, 2.0f}), At(left * 0.5f, 0.0f, 0.0f),
            Flat(kRed));
  const std::vector<Color> picture = shot.Finish();
  ExpectColour(Pixel(picture, 0, 20), Color(1.0f, 0.0f, 0.0f, 0.5f));
  ExpectColour(Pixel(picture, 1, 20), kRed);
  ExpectColour(Pixel(picture, 40, 20), Color::Clear());

  const std::vector<Color> half = Downsample({kRed, Color::Clear()}, 2, 1, 1, 1);
  ExpectColour(half[0], Color(1.0f, 0.0f, 0.0f, 0.5f));
}

TEST(SnapshotTest, TheNearerSurfaceWinsWhateverTheOrderOfDrawing) {
  const auto quad = TintoryContent::Meshes::Quad("quad", {1.0f, 1.0f});
  SnapshotMaterial glass = Flat(Color(0.0f, 0.0f, 1.0f, 0.5f));
  glass.transparent = true;
  struct Case {
    const char* name;
    bool nearFirst;
    SnapshotMaterial farMaterial;
    Color centre;
  };
  for (const Case& c : {
           Case{"red in front, drawn first", true, Flat(kBlue), kRed},
           Case{"red in front, drawn last", false, Flat(kBlue), kRed},
           // See-through in front blends over; behind, it is hidden even when drawn later.
           Case{"half-clear blue behind red", true, glass, kRed},
       }) {
    SCOPED_TRACE(c.name);
    Snapshot shot(kSize, kSize, 2);
    shot.SetCamera(Orthographic(1.0f));
    auto drawNear = [&] { shot.Draw(*quad, At(0.0f, 0.0f, 0.0f), Flat(kRed)); };
    auto drawFar = [&] { shot.Draw(*quad, At(0.0f, 0.0f, 1.0f), c.farMaterial); };
    if (c.nearFirst) {
      drawNear();
      drawFar();
    } else {
      drawFar();
      drawNear();
    }
    ExpectColour(Pixel(shot.Finish(), 32, 32), c.centre);
  }
  Snapshot shot(kSize, kSize, 2);
  shot.SetCamera(Orthographic(1.0f));
  shot.Draw(*quad, At(0.0f, 0.0f, -1.0f), glass);  // in front, and drawn first
  shot.Draw(*quad, At(0.0f, 0.0f, 0.0f), Flat(kRed));
  ExpectColour(Pixel(shot.Finish(), 32, 32), Color(0.5f, 0.0f, 0.5f, 1.0f));
}

TEST(SnapshotTest, TextureCoordinatesPickTheTexelsTheyName) {
  // Row 0 is the bottom: red, green under blue, white.
  engine::Texture texture("texture", 2, 2);
  texture.SetTexels(2, 2, std::vector<Color>{kRed, Color(0, 1, 0), kBlue, Color::White()});
  SnapshotMaterial textured = Flat(Color::White());
  textured.texture = &texture;
  Snapshot shot(kSize, kSize, 2);
  shot.SetCamera(Orthographic(0.5f));  // the unit quad fills the picture
  shot.Draw(*TintoryContent::Meshes::Quad("quad", {1.0f, 1.0f}), glm::mat4(1.0f), textured);
  const std::vector<Color> picture = shot.Finish();
  struct Case {
    int x, y;
    Color expected;
  };
  for (const Case& c : {Case{16, 16, kRed}, Case{48, 16, Color(0, 1, 0)}, Case{16, 48, kBlue},
                        Case{48, 48, Color::White()}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ExpectColour(Pixel(picture, c.x, c.y), c.expected, 0.05f);
  }
}

TEST(SnapshotTest, BackFacesAreLeftOutUnlessTheMaterialIsTwoSided) {
  SnapshotCamera behind = Orthographic(1.0f);
  behind.eye = {0.0f, 0.0f, 5.0f};  // the quad faces -z, away from this eye
  for (bool twoSided : {false, true}) {
    SCOPED_TRACE(twoSided);
    Snapshot shot(kSize, kSize, 1);
    shot.SetCamera(behind);
    SnapshotMaterial m = Flat(kRed);
    m.twoSided = twoSided;
    shot.Draw(*TintoryContent::Meshes::Quad("quad", {1.0f, 1.0f}), glm::mat4(1.0f), m);
    EXPECT_FLOAT_EQ(Pixel(shot.Finish(), 32, 32).a, twoSided ? 1.0f : 0.0f);
  }
}

TEST(SnapshotTest, FramingShowsEveryPointInsideTheRegionAndTouchesItsEdge) {
  const std::vector<glm::vec3> points = {
      {-1.0f, 0.0f, -0.5f}, {2.0f, 0.0f, 0.5f}, {0.5f, 1.5f, 0.0f}, {0.0f, 0.2f, 1.5f}};
  const float x0 = 0.1f, y0 = 0.05f, x1 = 0.9f, y1 = 0.7f;
  Snapshot shot(kSize, kSize, 1);
  shot.SetCamera(SnapshotCamera::Framing(points, {0.0f, -0.4f, 1.0f}, 30.0f, 1.0f, x0, y0, x1, y1));
  float lowX = 1.0f, highX = 0.0f, lowY = 1.0f, highY = 0.0f;
  for (const glm::vec3& p : points) {
    glm::vec2 at;
    ASSERT_TRUE(shot.Project(p, at));
    lowX = std::min(lowX, at.x);
    highX = std::max(highX, at.x);
    lowY = std::min(lowY, at.y);
    highY = std::max(highY, at.y);
  }
  constexpr float kSlack = 1e-3f;
  EXPECT_GE(lowX, x0 - kSlack);
  EXPECT_LE(highX, x1 + kSlack);
  EXPECT_GE(lowY, y0 - kSlack);
  EXPECT_LE(highY, y1 + kSlack);
  // As close as the region allows: the points span it along one axis.
  EXPECT_TRUE(std::fabs(highX - lowX - (x1 - x0)) < 0.01f ||
              std::fabs(highY - lowY - (y1 - y0)) < 0.01f);
}

}  // namespace

namespace {

// Held in bands of rows, the picture is the one held whole, to the bit: overlapping opaque
// surfaces in either order, see-through ones over them, triangles crossing the band edges, and
// a band count that does not divide the height.
TEST(SnapshotTest, BandsDrawTheSamePictureAsOneBuffer) {
  const auto ball = TintoryContent::Meshes::Sphere("ball", 0.6f, 24, 16);
  const auto quad = TintoryContent::Meshes::Quad("quad", {1.2f, 1.2f});
  SnapshotMaterial glass = Flat(Color(0.2f, 0.5f, 1.0f, 0.4f));
  glass.transparent = true;
  glass.twoSided = true;
  SnapshotMaterial lit;
  lit.color = Color(0.9f, 0.6f, 0.2f);
  lit.specular = 0.5f;
  auto draw = [&](int bands) {
    Snapshot shot(kSize, kSize, 3, bands);
    SnapshotCamera c;
    c.eye = {0.3f, 0.8f, -3.0f};
    shot.SetCamera(c);
    shot.Draw(*quad, At(0.2f, -0.1f, 0.4f), Flat(kBlue));
    shot.Draw(*ball, At(-0.2f, 0.1f, 0.0f), lit);
    shot.Draw(*ball, At(0.35f, -0.2f, -0.3f), glass);
    return shot.Finish();
  };
  const std::vector<Color> whole = draw(1);
  int covered = 0;
  for (const Color& p : whole) covered += p.a > 0.0f;
  ASSERT_GT(covered, kSize * kSize / 8);  // the scene fills a good part of the picture
  for (int bands : {2, 7, kSize}) {
    SCOPED_TRACE(bands);
    const std::vector<Color> banded = draw(bands);
    ASSERT_EQ(banded.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(banded[i].r, whole[i].r) << i;
      ASSERT_EQ(banded[i].g, whole[i].g) << i;
      ASSERT_EQ(banded[i].b, whole[i].b) << i;
      ASSERT_EQ(banded[i].a, whole[i].a) << i;
    }
  }
}

}  // namespace
