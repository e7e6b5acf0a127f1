/*
 * Draws triangle meshes into a picture on the CPU and returns averaged pixels with straight alpha.
 * The camera must be set before Draw, which projects vertices with it at once. Opaque triangles go
 * straight to the samples when one band covers the picture; see-through ones, and all of them when
 * there are several bands, wait until Finish. Finish fills one band of samples at a time, opaque
 * first, then see-through from far to near, and averages each band into pixels. Shading reads the
 * camera and light when a triangle is rastered, so both should stay unchanged from the first Draw
 * to Finish.
 */
#include "content/art/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

namespace TintoryContent::Art {

using engine::Color;

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();
// Raster keeps one pixel's samples in fixed arrays of this number squared, so the constructor's
// clamp of ss_ to it is what keeps them in bounds.
constexpr int kMaxSupersample = 8;

inline Color Lerp(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t);
}

// Looking along +z with up at +y gives right at +x. When forward is parallel to up the cross
// product vanishes, so +z stands in for up: looking straight down still gives right at +x, with +z
// at the top of the picture.
glm::vec3 BasisRight(glm::vec3 forward, glm::vec3 up) {
  glm::vec3 r = glm::cross(up, forward);
  if (glm::dot(r, r) < 1e-10f) r = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), forward);
  return glm::normalize(r);
}

// Twice the signed area of a, b, p: positive when they turn counter-clockwise with y up, zero when
// they lie on one line.
float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

// Places an eye looking along `direction` so that the points fit the rectangle x0..x1, y0..y1 of
// the picture (0..1, y up) as closely as possible. The direction must not be zero, and the aspect
// is width over height. SetCamera clamps the field of view to 1..170 degrees, so the framing holds
// only for angles in that range.
SnapshotCamera SnapshotCamera::Framing(const std::vector<glm::vec3>& points, glm::vec3 direction,
                                       float fieldOfView, float aspect, float x0, float y0,
                                       float x1, float y1) {
  SnapshotCamera cam;
  cam.fieldOfView = fieldOfView;
  const glm::vec3 f = glm::normalize(direction);
  const glm::vec3 r = BasisRight(f, cam.up);
  const glm::vec3 u = glm::cross(f, r);
  if (points.empty()) {
    cam.eye = -f * 5.0f;
    cam.target = glm::vec3(0.0f);
    return cam;
  }
  // Half the picture's height and width at depth 1: a 90 degree view gives ty = 1, and with an
  // aspect of 1.5, tx = 1.5.
  const float ty = std::tan(glm::radians(fieldOfView) * 0.5f), tx = ty * aspect;
  // From 0..1 to the -1..1 range of the projection: a margin of 0.1 to 0.9 becomes -0.8 to 0.8.
  const float xl = 2.0f * x0 - 1.0f, xh = 2.0f * x1 - 1.0f;
  const float yl = 2.0f * y0 - 1.0f, yh = 2.0f * y1 - 1.0f;
  std::vector<glm::vec3> local;
  float nearest = kFar;
  float radius = 0.0f;
  for (glm::vec3 p : points) {
    local.push_back({glm::dot(p, r), glm::dot(p, u), glm::dot(p, f)});
    nearest = std::min(nearest, local.back().z);
    // Measured from the first point rather than a centre; it only sets how far back the search
    // starts, so a rough size is enough.
    radius = std::max(radius, glm::length(p - points.front()));
  }
  // In camera axes every bound of the picture is linear in the eye's position, so for an eye
  // depth the feasible eye positions across and up are intervals; the nearest depth where both
  // are non-empty frames the points tightly.
  auto interval = [&](float ez, int axis, float lowNdc, float highNdc, float t, float& lo,
                      float& hi) {
    // Each point must satisfy lowNdc * t * depth <= along - eye <= highNdc * t * depth, and the
    // limits on the eye are intersected. A point at 0 with depth 2, t = 1 and bounds of -0.8 and
    // 0.8 allows the eye from -1.6 to 1.6.
    lo = -kFar;
    hi = kFar;
    for (const glm::vec3& p : local) {
      const float along = axis == 0 ? p.x : p.y;
      const float depth = p.z - ez;
      lo = std::max(lo, along - highNdc * t * depth);
      hi = std::min(hi, along - lowNdc * t * depth);
    }
    return lo <= hi;
  };
  // Even at this closest end every point is two near-plane distances ahead of the eye, so
  // Transform will not refuse it.
  float nearEz = nearest - cam.nearPlane * 2.0f;
  float farEz = nearest - 10.0f * (radius + 1.0f) / std::min(tx, ty);
  // Bisection between a depth taken as too close and one taken to fit: farEz moves only to depths
  // that passed both tests, so it is the one to use afterwards.
  for (int i = 0; i < 60; ++i) {
    const float mid = 0.5f * (nearEz + farEz);
    float lo, hi;
    if (interval(mid, 0, xl, xh, tx, lo, hi) && interval(mid, 1, yl, yh, ty, lo, hi))
      farEz = mid;
    else
      nearEz = mid;
  }
  float xlo, xhi, ylo, yhi;
  // The loop's intervals belonged to trial depths, so they are worked out again for the chosen
  // one. Taking their middles shares out the slack on the axis that did not limit the depth.
  interval(farEz, 0, xl, xh, tx, xlo, xhi);
  interval(farEz, 1, yl, yh, ty, ylo, yhi);
  const float ex = 0.5f * (xlo + xhi), ey = 0.5f * (ylo + yhi);
  cam.eye = r * ex + u * ey + f * farEz;
  // Only the direction from eye to target matters to SetCamera, so one unit ahead will do.
  cam.target = cam.eye + f;
  return cam;
}

// Sample buffers kept for the thread's next snapshot: fresh ones of several megabytes cost
// more in first-touch page faults than the drawing itself.
struct SampleBuffers {
  std::vector<Color> colour;
  std::vector<float> depth;
};
// One per thread, so no lock is needed. A second snapshot alive on the same thread finds these
// empty and allocates its own.
thread_local SampleBuffers spareBuffers;

// sw_ and sh_ are computed from width_, height_ and ss_, so those three must be declared before
// them in the class. Sizes below 1 become 1.
Snapshot::Snapshot(int width, int height, int supersample, int bands)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      ss_(std::clamp(supersample, 1, kMaxSupersample)),
      sw_(width_ * ss_),
      sh_(height_ * ss_) {
  const int count = std::clamp(bands, 1, height_);
  // Rounded up so the bands cover every row: 10 rows in 4 bands gives 3 rows each, the last band
  // holding 1. Rounding can also leave fewer bands than asked for: 10 rows in 6 bands gives 2 rows
  // each, so 5 bands.
  bandRows_ = (height_ + count - 1) / count;
  colour_ = std::move(spareBuffers.colour);
  depth_ = std::move(spareBuffers.depth);
  const size_t samples = static_cast<size_t>(sw_) * static_cast<size_t>(bandRows_ * ss_);
  // The taken buffers may still hold another snapshot's samples; assign overwrites them while
  // reusing their capacity.
  colour_.assign(samples, Color::Clear());
  // The buffer holds closeness, where larger is nearer, so minus infinity lets the first surface
  // through.
  depth_.assign(samples, -kFar);
  // Derives the axes and scales from the default camera, so Draw and Project work before any
  // SetCamera call. It needs the sizes set above.
  SetCamera(camera_);
}

Snapshot::~Snapshot() {
  // Keeps the larger pair for the next snapshot. Colour and depth are sized alike, so comparing
  // one capacity decides for both.
  if (colour_.capacity() > spareBuffers.colour.capacity()) {
    spareBuffers.colour = std::move(colour_);
    spareBuffers.depth = std::move(depth_);
  }
}

void Snapshot::SetCamera(const SnapshotCamera& camera) {
  camera_ = camera;
  forward_ = camera.target - camera.eye;
  // An eye sitting on its target gives no direction to normalize, so the view falls back to +z.
  forward_ = glm::dot(forward_, forward_) > 1e-12f ? glm::normalize(forward_) : glm::vec3(0, 0, 1);
  right_ = BasisRight(forward_, camera.up);
  upAxis_ = glm::cross(forward_, right_);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  if (camera.orthographic) {
    // The orthographic size is half the height seen: with 5, a point 5 above the axis lands on the
    // top edge.
    scaleY_ = 1.0f / std::max(1e-6f, camera.orthographicSize);
  } else {
    scaleY_ = 1.0f / std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 170.0f)) * 0.5f);
  }
  // Dividing by the aspect keeps shapes undistorted: at 90 degrees and 1.5, scaleY_ is 1 and
  // scaleX_ about 0.67.
  scaleX_ = scaleY_ / aspect;
}

// Fills position, depth and world point; normal and uv are left to the caller. Screen positions
// are in samples with y up: nx = 0.5 on a grid 200 wide gives 150. On false `out` is untouched,
// and an orthographic camera never returns false.
bool Snapshot::Transform(glm::vec3 world, Vertex& out) const {
  const glm::vec3 rel = world - camera_.eye;
  const float x = glm::dot(rel, right_), y = glm::dot(rel, upAxis_), z = glm::dot(rel, forward_);
  float nx = x * scaleX_, ny = y * scaleY_;
  if (!camera_.orthographic) {
    // Must come before the division, which would mirror points behind the eye and blow up near
    // zero.
    if (z < camera_.nearPlane) return false;
    nx /= z;
    ny /= z;
  }
  out.screen = {(nx * 0.5f + 0.5f) * static_cast<float>(sw_),
                (ny * 0.5f + 0.5f) * static_cast<float>(sh_)};
  out.depth = z;
  out.world = world;
  return true;
}

// Picture coordinates run 0..1 with y up. A point beyond the edges still returns true with values
// outside that range; false means only that it is nearer than the near plane.
bool Snapshot::Project(glm::vec3 world, glm::vec2& picture) const {
  Vertex v;
  if (!Transform(world, v)) return false;
  picture = {v.screen.x / static_cast<float>(sw_), v.screen.y / static_cast<float>(sh_)};
  return true;
}

void Snapshot::Draw(const engine::Mesh& mesh, const glm::mat4& model,
                    const SnapshotMaterial& material) {
  const auto& positions = mesh.positions();
  const auto& normals = mesh.normals();
  const auto& uv = mesh.uv();
  // Keeps normals perpendicular to their surface under uneven scaling: stretching x by 2 turns (1,
  // 1, 0) into (0.5, 1, 0) before normalizing. The model matrix must be invertible.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  std::vector<Vertex> verts(positions.size());
  std::vector<char> ok(positions.size(), 0);
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec3 w = glm::vec3(model * glm::vec4(positions[i], 1.0f));
    ok[i] = Transform(w, verts[i]) ? 1 : 0;
    // A missing normal stays zero, which Shade takes as a request for the triangle's own face
    // normal.
    const glm::vec3 n = i < normals.size() ? normalMatrix * normals[i] : glm::vec3(0.0f);
    verts[i].normal = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.0f);
    verts[i].uv = i < uv.size() ? uv[i] : glm::vec2(0.0f);
  }
  // With several bands the buffers hold only part of the picture, so even opaque triangles must
  // wait and be replayed for each band.
  const bool banded = bandRows_ < height_;
  size_t materialIndex = 0;
  if (material.transparent || banded) {
    // Waiting triangles name their material by index, as materials_ may move its elements when it
    // grows.
    materials_.push_back(material);
    materialIndex = materials_.size() - 1;
  }
  // Room for every triangle at once: grown by doubling, a glass's thousands of waiting
  // triangles held up to three times their size while they moved.
  std::vector<Pending>& waiting = material.transparent ? pending_ : opaque_;
  const size_t needed = waiting.size() + mesh.triangles().size();
  // Growing by at least half keeps many small meshes from reallocating on each Draw: with capacity
  // 1000, a need of 1100 reserves 1500, and a need of 4000 reserves 4000.
  if ((material.transparent || banded) && needed > waiting.capacity())
    waiting.reserve(std::max(needed, waiting.capacity() + waiting.capacity() / 2));
  for (const glm::uvec3& t : mesh.triangles()) {
    // One corner nearer than the near plane drops the whole triangle; nothing is clipped there.
    if (!ok[t.x] || !ok[t.y] || !ok[t.z]) continue;
    const Vertex &a = verts[t.x], &b = verts[t.y], &c = verts[t.z];
    if (material.transparent) {
      // The mean depth of the corners is the key Finish sorts by. Opaque triangles need none,
      // since the depth buffer settles their order.
      pending_.push_back({{a, b, c}, materialIndex, (a.depth + b.depth + c.depth) / 3.0f});
    } else if (banded) {
      opaque_.push_back({{a, b, c}, materialIndex, 0.0f});
    } else {
      Raster(a, b, c, material, false);
    }
  }
}

// Takes vertices already in sample coordinates and touches only rows of the band at bandRow0_.
// With `blend` the depth buffer is tested but not written, so see-through surfaces hide behind
// opaque ones without hiding each other.
void Snapshot::Raster(const Vertex& a0, const Vertex& b0, const Vertex& c0,
                      const SnapshotMaterial& material, bool blend) {
  float area = Edge(a0.screen, b0.screen, c0.screen);
  // A triangle seen edge-on covers nothing, and the weights below divide by this area.
  if (area == 0.0f) return;
  // Front faces wind clockwise on screen (y up), which is a negative area.
  if (area > 0.0f && !material.twoSided) return;
  const Vertex* a = &a0;
  const Vertex* b = &b0;
  const Vertex* c = &c0;
  // Swapping two corners makes the area positive, so weights are positive inside for either
  // winding. From here on only the pointers a, b, c may be used, not a0, b0, c0.
  if (area < 0.0f) {
    std::swap(b, c);
    area = -area;
  }
  const float minX = std::min({a->screen.x, b->screen.x, c->screen.x});
  const float maxX = std::max({a->screen.x, b->screen.x, c->screen.x});
  const float minY = std::min({a->screen.y, b->screen.y, c->screen.y});
  const float maxY = std::max({a->screen.y, b->screen.y, c->screen.y});
  const float ss = static_cast<float>(ss_);
  // The bounds are in whole pixels, clipped to the picture and the band, which keeps every sample
  // index inside the buffers.
  const int x0 = std::max(0, static_cast<int>(std::floor(minX / ss)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(maxX / ss)));
  const int y0 = std::max(bandRow0_, static_cast<int>(std::floor(minY / ss)));
  const int y1 =
      std::min({height_ - 1, bandRow0_ + bandRows_ - 1, static_cast<int>(std::floor(maxY / ss))});
  const int bandSample0 = bandRow0_ * ss_;
  if (x0 > x1 || y0 > y1) return;
  const bool persp = !camera_.orthographic;

  // Linear functions of the sample position a x + b y + c: the three vertex weights (edge
  // functions over the area) and the closeness kept in the depth buffer (1/z in perspective,
  // which is what varies linearly across the screen; -z in orthographic).
  struct Linear {
    float a, b, c;
    float At(float x, float y) const { return a * x + b * y + c; }
    // The least and most the function takes over a pixel's square of samples.
    float Spread(float half) const { return (std::fabs(a) + std::fabs(b)) * half; }
  };
  auto edgeFn = [area](glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    // This is Edge(from, to, p) / area written out in x and y: zero on the edge and 1 at the
    // opposite corner.
    return Linear{-d.y / area, d.x / area, (d.y * from.x - d.x * from.y) / area};
  };
  // Samples exactly on an edge shared by two triangles belong to one of them (the two walk it
  // in opposite directions), so see-through surfaces show no seams.
  auto ownsZero = [](glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    // The triangle lies to the left of each edge by now, so an edge going down is a left side and
    // one going right is a bottom; those two kinds own their samples.
    return d.y < 0.0f || (d.y == 0.0f && d.x > 0.0f);
  };
  const Linear f0 = edgeFn(b->screen, c->screen), f1 = edgeFn(c->screen, a->screen),
               f2 = edgeFn(a->screen, b->screen);
  const bool z0 = ownsZero(b->screen, c->screen), z1 = ownsZero(c->screen, a->screen),
             z2 = ownsZero(a->screen, b->screen);
  // Larger means nearer in both cases: depths 2 and 4 give 0.5 and 0.25 in perspective, -2 and -4
  // in orthographic.
  const float k0 = persp ? 1.0f / a->depth : -a->depth, k1 = persp ? 1.0f / b->depth : -b->depth,
              k2 = persp ? 1.0f / c->depth : -c->depth;
  const Linear near{f0.a * k0 + f1.a * k1 + f2.a * k2, f0.b * k0 + f1.b * k1 + f2.b * k2,
                    f0.c * k0 + f1.c * k1 + f2.c * k2};
  const float half = 0.5f * ss;
  const float s0 = f0.Spread(half), s1 = f1.Spread(half), s2 = f2.Spread(half);

  size_t hits[kMaxSupersample * kMaxSupersample];
  float closeness[kMaxSupersample * kMaxSupersample];
  // Coverage and depth per sample, shading once per pixel (at its first covered sample).
  for (int py = y0; py <= y1; ++py) {
    const float cy = (static_cast<float>(py) + 0.5f) * ss;
    for (int px = x0; px <= x1; ++px) {
      const float cx = (static_cast<float>(px) + 0.5f) * ss;
      const float m0 = f0.At(cx, cy), m1 = f1.At(cx, cy), m2 = f2.At(cx, cy);
      if (m0 + s0 < 0.0f || m1 + s1 < 0.0f || m2 + s2 < 0.0f) continue;  // wholly outside
      // Strictly inside all three edges, so the tests per sample can be skipped. A zero must not
      // count here, as it has to reach the ownership rule below.
      const bool inside = m0 - s0 > 0.0f && m1 - s1 > 0.0f && m2 - s2 > 0.0f;
      int count = 0;
      float fx0 = 0.0f, fy0 = 0.0f;
      for (int sy = 0; sy < ss_; ++sy) {
        const int y = py * ss_ + sy;
        const float fy = static_cast<float>(y) + 0.5f;
        for (int sx = 0; sx < ss_; ++sx) {
          const int x = px * ss_ + sx;
          const float fx = static_cast<float>(x) + 0.5f;
          if (!inside) {
            const float w0 = f0.At(fx, fy), w1 = f1.At(fx, fy), w2 = f2.At(fx, fy);
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            if ((w0 == 0.0f && !z0) || (w1 == 0.0f && !z1) || (w2 == 0.0f && !z2)) continue;
          }
          const float k = near.At(fx, fy);
          const size_t index = static_cast<size_t>(y - bandSample0) * static_cast<size_t>(sw_) + x;
          // At equal closeness the surface drawn first stays.
          if (!(k > depth_[index])) continue;
          // The pixel's centre may lie outside the triangle, so shading uses a sample known to be
          // covered, where the weights do not extrapolate.
          if (count == 0) {
            fx0 = fx;
            fy0 = fy;
          }
          hits[count] = index;
          closeness[count] = k;
          ++count;
        }
      }
      if (count == 0) continue;
      float w0 = f0.At(fx0, fy0), w1 = f1.At(fx0, fy0), w2 = f2.At(fx0, fy0);
      if (persp) {  // perspective-correct weights for the shading
        // Halfway across the screen between depths 1 and 3, the weights 0.5 and 0.5 become 0.5 and
        // 0.167, then 0.75 and 0.25 once divided by their sum: the nearer corner counts for more.
        w0 *= k0;
        w1 *= k1;
        w2 *= k2;
        const float sum = w0 + w1 + w2;
        w0 /= sum;
        w1 /= sum;
        w2 /= sum;
      }
      const Color s = Shade(*a, *b, *c, w0, w1, w2, material);
      // An almost clear result writes no depth either, so holes in an opaque material's texture do
      // not hide what is drawn behind them later.
      if (s.a < 0.004f) continue;
      const float keep = 1.0f - s.a;
      for (int n = 0; n < count; ++n) {
        Color& d = colour_[hits[n]];
        // The buffer holds colour multiplied by alpha: half-clear white over nothing stores 0.5 in
        // all four channels. Opaque materials pass through the same mix, so their alpha counts
        // too.
        d = Color(s.r * s.a + d.r * keep, s.g * s.a + d.g * keep, s.b * s.a + d.b * keep,
                  s.a + d.a * keep);
        if (!blend) depth_[hits[n]] = closeness[n];
      }
    }
  }
}

// Expects weights that add up to 1 and returns straight, not premultiplied, colour. Texture tints
// the base, light scales it, and then rim and highlight are laid on top.
Color Snapshot::Shade(const Vertex& a, const Vertex& b, const Vertex& c, float w0, float w1,
                      float w2, const SnapshotMaterial& m) const {
  const glm::vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
  Color base = m.color;
  if (m.texture && m.texture->width > 0 && m.texture->height > 0) {
    const Color t = SampleBilinear(*m.texture, uv, m.repeat);
    base = Color(base.r * t.r, base.g * t.g, base.b * t.b, base.a * t.a);
  }
  if (!m.lit && m.rim <= 0.0f && m.specular <= 0.0f) return base;
  const glm::vec3 world = a.world * w0 + b.world * w1 + c.world * w2;
  glm::vec3 n = a.normal * w0 + b.normal * w1 + c.normal * w2;
  // The winding may have been swapped by Raster, so this face normal can point either way; the
  // flip towards the viewer below settles it.
  if (glm::dot(n, n) < 1e-10f) n = glm::cross(b.world - a.world, c.world - a.world);
  n = glm::normalize(n);
  const glm::vec3 v = camera_.orthographic ? -forward_ : glm::normalize(camera_.eye - world);
  if (glm::dot(n, v) < 0.0f) n = -n;  // seen from its back (inner walls, two-sided faces)
  Color out = base;
  const glm::vec3 l = glm::normalize(light_.towardsLight);
  if (m.lit) {
    const float diffuse = std::max(0.0f, glm::dot(n, l));
    out.r = base.r * (light_.ambient.r + light_.color.r * diffuse);
    out.g = base.g * (light_.ambient.g + light_.color.g * diffuse);
    out.b = base.b * (light_.ambient.b + light_.color.b * diffuse);
  }
  if (m.rim > 0.0f) {
    const float k = 1.0f - std::fabs(glm::dot(n, v));
    // The power 2.5 keeps the rim narrow: where the normal's dot with the view is 0.75, k is 0.25
    // and the edge only about 0.03 of the rim; side-on it reaches the full rim.
    const float edge = k * k * std::sqrt(k) * m.rim;
    out = Lerp(out, Color(m.rimColor.r, m.rimColor.g, m.rimColor.b, out.a),
               std::min(1.0f, edge * 0.85f));
    // Alpha rises with the rim and, below, with the highlight, so both show on a nearly clear
    // surface.
    out.a = out.a + edge * 0.75f;
  }
  if (m.specular > 0.0f) {
    const glm::vec3 h = glm::normalize(l + v);
    float spark = std::max(0.0f, glm::dot(n, h));
    // A dot product of 0.98 still leaves about 0.27, while 0.9 leaves about 0.001.
    for (int i = 0; i < 6; ++i) spark *= spark;  // to the 64th: a small sharp highlight
    spark *= m.specular;
    out.r += spark * light_.color.r;
    out.g += spark * light_.color.g;
    out.b += spark * light_.color.b;
    out.a += spark;
  }
  out.r = std::clamp(out.r, 0.0f, 1.0f);
  out.g = std::clamp(out.g, 0.0f, 1.0f);
  out.b = std::clamp(out.b, 0.0f, 1.0f);
  // Rim and highlight can push alpha past 1, which would make Raster's `keep` negative.
  out.a = std::clamp(out.a, 0.0f, 1.0f);
  return out;
}

// Returns the rows bottom first, as y runs up. The waiting triangles and materials are used up by
// the call.
std::vector<Color> Snapshot::Finish() {
  // Farthest first, in the order drawn among equals; sorted as indices, since a stable sort of
  // the triangles themselves takes a buffer of half of them.
  std::vector<uint32_t> order(pending_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [this](uint32_t x, uint32_t y) {
    return pending_[x].depth > pending_[y].depth;
  });
  std::vector<Color> out(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  const float n = static_cast<float>(ss_ * ss_);
  // The loop runs on the member itself because Raster reads it to clip rows and place samples.
  for (bandRow0_ = 0; bandRow0_ < height_; bandRow0_ += bandRows_) {
    // The first band must not be cleared: with a single band it already holds the opaque triangles
    // Draw put there.
    if (bandRow0_ > 0) {  // the next band starts clear
      std::fill(colour_.begin(), colour_.end(), Color::Clear());
      std::fill(depth_.begin(), depth_.end(), -kFar);
    }
    // Opaque triangles go first so that their depths are in place when the see-through ones are
    // tested.
    for (const Pending& p : opaque_) Raster(p.v[0], p.v[1], p.v[2], materials_[p.material], false);
    for (uint32_t i : order) {
      const Pending& p = pending_[i];
      Raster(p.v[0], p.v[1], p.v[2], materials_[p.material], true);
    }
    const int rows = std::min(bandRows_, height_ - bandRow0_);
    for (int by = 0; by < rows; ++by) {
      const int y = bandRow0_ + by;
      for (int x = 0; x < width_; ++x) {
        Color sum = Color::Clear();
        for (int sy = 0; sy < ss_; ++sy)
          for (int sx = 0; sx < ss_; ++sx)
            sum = sum + colour_[static_cast<size_t>(by * ss_ + sy) * static_cast<size_t>(sw_) +
                                static_cast<size_t>(x * ss_ + sx)];
        // Averaging premultiplied samples keeps edges from darkening: one red sample and three
        // clear ones give 0.25 red and 0.25 alpha, which the division below turns into full red at
        // a quarter alpha.
        sum = sum / n;
        out[static_cast<size_t>(y) * static_cast<size_t>(width_) + x] =
            sum.a > 1e-6f ? Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a)
                          : Color::Clear();
      }
    }
  }
  // Draw rasters directly when there is one band, and needs this back at the first row.
  bandRow0_ = 0;
  pending_.clear();
  opaque_.clear();
  materials_.clear();
  return out;
}

void Snapshot::FinishInto(engine::Texture& texture) {
  texture.SetTexels(width_, height_, Finish());
}

// Texel centres sit at half positions: with width 4, u = 0.5 gives 1.5, an even mix of texels 1
// and 2. The texture must not be empty.
Color SampleBilinear(const engine::Texture& t, glm::vec2 uv, bool repeat) {
  const float fx = uv.x * static_cast<float>(t.width) - 0.5f;
  const float fy = uv.y * static_cast<float>(t.height) - 0.5f;
  // Floor rather than a cast, which rounds negatives towards zero: u = 0 gives -0.5, so texel -1
  // and a fraction of 0.5.
  const float flx = std::floor(fx), fly = std::floor(fy);
  const float ax = fx - flx, ay = fy - fly;
  auto texel = [&](int x, int y) {
    if (repeat) {
      // The remainder of a negative number is negative in C++, hence the second step: with width
      // 4, -1 becomes 3.
      x = ((x % t.width) + t.width) % t.width;
      y = ((y % t.height) + t.height) % t.height;
    } else {
      x = std::clamp(x, 0, t.width - 1);
      y = std::clamp(y, 0, t.height - 1);
    }
    return t.GetPixel(x, y);
  };
  const int x = static_cast<int>(flx), y = static_cast<int>(fly);
  return Lerp(Lerp(texel(x, y), texel(x + 1, y), ax),
              Lerp(texel(x, y + 1), texel(x + 1, y + 1), ax), ay);
}

// Built on the first call and shared afterwards.
const engine::Texture& SoftShadowTexture() {
  static const engine::Texture texture = [] {
    constexpr int kSize = 64;
    engine::Texture t("soft_shadow", kSize, kSize, Color::Clear());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / (kSize * 0.5f) - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / (kSize * 0.5f) - 1.0f;
        // Falls from 1 at the centre to 0 at the inscribed circle, leaving the corners clear.
        // Squaring it softens the rim: halfway out k is 0.75 and alpha about 0.28.
        const float k = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
        t.SetPixel(x, y, Color(0.0f, 0.0f, 0.05f, 0.5f * k * k));
      }
    return t;
  }();
  return texture;
}

// A unit square in the y = 0 plane, centred on the origin, for the model matrix to size and place.
// From below it shows its back, which Raster drops unless the material is two-sided.
const engine::Mesh& FlatQuad() {
  static const engine::Mesh mesh = [] {
    engine::Mesh m("flat_quad");
    // Clockwise seen from above: near left, far left, far right, near right.
    m.SetPositions(
        {{-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}});
    m.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.SetTriangles({{0, 1, 2}, {0, 2, 3}});
    m.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    return m;
  }();
  return mesh;
}

// Averages the source area under each output pixel, weighting texels by overlap. Going from 3 wide
// to 2, each pixel spans 1.5 texels: the first takes texel 0 whole and half of texel 1. Source and
// result have straight alpha, and the sizes must be positive.
std::vector<Color> Downsample(const std::vector<Color>& source, int sw, int sh, int w, int h) {
  std::vector<Color> out(static_cast<size_t>(w) * static_cast<size_t>(h), Color::Clear());
  const float kx = static_cast<float>(sw) / static_cast<float>(w);
  const float ky = static_cast<float>(sh) / static_cast<float>(h);
  for (int y = 0; y < h; ++y) {
    const float sy0 = static_cast<float>(y) * ky, sy1 = sy0 + ky;
    for (int x = 0; x < w; ++x) {
      const float sx0 = static_cast<float>(x) * kx, sx1 = sx0 + kx;
      Color sum = Color::Clear();
      float weight = 0.0f;
      // The limit at sh, like the one at sw below, stops rounding in the float bounds from reading
      // past the source.
      for (int j = static_cast<int>(sy0); j < std::min(sh, static_cast<int>(std::ceil(sy1))); ++j) {
        const float wy =
            std::min(sy1, static_cast<float>(j + 1)) - std::max(sy0, static_cast<float>(j));
        for (int i = static_cast<int>(sx0); i < std::min(sw, static_cast<int>(std::ceil(sx1)));
             ++i) {
          const float wx =
              std::min(sx1, static_cast<float>(i + 1)) - std::max(sx0, static_cast<float>(i));
          const Color c = source[static_cast<size_t>(j) * static_cast<size_t>(sw) + i];
          const float k = wx * wy;
          // Premultiplied, so clear texels do not darken the edges of what they surround.
          sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a) * k;
          weight += k;
        }
      }
      if (weight <= 0.0f) continue;
      // Dividing by the weight actually gathered, not by kx * ky, keeps the average right where
      // the limits cut the area short.
      sum = sum / weight;
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + x] =
          sum.a > 1e-6f ? Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a)
                        : Color::Clear();
    }
  }
  return out;
}

}  // namespace TintoryContent::Art
