/*
 * Samples parametric surface functions into triangle meshes, draws anti-aliased line art into
 * float texels, and works out which texels of an object can be seen from a given eye point. A
 * patch function yields a surface point and an inside point, and the mesh builder needs the second
 * only to choose each triangle's winding. Meshes, line art and masks are handed on as recipes that
 * run on first use, so registering a template does none of that work. The placing step then puts
 * the finished mesh and its shared material on an object's root.
 */
#include "content/objects/ObjectKit.h"

#include "content/scene/SceneParts.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/Object.h"
#include "platform/painting/PaintSurface.h"
#include "platform/painting/TexelSurfaceMap.h"
#include "platform/physics/MeshBvh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent::Objects {

// Appends (cols + 1) × (rows + 1) vertices, so cols and rows must be at least 1. Patches share no
// vertices, even where they touch, which lets each keep its own texture rectangle.
void MeshBuilder::Patch(const PatchFn& f, UvRect uv, int cols, int rows) {
  // Triangles index the whole mesh, while `cores` covers this patch alone, hence the `a - base`
  // lookups below.
  const unsigned base = static_cast<unsigned>(positions_.size());
  std::vector<glm::vec3> cores;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      const float s = static_cast<float>(c) / static_cast<float>(cols);
      const float t = static_cast<float>(r) / static_cast<float>(rows);
      const PatchPoint p = f(s, t);
      positions_.push_back(p.position);
      cores.push_back(p.core);
      uv_.push_back(uv.At(s, t));
    }
  }
  const unsigned ring = static_cast<unsigned>(cols + 1);
  auto add = [&](unsigned a, unsigned b, unsigned c) {
    const glm::vec3 pa = positions_[a], pb = positions_[b], pc = positions_[c];
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, n) < 1e-14f) return;  // collapsed (a pole or a pointed end)
    // Three times the offset from the mean core to the triangle's middle; only its sign against n
    // matters, so nothing is divided.
    const glm::vec3 out = (pa + pb + pc) - (cores[a - base] + cores[b - base] + cores[c - base]);
    // Front faces wind clockwise seen from outside: cross(b - a, c - a) points out.
    if (glm::dot(n, out) < 0.0f) std::swap(b, c);
    triangles_.push_back({a, b, c});
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // With base 0 and cols 2, the first cell has a = 0, b = 1, d = 3, e = 4 and gives triangles
      // (0, 3, 1) and (1, 3, 4), before any swap.
      const unsigned a = base + static_cast<unsigned>(r) * ring + static_cast<unsigned>(c);
      const unsigned b = a + 1, d = a + ring, e = d + 1;
      add(a, d, b);
      add(b, d, e);
    }
  }
}

// Leaves the builder unchanged, so it can take more patches and build again. Normals come last
// because they depend on the positions and the winding.
std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
  auto mesh = std::make_shared<engine::Mesh>(std::move(name));
  mesh->SetPositions(positions_);
  mesh->SetUV(uv_);
  mesh->SetTriangles(triangles_);
  mesh->RecalculateNormals();
  return mesh;
}

// With coreLift 0 a flat disc's cores lie in its own plane, so the dot product in Patch is about
// zero and cannot pick a side. A lift of 0.2 puts them below and turns the disc upwards.
PatchFn Revolve(std::function<glm::vec2(float t)> profile, float a0, float a1, float coreLift,
                glm::vec3 centre) {
  return [profile = std::move(profile), a0, a1, coreLift, centre](float s, float t) {
    const glm::vec2 p = profile(t);
    const float a = a0 + (a1 - a0) * s;
    return PatchPoint{centre + glm::vec3(p.x * std::cos(a), p.y, p.x * std::sin(a)),
                      centre + glm::vec3(0.0f, p.y - coreLift, 0.0f)};
  };
}

PatchFn RevolveAround(std::function<glm::vec2(float t)> profile, float a0, float a1,
                      glm::vec3 inside) {
  PatchFn turned = Revolve(std::move(profile), a0, a1);
  // Keeps the turned position and replaces its core, which near a pole would lie almost level with
  // the surface.
  return [turned = std::move(turned), inside](float s, float t) {
    return PatchPoint{turned(s, t).position, inside};
  };
}

PatchFn Tube(std::function<glm::vec3(float t)> path, std::function<float(float t)> radius) {
  return [path = std::move(path), radius = std::move(radius)](float s, float t) {
    const float dt = 0.01f;
    const glm::vec3 p = path(t);
    // The direction comes from points either side of t, or from one side at the ends: t = 0 uses
    // path(0.01) - path(0). The path must move over that step, or normalize divides by zero.
    const glm::vec3 along =
        glm::normalize(path(std::min(1.0f, t + dt)) - path(std::max(0.0f, t - dt)));
    glm::vec3 side = glm::cross(along, glm::vec3(0.0f, 0.0f, 1.0f));
    // A path running along z has no usable cross product with z, so x takes over.
    if (glm::dot(side, side) < 1e-6f) side = glm::cross(along, glm::vec3(1.0f, 0.0f, 0.0f));
    side = glm::normalize(side);
    const glm::vec3 up = glm::cross(side, along);
    const float a = s * 6.2831853f;
    return PatchPoint{p + radius(t) * (std::cos(a) * side + std::sin(a) * up), p};
  };
}

PatchFn Quad(glm::vec3 bl, glm::vec3 tl, glm::vec3 tr, glm::vec3 br, glm::vec3 outward) {
  return [=](float s, float t) {
    const glm::vec3 bottom = bl + (br - bl) * s, top = tl + (tr - tl) * s;
    const glm::vec3 p = bottom + (top - bottom) * t;
    // The core sits straight behind each point, so `outward` alone decides the facing and need not
    // be of unit length.
    return PatchPoint{p, p - outward};
  };
}

LineArt::LineArt(std::string name, int size) : size_(size) {
  // Drawn in floats, so overlapping soft edges add up as they would on paper, and stored in 8
  // bits once finished.
  texture_ = std::make_unique<engine::Texture>(std::move(name), size, size, engine::Color::White(),
                                               engine::TextureFormat::RGBAFloat);
}

// Blends towards c by coverage and ignores c's alpha: half coverage of 0.18 over white gives 0.59.
// Texels off the texture are dropped, so shapes may overhang its edges.
void LineArt::Plot(int x, int y, engine::Color c, float coverage) {
  if (x < 0 || y < 0 || x >= size_ || y >= size_ || coverage <= 0.0f) return;
  engine::Color& p = texture_->floatTexels[static_cast<size_t>(y) * size_ + x];
  const float k = std::min(1.0f, coverage);
  p = engine::Color(p.r + (c.r - p.r) * k, p.g + (c.g - p.g) * k, p.b + (c.b - p.b) * k, 1.0f);
}

// Rounds outwards to whole texels: v from 0 to 0.06 at size 128 ends at 7.68 and fills rows 0 to
// 7, including the row shared with a patch above.
void LineArt::FillRect(const UvRect& r, engine::Color c) {
  const glm::vec2 a = Px({r.u0, r.v0}), b = Px({r.u1, r.v1});
  for (int y = static_cast<int>(std::floor(a.y)); y < static_cast<int>(std::ceil(b.y)); ++y)
    for (int x = static_cast<int>(std::floor(a.x)); x < static_cast<int>(std::ceil(b.x)); ++x)
      Plot(x, y, c, 1.0f);
}

void LineArt::Line(glm::vec2 a, glm::vec2 b, float width, engine::Color c) {
  const float h = width * 0.5f;
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - h - 1));
  const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + h + 1));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - h - 1));
  const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + h + 1));
  const glm::vec2 ab = b - a;
  // Keeps a zero-length line from dividing by zero; it comes out as a round dot.
  const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Clamping to the segment gives the line round ends.
      const float k = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
      const float d = glm::length(p - (a + ab * k));
      // For width 2, coverage is 1 at distance 0.5, 0.5 at distance 1 and 0 at 1.5.
      Plot(x, y, c, h + 0.5f - d);  // one texel of soft edge
    }
}

void LineArt::Polyline(const std::vector<glm::vec2>& points, float width, engine::Color c,
                       bool closed) {
  // Written as i + 1 < size() so that an empty list does not wrap below zero. Joints are blended
  // twice, once by each segment.
  for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], width, c);
  if (closed && points.size() > 2) Line(points.back(), points.front(), width, c);
}

void LineArt::Disc(glm::vec2 centre, float radius, engine::Color c) {
  for (int y = static_cast<int>(centre.y - radius - 1);
       y <= static_cast<int>(centre.y + radius + 1); ++y)
    for (int x = static_cast<int>(centre.x - radius - 1);
         x <= static_cast<int>(centre.x + radius + 1); ++x) {
      const float d = glm::length(
          glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre);
      Plot(x, y, c, radius + 0.5f - d);
    }
}

// A closed 48-sided outline whose stroke is centred on the radius: radius 7 and width 1.5 cover
// about 6.25 to 7.75.
void LineArt::Ring(glm::vec2 centre, float radius, float width, engine::Color c) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i < 48; ++i) {
    const float a = static_cast<float>(i) / 48.0f * 6.2831853f;
    pts.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  Polyline(pts, width, c, true);
}

void LineArt::PatchLine(const UvRect& r, glm::vec2 a, glm::vec2 b, float width, engine::Color c) {
  Line(Px(r, a.x, a.y), Px(r, b.x, b.y), width, c);
}

// Joins steps + 1 samples with straight lines, so steps must be at least 1 and high enough for the
// curve's waves.
void LineArt::PatchCurve(const UvRect& r, const std::function<glm::vec2(float)>& st, float width,
                         engine::Color c, int steps) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i <= steps; ++i) {
    const glm::vec2 p = st(static_cast<float>(i) / static_cast<float>(steps));
    pts.push_back(Px(r, p.x, p.y));
  }
  Polyline(pts, width, c);
}

void LineArt::Frame(const UvRect& r, float width, engine::Color c) {
  // Half the stroke, in texture space, keeps its width inside the rectangle; only the soft edge
  // reaches past the border.
  const float inset = width * 0.5f / static_cast<float>(size_);
  const UvRect in{r.u0 + inset, r.v0 + inset, r.u1 - inset, r.v1 - inset};
  Polyline({Px({in.u0, in.v0}), Px({in.u0, in.v1}), Px({in.u1, in.v1}), Px({in.u1, in.v0})}, width,
           c, true);
}

// Gives up the texture as well, so a second call returns an empty list and nothing may be drawn
// afterwards.
std::vector<engine::Color> LineArt::TakeTexels() {
  if (!texture_) return {};
  std::vector<engine::Color> texels = std::move(texture_->floatTexels);
  texture_.reset();
  return texels;
}

const engine::Texture* AddLineArt(engine::AssetStore& store, std::string name, int size,
                                  std::function<void(LineArt&)> draw) {
  // Uses the name before the recipe below moves it away.
  auto texture = std::make_unique<engine::Texture>(name, size, size);
  auto recipe = std::make_shared<engine::DeferredTexels>();
  // Each run starts from fresh white art. The recipe outlives this call, so `draw` must own
  // whatever it captures.
  recipe->draw = [name = std::move(name), size, draw = std::move(draw)] {
    LineArt art(name, size);
    draw(art);
    return art.TakeTexels();
  };
  texture->deferred = std::move(recipe);
  return store.Add(std::move(texture));
}

// The lock is held while the mesh is made, so other threads wait for the one result, and `make_`
// must not ask this same object. The returned reference stays valid after unlocking because mesh_
// is not assigned again once make_ is cleared.
const std::shared_ptr<engine::Mesh>& ObjectMesh::Get() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!mesh_ && make_) {
    mesh_ = make_();
    make_ = nullptr;  // what it was made from is not needed again
  }
  return mesh_;
}

bool ObjectMesh::made() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mesh_ != nullptr;
}

std::vector<engine::Color> FacingTexels(const std::shared_ptr<engine::Mesh>& mesh, int size,
                                        glm::vec3 eye, float minFacing) {
  std::vector<engine::Color> texels(static_cast<size_t>(size) * static_cast<size_t>(size),
                                    engine::Color::Clear());
  const auto map = engine::TexelSurfaceMap::For(mesh, size, size);
  const auto tree = engine::MeshBvh::For(*mesh);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      glm::vec3 p;
      if (!map->PositionOf(x, y, p)) continue;
      // The first surface on the line from the eye must be the texel's own place (no other part
      // hides it), and face the eye clearly there.
      engine::MeshBvh::Hit hit;
      const glm::vec3 line = p - eye;
      if (!tree->Raycast(eye, line, 1.01f, engine::MeshBvh::Faces::Both, hit) ||
          std::fabs(1.0f - hit.distance) * glm::length(line) > 0.03f)
        continue;
      const glm::uvec3 tri = mesh->triangles()[hit.triangle];
      const glm::vec3 a = mesh->positions()[tri.x], b = mesh->positions()[tri.y],
                      c = mesh->positions()[tri.z];
      const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
      // The negated test also rejects the NaN normal of a triangle without area.
      if (!(glm::dot(n, glm::normalize(eye - p)) > minFacing)) continue;
      texels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
          engine::Color::White();
    }
  return texels;
}

std::unique_ptr<engine::Texture> FacingMask(std::string name, ObjectMeshPtr mesh, int size,
                                            glm::vec3 eye, float minFacing) {
  auto mask = std::make_unique<engine::Texture>();
  mask->name = std::move(name);
  mask->width = mask->height = size;
  auto recipe = std::make_shared<engine::DeferredTexels>();
  // Holds the shared ObjectMesh, not its mesh, so Get runs only when the mask is drawn.
  recipe->draw = [mesh = std::move(mesh), size, eye, minFacing] {
    return FacingTexels(mesh->Get(), size, eye, minFacing);
  };
  mask->deferred = std::move(recipe);
  return mask;
}

void PlacePaintable::operator()(engine::GameObject& root) const {
  root.transform()->SetPosition(position);
  root.transform()->SetEulerAngles(eulerDegrees);
  AddMesh(root, mesh->Get(), material, true);
  root.AddComponent<engine::PaintSurface>();
  // Runs last, so it can adjust the placement and components set above.
  if (more) more(root);
}

void AddPaintable(engine::AssetStore& store, const std::string& templateName, ObjectMeshPtr mesh,
                  const engine::Texture* mainTexture, glm::vec3 position, glm::vec3 eulerDegrees) {
  auto material = std::make_shared<engine::Material>("Paintable", templateName + "_paint");
  material->SetColor(engine::Color::White());
  material->SetMainTexture(mainTexture);
  auto objectTemplate = std::make_unique<engine::Template>();
  objectTemplate->name = templateName;
  // Stored as a PlacePaintable itself, not wrapped in a lambda, because PaintableOf looks for
  // exactly that type.
  objectTemplate->build =
      PlacePaintable{std::move(mesh), std::move(material), position, eulerDegrees, nullptr};
  store.Add(std::move(objectTemplate));
}

// The pointer leads into the template's own `build`, so it holds only while the template lives and
// `build` is not replaced.
const PlacePaintable* PaintableOf(const engine::Template& objectTemplate) {
  return objectTemplate.build.target<PlacePaintable>();
}

}  // namespace TintoryContent::Objects
