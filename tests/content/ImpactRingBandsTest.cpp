// The impact rings' band mesh: every live ring's crest and trough lie on its own band, and each
// point of a band tells the shader its ring and where it is from that ring's centre.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "content/scene/SurfaceEffects.h"
#include "platform/render/Mesh.h"

namespace {

using TintoryContent::DrawnRing;

struct Hit {
  glm::vec2 uv;
  glm::vec3 ring;
};

// The band point over world (x, z), interpolated from the triangle holding it, if any.
std::optional<Hit> Under(const engine::Mesh& mesh, glm::vec3 origin, glm::vec2 at) {
  const auto& p = mesh.positions();
  for (const glm::uvec3& t : mesh.triangles()) {
    const glm::vec2 a(p[t.x].x + origin.x, p[t.x].z + origin.z);
    const glm::vec2 b(p[t.y].x + origin.x, p[t.y].z + origin.z);
    const glm::vec2 c(p[t.z].x + origin.x, p[t.z].z + origin.z);
    const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::abs(d) < 1e-12f) continue;
    const float u = ((b.y - c.y) * (at.x - c.x) + (c.x - b.x) * (at.y - c.y)) / d;
    const float v = ((c.y - a.y) * (at.x - c.x) + (a.x - c.x) * (at.y - c.y)) / d;
    const float w = 1.0f - u - v;
    if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
    return Hit{mesh.uv()[t.x] * u + mesh.uv()[t.y] * v + mesh.uv()[t.z] * w,
               mesh.normals()[t.x] * u + mesh.normals()[t.y] * v + mesh.normals()[t.z] * w};
  }
  return std::nullopt;
}

TEST(ImpactRingBandsTest, EveryLiveRingsCrestAndTroughLieOnItsOwnBand) {
  const glm::vec3 origin(0.1f, 0.5f, -0.05f);  // where the drawing object stands
  const std::vector<DrawnRing> rings = {
      {{0.3f, -0.2f}, 0.0f, 0.9f, 0.01f},     // just landed: a disc
      {{-0.4f, 0.1f}, 0.25f, 0.5f, 0.0175f},  // spreading
      {{0.35f, 0.05f}, 0.6f, 0.2f, 0.028f},   // wide and faint, over the others
  };
  for (size_t only = 0; only < rings.size(); ++only) {
    SCOPED_TRACE(only);
    engine::Mesh mesh;
    TintoryContent::BuildRingBands({rings[only]}, origin, mesh);
    const DrawnRing& ring = rings[only];
    // The crest, its reach either side and the trough inside it.
    for (const float x : {0.0f, -2.0f, 2.0f, -1.7f, -3.5f}) {
      const float r = ring.radius + x * ring.width;
      if (r < 0.0f) continue;
      for (int deg = 0; deg < 360; deg += 7) {
        const float a = static_cast<float>(deg) * 3.14159265f / 180.0f;
        const glm::vec2 off(std::cos(a) * r, std::sin(a) * r);
        const std::optional<Hit> hit = Under(mesh, origin, ring.centre + off);
        ASSERT_TRUE(hit) << "x " << x << " at " << deg << " degrees";
        EXPECT_NEAR(hit->uv.x, off.x, 1e-4f);
        EXPECT_NEAR(hit->uv.y, off.y, 1e-4f);
        EXPECT_NEAR(hit->ring.x, ring.radius, 1e-5f);
        EXPECT_NEAR(hit->ring.y, ring.strength, 1e-5f);
        EXPECT_NEAR(hit->ring.z, ring.width, 1e-5f);
      }
    }
    // Tight: nothing past the band's reach, and a grown ring's middle left out.
    for (const glm::vec3& v : mesh.positions()) {
      EXPECT_LE(std::hypot(v.x + origin.x - ring.centre.x, v.z + origin.z - ring.centre.y),
                TintoryContent::RingBandOuter(ring) * 1.01f);
    }
    if (TintoryContent::RingBandInner(ring) > 0.0f) {
      EXPECT_FALSE(Under(mesh, origin, ring.centre));
    }
  }

  // All at once, then none: a rebuilt mesh keeps nothing of the rings that have ended.
  engine::Mesh all;
  TintoryContent::BuildRingBands(rings, origin, all);
  EXPECT_GT(all.triangleCount(), 0);
  TintoryContent::BuildRingBands({}, origin, all);
  EXPECT_EQ(all.triangleCount(), 0);
}

}  // namespace
