#include "content/art/Vessels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>
#include <mutex>

#include "content/art/Snapshot.h"
#include "content/meshes/Primitives.h"
#include "content/objects/ObjectKit.h"
#include "content/scene/SceneParts.h"

namespace TintoryContent::Art {

using engine::Color;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWall = 0.06f;
constexpr float kFloor = 0.05f;  // just under the liquid's bottom

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float Bump(float x, float centre, float width) {
  const float k = (x - centre) / width;
  return std::exp(-k * k);
}
// Shortest angle between a and b.
float AngleTo(float a, float b) {
  return std::remainder(a - b, 2.0f * kPi);
}

// A turned glass: an outer and an inner wall joined by a rounded rim, closed by a bottom and an
// inner floor. The cross-section can be shaped (squared, fluted, a spout) and the rim lifted
// per angle (scallops); faceted glasses get flat facets between their segments.
struct Turned {
  float height = 1.5f;
  std::function<float(float y)> outer;
  std::function<float(float y)> inner;
  std::function<float(float angle, float y)> section = [](float, float) { return 1.0f; };
  std::function<float(float angle)> rimLift = [](float) { return 0.0f; };
  int segments = 64;
  bool faceted = false;
};

std::shared_ptr<engine::Mesh> Build(const std::string& name, const Turned& g) {
  struct P {
    float r, y;
  };
  std::vector<P> profile;
  const float h = g.height;
  const int rows = 40;
  profile.push_back({0.0f, 0.0f});
  profile.push_back({g.outer(0.0f) - 0.025f, 0.0f});  // a small bevel round the foot
  for (int i = 0; i <= rows; ++i) {
    const float y = 0.025f + (h - 0.025f) * static_cast<float>(i) / static_cast<float>(rows);
    profile.push_back({g.outer(y), y});
  }
  const float ro = g.outer(h), ri = g.inner(h);
  const float mid = 0.5f * (ro + ri), half = 0.5f * (ro - ri);
  for (int i = 1; i < 6; ++i) {
    const float a = kPi * static_cast<float>(i) / 6.0f;
    profile.push_back({mid + half * std::cos(a), h + half * std::sin(a)});
  }
  for (int i = rows; i >= 0; --i) {
    const float y = kFloor + (h - kFloor) * static_cast<float>(i) / static_cast<float>(rows);
    profile.push_back({g.inner(y), y});
  }
  profile.push_back({0.0f, kFloor});

  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> uv;
  std::vector<glm::uvec3> triangles;
  const int n = g.segments;
  // Faceted: every segment has its own two columns, so each facet is lit flat.
  const int columns = g.faceted ? 2 * n : n + 1;
  auto angleOf = [&](int column) {
    const int s = g.faceted ? column / 2 + column % 2 : column;
    return 2.0f * kPi * static_cast<float>(s) / static_cast<float>(n);
  };
  const float liftZone = 0.2f;
  for (size_t i = 0; i < profile.size(); ++i) {
    for (int c = 0; c < columns; ++c) {
      const float a = angleOf(c);
      const float r = profile[i].r * g.section(a, profile[i].y);
      float y = profile[i].y;
      if (y > h - liftZone) y += g.rimLift(a) * Smooth(h - liftZone, h, y);
      positions.push_back({r * std::cos(a), y, r * std::sin(a)});
      uv.push_back({a / (2.0f * kPi), static_cast<float>(i) / static_cast<float>(profile.size())});
    }
  }
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < n; ++s) {
      const int c0 = g.faceted ? 2 * s : s, c1 = g.faceted ? 2 * s + 1 : s + 1;
      const unsigned a = static_cast<unsigned>(i * columns + c0);
      const unsigned b = static_cast<unsigned>(i * columns + c1);
      const unsigned c = a + static_cast<unsigned>(columns), d = b + static_cast<unsigned>(columns);
      // Clockwise seen from outside while the profile climbs (left-handed front faces).
      triangles.push_back({a, c, b});
      triangles.push_back({b, c, d});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  return mesh;
}

// The mug's handle: a tube bent from low on the wall out and back up, `angle` round from +x.
void AddHandle(engine::Mesh& mesh, float angle) {
  const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
  Objects::MeshBuilder b;
  b.Patch(Objects::Tube(
              [out](float t) {
                const float phi = -0.5f * kPi + kPi * t;
                return out * (0.97f + 0.25f * std::cos(phi)) +
                       glm::vec3(0.0f, 0.7f + 0.33f * std::sin(phi), 0.0f);
              },
              [](float) { return 0.075f; }),
          Objects::UvRect{}, 12, 20);
  const auto handle = b.Build("handle");
  std::vector<glm::vec3> positions = mesh.positions();
  std::vector<glm::vec2> uv = mesh.uv();
  std::vector<glm::uvec3> triangles = mesh.triangles();
  const unsigned base = static_cast<unsigned>(positions.size());
  positions.insert(positions.end(), handle->positions().begin(), handle->positions().end());
  uv.insert(uv.end(), handle->uv().begin(), handle->uv().end());
  for (glm::uvec3 t : handle->triangles()) triangles.push_back(t + glm::uvec3(base));
  mesh.SetPositions(std::move(positions));
  mesh.SetUV(std::move(uv));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
}

std::shared_ptr<engine::Mesh> Beaker() {
  Turned g;
  g.height = 1.5f;
  g.outer = [h = g.height](float y) {
    return 0.955f + 0.03f * y / h + 0.035f * Smooth(h - 0.08f, h, y);
  };
  g.inner = [o = g.outer](float y) { return o(y) - kWall; };
  g.section = [h = g.height](float a, float y) {  // a pouring lip on the left
    return 1.0f + 0.08f * Bump(AngleTo(a, kPi), 0.0f, 0.22f) * Smooth(h - 0.3f, h, y);
  };
  return Build("vessel_beaker", g);
}

std::shared_ptr<engine::Mesh> Jar() {
  Turned g;
  g.height = 1.74f;
  auto body = [](float y) { return 0.98f - 0.14f * Smooth(1.3f, 1.5f, y); };
  g.outer = [body, h = g.height](float y) {
    return body(y) + 0.025f * (Bump(y, 1.58f, 0.025f) + Bump(y, 1.66f, 0.025f)) +
           0.02f * Smooth(h - 0.05f, h, y);
  };
  g.inner = [body](float y) { return body(y) - kWall; };
  return Build("vessel_jar", g);
}

std::shared_ptr<engine::Mesh> Flask() {  // a tall graduated cylinder on a foot
  Turned g;
  g.height = 2.15f;
  auto body = [h = g.height](float y) { return 0.95f + 0.03f * Smooth(h - 0.1f, h, y); };
  g.outer = [body](float y) {
    float ridges = 0.0f;
    for (int k = 0; k < 6; ++k) ridges += Bump(y, 0.45f + 0.3f * static_cast<float>(k), 0.012f);
    return std::max(body(y), 1.07f - 0.12f * Smooth(0.09f, 0.16f, y)) + 0.012f * ridges;
  };
  g.inner = [body](float y) { return body(y) - kWall; };
  g.section = [h = g.height](float a, float y) {
    return 1.0f + 0.06f * Bump(AngleTo(a, kPi), 0.0f, 0.2f) * Smooth(h - 0.2f, h, y);
  };
  return Build("vessel_flask", g);
}

std::shared_ptr<engine::Mesh> Tumbler() {  // ten flat facets, a flat one towards the player
  Turned g;
  g.height = 1.42f;
  g.segments = 10;
  g.faceted = true;
  g.outer = [h = g.height](float y) { return 1.0f + 0.08f * y / h; };
  g.inner = [o = g.outer](float y) { return o(y) - kWall; };
  return Build("vessel_tumbler", g);
}

std::shared_ptr<engine::Mesh> Mug() {
  Turned g;
  g.height = 1.36f;
  g.outer = [h = g.height](float y) { return 1.0f + 0.02f * Smooth(h - 0.06f, h, y); };
  g.inner = [](float) { return 0.93f; };
  auto mesh = Build("vessel_mug", g);
  AddHandle(*mesh, 0.2f);  // on the right, turned a little away so it stays on screen
  return mesh;
}

std::shared_ptr<engine::Mesh> Square() {  // a rounded square, a flat side to the front
  Turned g;
  g.height = 1.56f;
  g.segments = 96;
  g.outer = [](float y) { return 0.98f + 0.03f * Smooth(1.42f, 1.45f, y); };
  g.inner = [](float) { return 0.92f; };
  g.section = [](float a, float) {
    const float c = std::pow(std::fabs(std::cos(a)), 4.0f),
                s = std::pow(std::fabs(std::sin(a)), 4.0f);
    return 1.0f / std::pow(c + s, 0.25f);
  };
  return Build("vessel_square", g);
}

std::shared_ptr<engine::Mesh> Vase() {  // fluted, opening like a tulip, a scalloped rim
  Turned g;
  g.height = 1.86f;
  g.segments = 112;
  auto body = [h = g.height](float y) {
    const float k = std::max(0.0f, (y - 1.3f) / (h - 1.3f));
    return 0.985f + 0.13f * k * k;
  };
  g.outer = [body](float y) { return body(y) + 0.03f * (1.0f - Smooth(0.04f, 0.1f, y)); };
  g.inner = [body](float y) { return body(y) - kWall; };
  g.section = [](float a, float) { return 1.0f + 0.035f * std::cos(14.0f * a); };
  g.rimLift = [](float a) { return 0.05f * std::cos(14.0f * a); };
  return Build("vessel_vase", g);
}

std::shared_ptr<engine::Mesh> Bowl() {  // round-bellied, drawn in to a lipped mouth
  Turned g;
  g.height = 1.66f;
  auto body = [](float y) {
    if (y <= 1.28f) return 0.965f + 0.15f * std::sin(kPi * y / 1.45f);
    const float top = 0.965f + 0.15f * std::sin(kPi * 1.28f / 1.45f);
    return top + (0.8f - top) * Smooth(1.28f, 1.58f, y);
  };
  g.outer = [body, h = g.height](float y) { return body(y) + 0.05f * Smooth(h - 0.08f, h, y); };
  g.inner = [body](float y) { return body(y) - kWall; };
  return Build("vessel_bowl", g);
}

std::shared_ptr<engine::Mesh> Bottle() {
  Turned g;
  g.height = 2.32f;
  auto body = [](float y) { return 0.97f - 0.31f * Smooth(1.3f, 1.78f, y); };
  g.outer = [body, h = g.height](float y) {
    return body(y) + 0.05f * Smooth(h - 0.1f, h - 0.05f, y);
  };
  g.inner = [body](float y) { return body(y) - kWall; };
  return Build("vessel_bottle", g);
}

std::shared_ptr<engine::Mesh> MeshFor(const std::string& name) {
  if (name == "beaker") return Beaker();
  if (name == "jar") return Jar();
  if (name == "flask") return Flask();
  if (name == "tumbler") return Tumbler();
  if (name == "mug") return Mug();
  if (name == "square") return Square();
  if (name == "vase") return Vase();
  if (name == "bowl") return Bowl();
  return Bottle();
}

}  // namespace

const std::vector<VesselLook>& VesselLooks() {
  static const std::vector<VesselLook> looks = {
      {"beaker", Color(0.85f, 0.95f, 1.0f, 0.35f), Color(0.3f, 0.6f, 1.0f)},
      {"jar", Color(0.8f, 0.95f, 0.92f, 0.35f), Color(1.0f, 0.45f, 0.55f)},
      {"flask", Color(0.9f, 0.95f, 1.0f, 0.3f), Color(0.45f, 0.85f, 0.35f)},
      {"tumbler", Color(0.78f, 0.84f, 0.95f, 0.4f), Color(1.0f, 0.82f, 0.2f)},
      {"mug", Color(1.0f, 0.93f, 0.82f, 0.38f), Color(1.0f, 0.55f, 0.2f)},
      {"square", Color(0.88f, 0.96f, 1.0f, 0.35f), Color(0.65f, 0.4f, 0.95f)},
      {"vase", Color(1.0f, 0.86f, 0.92f, 0.38f), Color(0.95f, 0.3f, 0.7f)},
      {"bowl", Color(0.82f, 0.96f, 1.0f, 0.33f), Color(0.2f, 0.8f, 0.75f)},
      {"bottle", Color(0.76f, 0.95f, 0.8f, 0.4f), Color(0.9f, 0.2f, 0.25f)},
  };
  return looks;
}

std::shared_ptr<engine::Mesh> VesselMesh(const std::string& name) {
  // A glass is thousands of vertices and only the selected one stands in the scene: the others
  // are made while their shop icon is drawn and given up after it. The one last placed stays, so
  // the next level's copy of it is not made again while the old scene lets go of it.
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<engine::Mesh>> made;
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<engine::Mesh>& slot = made[name];
  std::shared_ptr<engine::Mesh> mesh = slot.lock();
  if (!mesh) {
    mesh = MeshFor(name);
    slot = mesh;
  }
  return mesh;
}

namespace {
// A vessel template's build: the glass from VesselMesh, so only a placed vessel holds its mesh.
struct PlaceVessel {
  std::string name;
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<std::shared_ptr<engine::Mesh>> placed;  // the last vessel placed, any of them
  void operator()(engine::GameObject& root) const {
    *placed = VesselMesh(name);
    AddMesh(root, *placed, material, false);
  }
};
}  // namespace

void RegisterVessels(engine::AssetStore& store) {
  auto placed = std::make_shared<std::shared_ptr<engine::Mesh>>();
  for (const VesselLook& look : VesselLooks()) {
    auto material = std::make_shared<engine::Material>("Glass", "vessel_" + look.name + "_glass");
    material->SetColor(look.glass);
    material->renderQueue = engine::Material::kTransparentQueue;
    auto t = std::make_unique<engine::Template>();
    t->name = "vessel_" + look.name;
    t->build = PlaceVessel{look.name, material, placed};
    store.Add(std::move(t));
  }
}

const VesselLook* LookOf(const engine::Template& vesselTemplate) {
  const PlaceVessel* place = vesselTemplate.build.target<PlaceVessel>();
  if (!place) return nullptr;
  for (const VesselLook& look : VesselLooks())
    if (look.name == place->name) return &look;
  return nullptr;
}

std::vector<Color> RenderVesselIcon(const engine::Mesh& mesh, Color glass, Color liquid, int size) {
  float top = 0.0f;
  std::vector<glm::vec3> points;
  for (const glm::vec3& p : mesh.positions()) top = std::max(top, p.y);
  for (size_t i = 0; i < mesh.positions().size(); i += 7) points.push_back(mesh.positions()[i]);
  points.push_back({0.0f, 0.0f, 0.0f});
  // In six bands of rows: the glass's thousands of see-through triangles wait for Finish
  // anyway, and the supersampled buffers of the whole icon were 5.8 MB.
  Snapshot shot(size, size, 3, 6);
  // From a little higher than the game camera, so the rim shows the glass's cross-section.
  const glm::vec3 direction(0.0f, -0.55f, 1.0f);
  shot.SetCamera(
      SnapshotCamera::Framing(points, direction, 30.0f, 1.0f, 0.06f, 0.04f, 0.94f, 0.96f));

  SnapshotMaterial shadow;
  shadow.texture = &SoftShadowTexture();
  shadow.lit = false;
  shadow.transparent = true;
  shot.Draw(FlatQuad(),
            glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.002f, 0.0f}), {2.8f, 1.0f, 2.8f}),
            shadow);

  const float level = std::min(kLiquidTop, kLiquidBottom + 0.4f * (top - kLiquidBottom));
  const auto column = Meshes::Cylinder("icon_liquid", kLiquidRadius, level - kLiquidBottom, 48);
  SnapshotMaterial body;
  body.color = liquid;
  body.specular = 0.12f;
  shot.Draw(*column, glm::translate(glm::mat4(1.0f), {0.0f, kLiquidBottom, 0.0f}), body);

  SnapshotMaterial glassLook;
  // Bluer and firmer at the edges than in the game: the shop's buttons are pale themselves.
  glassLook.color = Color(glass.r * 0.85f, glass.g * 0.9f, glass.b, glass.a * 0.8f);
  glassLook.transparent = true;
  glassLook.rim = 1.2f;
  glassLook.rimColor = Color(0.4f, 0.6f, 0.88f);
  glassLook.specular = 0.9f;
  shot.Draw(mesh, glm::mat4(1.0f), glassLook);
  return shot.Finish();
}

}  // namespace TintoryContent::Art
