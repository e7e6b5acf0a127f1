/*
 * Cuts a dashed band out of a vessel mesh's own triangles and keeps it in a mesh that the
 * component's filter shares. LateUpdate compares the projector, the vessel and the width with the
 * values of the last cut and calls Rebuild on a difference. Rebuild turns the projector's settings
 * into a FillBandFrame, and BuildFillBand clips the triangles in the projector's eye space, first
 * to the slab and box, then to one wedge per dash. The texture is painted from the same kDashHalf
 * that sizes the wedges, so the cut geometry and the painted dash ends have to change together.
 */
#include "content/scene/FillLine.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/MeshFilter.h"
#include "platform/render/Projector.h"

namespace TintoryContent {

using engine::Color;

namespace {

constexpr float kTwoPi = 6.2831853f;
// A dash covers this much of its period either side of its centre; the outer 0.1 fades.
constexpr float kDashHalf = 0.32f;
// Surfaces turned further than this towards the axis (a floor, a rim, the liquid's top) carry
// no band: the line marks the walls.
constexpr float kMaxFacing = 0.7f;

// Cubic ease from 0 at e0 to 1 at e1, flat at both ends; a quarter of the way gives 0.0625 * 2.5 =
// 0.156. e0 and e1 must differ, as their difference is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The normal travels with the position, so a corner made by clipping gets a blend of both.
struct Corner {
  glm::vec3 p, n;  // eye space
};

// Keeps the part of `in` where dist(p) >= 0.
template <class Dist>
void Clip(const std::vector<Corner>& in, std::vector<Corner>& out, Dist dist) {
  // `in` and `out` must be different vectors: the output is emptied before the input is read.
  out.clear();
  const size_t n = in.size();
  bool all = true;
  for (const Corner& c : in) all = all && dist(c.p) >= 0.0f;
  if (all) {
    out = in;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const Corner& a = in[i];
    const Corner& b = in[(i + 1) % n];
    const float da = dist(a.p), db = dist(b.p);
    if (da >= 0.0f) out.push_back(a);
    // The edge crosses the boundary, so da and db lie on different sides and their difference is
    // not zero. With da = 0.3 and db = -0.1, t is 0.75, three quarters of the way from a to b. The
    // blended normal is not unit length; BuildFillBand normalises it on output.
    if ((da >= 0.0f) != (db >= 0.0f)) {
      const float t = da / (da - db);
      out.push_back({a.p + (b.p - a.p) * t, a.n + (b.n - a.n) * t});
    }
  }
}

}  // namespace

void BuildFillBand(const engine::Mesh& mesh, const glm::mat4& meshToWorld,
                   const FillBandFrame& frame, const glm::mat4& worldToOut, engine::Mesh& out) {
  const glm::mat4 toEye = frame.worldToEye * meshToWorld;
  // The inverse transpose keeps normals perpendicular to their surface when the placement scales
  // unevenly.
  const glm::mat3 normalToEye = glm::transpose(glm::inverse(glm::mat3(toEye)));
  // The cutting is done in eye space, where slab, box and dashes are simple tests on x, y and z;
  // this takes the finished corners on to the caller's space.
  const glm::mat4 eyeToOut = worldToOut * glm::inverse(frame.worldToEye);
  const glm::mat3 normalToOut = glm::transpose(glm::inverse(glm::mat3(eyeToOut)));
  const bool mirrored = glm::determinant(glm::mat3(meshToWorld)) < 0.0f;
  const float lo = frame.farPlane - frame.halfWidth, hi = frame.farPlane + frame.halfWidth;
  const int dashes = std::max(frame.dashes, 1);
  const float period = kTwoPi / static_cast<float>(dashes);

  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uv;
  std::vector<glm::uvec3> triangles;
  std::vector<Corner> poly, scratch, piece, wedge;
  const auto& p = mesh.positions();
  const auto& n = mesh.normals();
  const bool haveNormals = n.size() == p.size();
  // Each corner once: most triangles lie far from the slab and are passed over on their depth.
  const glm::vec4 depthRow(toEye[0][2], toEye[1][2], toEye[2][2], toEye[3][2]);
  std::vector<float> depth(p.size());
  for (size_t i = 0; i < p.size(); ++i)
    depth[i] = depthRow.x * p[i].x + depthRow.y * p[i].y + depthRow.z * p[i].z + depthRow.w;
  for (const glm::uvec3& t : mesh.triangles()) {
    const float zMin = std::min({depth[t.x], depth[t.y], depth[t.z]});
    const float zMax = std::max({depth[t.x], depth[t.y], depth[t.z]});
    if (zMax < lo || zMin > hi) continue;
    Corner c[3];
    float facing = 0.0f;
    const glm::vec3 face = glm::cross(p[t.y] - p[t.x], p[t.z] - p[t.x]);
    for (int k = 0; k < 3; ++k) {
      c[k].p = glm::vec3(toEye * glm::vec4(p[t[k]], 1.0f));
      // Without one normal per position the triangle's own cross product stands in. It has no unit
      // length, and is zero for a triangle without area, hence the length test below.
      c[k].n = normalToEye * (haveNormals ? n[t[k]] : face);
      const float len = glm::length(c[k].n);
      if (len > 1e-8f) facing += std::abs(c[k].n.z) / len;
    }
    // The mean of the corners' |z|: 0 for an upright wall, 1 for a flat floor. The limit of 0.7
    // lies about 46 degrees from the axis.
    if (facing / 3.0f > kMaxFacing) continue;
    poly.assign(c, c + 3);
    const glm::vec2 box = frame.halfBox;
    // Clipping passes the polygon to and fro between the two buffers. An even number of clips
    // leaves the result in `poly`, so an added plane needs a partner or a swap.
    Clip(poly, scratch, [lo](glm::vec3 q) { return q.z - lo; });
    Clip(scratch, poly, [hi](glm::vec3 q) { return hi - q.z; });
    bool inBox = true;  // as nearly every wall is: the box only trims what reaches past it
    for (const Corner& q : poly)
      inBox = inBox && std::abs(q.p.x) <= box.x && std::abs(q.p.y) <= box.y;
    if (!inBox) {
      Clip(poly, scratch, [box](glm::vec3 q) { return box.x - q.x; });
      Clip(scratch, poly, [box](glm::vec3 q) { return q.x + box.x; });
      Clip(poly, scratch, [box](glm::vec3 q) { return box.y - q.y; });
      Clip(scratch, poly, [box](glm::vec3 q) { return q.y + box.y; });
    }
    if (poly.size() < 3) continue;

    // The dashes this piece can meet: its angles round the axis, unwrapped from its first corner.
    const float a0 = std::atan2(poly[0].p.y, poly[0].p.x);
    float aMin = a0, aMax = a0;
    for (const Corner& q : poly) {
      // The remainder brings the difference into half a turn either way, so a piece across the
      // seam of atan2 stays in one stretch: from a0 = 3.1, a corner at -3.1 becomes about 3.18.
      const float a = a0 + std::remainder(std::atan2(q.p.y, q.p.x) - a0, kTwoPi);
      aMin = std::min(aMin, a);
      aMax = std::max(aMax, a);
    }
    // Finds the whole k whose dash, from k - 0.32 to k + 0.32 periods, meets the piece. A piece
    // from 1.4 to 2.5 periods gives ceil(1.08) = 2 and floor(2.82) = 2, so dash 2 alone. k may be
    // negative or past the dash count; sine and cosine repeat, so it still names a direction of
    // the ring.
    int first = static_cast<int>(std::ceil((aMin - kDashHalf * period) / period));
    int last = static_cast<int>(std::floor((aMax + kDashHalf * period) / period));
    // A convex piece spreads over more than half a turn when the axis passes through it. Its
    // corner angles then no longer bound it, so the dashes are tried once each.
    if (aMax - aMin > 0.5f * kTwoPi) first = 0, last = dashes - 1;  // round the axis
    for (int k = first; k <= last; ++k) {
      const float centre = static_cast<float>(k) * period;
      const float from = centre - kDashHalf * period, to = centre + kDashHalf * period;
      const glm::vec2 d1(std::cos(from), std::sin(from)), d2(std::cos(to), std::sin(to));
      // Two planes through the axis, tested by the sign of a 2D cross product: the first keeps
      // what lies past the dash's start, the second what lies before its end. With 24 dashes the
      // wedge is 9.6 degrees wide.
      Clip(poly, wedge, [d1](glm::vec3 q) { return d1.x * q.y - d1.y * q.x; });
      Clip(wedge, piece, [d2](glm::vec3 q) { return q.x * d2.y - q.y * d2.x; });
      if (piece.size() < 3) continue;
      // Pieces share no corners, because u restarts with each dash; the indices count from here,
      // so this is read before the corners are added.
      const auto base = static_cast<unsigned>(positions.size());
      for (const Corner& q : piece) {
        // Distance from the dash's centre in periods, from -0.32 to 0.32. Halfway to the end, 0.16
        // / 0.64 + 0.5 gives u = 0.75; the clamp takes off rounding at the ends.
        const float along = std::remainder(std::atan2(q.p.y, q.p.x) - centre, kTwoPi) / period;
        positions.push_back(glm::vec3(eyeToOut * glm::vec4(q.p, 1.0f)));
        const glm::vec3 nOut = normalToOut * q.n;
        const float len = glm::length(nOut);
        normals.push_back(len > 1e-8f ? nOut / len : glm::vec3(0.0f, 1.0f, 0.0f));
        uv.push_back({std::clamp(along / (2.0f * kDashHalf) + 0.5f, 0.0f, 1.0f),
                      std::clamp((q.p.z - lo) / (hi - lo), 0.0f, 1.0f)});
      }
      // A triangle clipped by planes stays convex, so a fan from its first corner covers it: five
      // corners make three triangles.
      for (unsigned i = 1; i + 1 < piece.size(); ++i) {
        // A mirrored placement reverses the winding, and the material culls by it, so the last two
        // corners change places.
        if (mirrored)
          triangles.push_back({base, base + i + 1, base + i});
        else
          triangles.push_back({base, base + i, base + i + 1});
      }
    }
  }
  // Reached even when nothing was cut, so an earlier band does not stay behind.
  out.Clear();
  out.SetPositions(std::move(positions));
  out.SetNormals(std::move(normals));
  out.SetUV(std::move(uv));
  out.SetTriangles(std::move(triangles));
}

const engine::Texture* FillLineTexture(engine::AssetStore& store, const char* name) {
  if (const auto* t = store.Find<engine::Texture>(name)) return t;
  constexpr int kAlong = 64, kAcross = 32;
  const Color border(0.1f, 0.14f, 0.3f);
  auto t = std::make_unique<engine::Texture>(name, kAlong, kAcross, Color(0, 0, 0, 0));
  for (int y = 0; y < kAcross; ++y) {
    // 0 on the band's centre line, 1 at its edges.
    const float across = std::abs((static_cast<float>(y) + 0.5f) / kAcross - 0.5f) * 2.0f;
    const float band = 1.0f - Smooth(0.5f, 1.0f, across);
    // The core is white up to 0.45 and gone by 0.7, while the band's alpha runs on to 1; what lies
    // between is the dark border.
    const float core = 1.0f - Smooth(0.45f, 0.7f, across);
    for (int x = 0; x < kAlong; ++x) {
      const float along = std::abs((static_cast<float>(x) + 0.5f) / kAlong - 0.5f) * 2.0f;
      // The distance in periods from the middle of the gap: 0.5 at the dash's centre, 0.18 at its
      // end. Alpha is full up to 0.22 / 0.32, about 0.69 of the half length, and falls to nothing
      // at the end.
      const float dash = Smooth(0.18f, 0.28f, 0.5f - along * kDashHalf);
      const float r = border.r + (1.0f - border.r) * core;
      const float g = border.g + (1.0f - border.g) * core;
      const float b = border.b + (1.0f - border.b) * core;
      t->SetPixel(x, y, Color(r, g, b, 0.85f * band * dash));
    }
  }
  t->Touch();
  return store.Add(std::move(t));
}

std::shared_ptr<engine::Material> FillLineMaterial(const engine::Texture* dashes) {
  auto m = std::make_shared<engine::Material>("Sprite", "fill_line");
  m->SetColor(Color::White());
  m->SetMainTexture(dashes);
  m->SetInt("_Cull", 2);  // the wall towards the eye only, or each dash shows twice
  // After the glass and the liquid's effects: a mark on the glass, not inside it.
  m->renderQueue = engine::Material::kTransparentQueue + 100;
  return m;
}

// The filter receives the mesh once; rebuilding refills the same object, so it need not be set
// again.
void FillLineBand::Awake() {
  band_ = std::make_shared<engine::Mesh>("fill_line");
  if (auto* filter = GetComponent<engine::MeshFilter>()) filter->SetSharedMesh(band_);
}

void FillLineBand::LateUpdate() {
  const auto* projector = GetComponent<engine::Projector>();
  engine::GameObject* v = vessel.Get();
  const auto* filter = v ? v->GetComponent<engine::MeshFilter>() : nullptr;
  const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
  // Without a projector or a vessel mesh the band is emptied. Forgetting the mesh makes the
  // comparison below fail once they return, which forces a fresh cut even if nothing else has
  // changed.
  if (!projector || !mesh) {
    if (band_ && band_->triangleCount() > 0) band_->Clear();
    cutMesh_ = nullptr;
    return;
  }
  const glm::mat4 vesselToWorld = v->transform()->localToWorldMatrix();
  const glm::mat4 relative = transform()->worldToLocalMatrix() * vesselToWorld;
  // The revision catches a mesh edited in place, where the pointer stays the same. The floats are
  // compared exactly; a rounding difference merely costs another cut.
  if (mesh == cutMesh_ && mesh->geometryRevision() == cutRevision_ && relative == cutRelative_ &&
      projector->farClipPlane == cutFar_ && projector->orthographicSize == cutSize_ &&
      projector->aspectRatio == cutAspect_ && width == cutWidth_)
    return;
  cutMesh_ = mesh;
  cutRevision_ = mesh->geometryRevision();
  cutRelative_ = relative;
  cutFar_ = projector->farClipPlane;
  cutSize_ = projector->orthographicSize;
  cutAspect_ = projector->aspectRatio;
  cutWidth_ = width;
  Rebuild(*projector, *mesh, vesselToWorld);
}

void FillLineBand::Rebuild(const engine::Projector& projector, const engine::Mesh& vesselMesh,
                           const glm::mat4& vesselToWorld) {
  if (!band_) return;
  FillBandFrame frame;
  frame.worldToEye = projector.viewMatrix();
  frame.farPlane = projector.farClipPlane;
  // The floor keeps the slab's two sides apart, as v is divided by their distance.
  frame.halfWidth = std::max(width, 1e-4f) * 0.5f;
  // Half the box's height at the far plane. In perspective, a far plane of 3 and a 60 degree view
  // give 3 * tan(30) = 1.73.
  const float halfHeight =
      projector.orthographic
          ? projector.orthographicSize
          : projector.farClipPlane * std::tan(glm::radians(projector.fieldOfView) * 0.5f);
  frame.halfBox = {halfHeight * projector.aspectRatio, halfHeight};
  frame.dashes = dashes;
  BuildFillBand(vesselMesh, vesselToWorld, frame, transform()->worldToLocalMatrix(), *band_);
}

}  // namespace TintoryContent
