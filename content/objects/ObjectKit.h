// The toolkit the paintable objects are made with: meshes built from parametric patches, each
// patch owning one rectangle of the object's texture (so the texture is laid out in big, clean
// islands and can be drawn on patch by patch), line art drawn into that texture, and the paint
// mask of the texels a player can reach on a still object.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/render/Mesh.h"

namespace engine {
class Material;
}

namespace TintoryContent::Objects {

// Where the painting camera looks from, relative to the root of a level object (the object
// stand's centre): in front (-z) and above. Masks are made for this view.
inline constexpr glm::vec3 kPaintEye{0.0f, 1.2f, -4.2f};
// Level objects stand at their template's own position; bonus objects a little above their stand.
inline constexpr glm::vec3 kLevelObjectPosition{0.0f, 1.5f, 3.2f};
inline constexpr glm::vec3 kBonusObjectOffset{0.0f, 0.35f, 0.0f};

// A rectangle of texture space.
struct UvRect {
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  glm::vec2 At(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

// A point of a patch and a point inside the shape behind it: the surface faces away from `core`.
struct PatchPoint {
  glm::vec3 position;
  glm::vec3 core;
};
using PatchFn = std::function<PatchPoint(float s, float t)>;

class MeshBuilder {
 public:
  // A grid of cols × rows quads over s, t in 0..1, textured with `uv` (s along u, t along v).
  // Triangles are wound to face away from the patch's core.
  void Patch(const PatchFn& f, UvRect uv, int cols, int rows);
  std::shared_ptr<engine::Mesh> Build(std::string name) const;

 private:
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::uvec3> triangles_;
};

// Patches of common shapes. Angles in radians about +y, measured from +x towards +z, so the
// camera-facing side (-z) is at 3π/2 and the range π..2π runs left to right across it.
// A turned shape: radius and height along the profile (t 0..1 bottom to top), s around a0..a1.
// The inside is taken `coreLift` below the axis point of each height (negative: above), which
// tells flat tops and bottoms which way they face.
PatchFn Revolve(std::function<glm::vec2(float t)> profile, float a0, float a1,
                float coreLift = 0.0f, glm::vec3 centre = glm::vec3(0.0f));
// The same with a fixed inside point, for closed round shapes (an apple, a balloon).
PatchFn RevolveAround(std::function<glm::vec2(float t)> profile, float a0, float a1,
                      glm::vec3 inside);
// A tube of radius r(t) along a path (t 0..1); s goes once around.
PatchFn Tube(std::function<glm::vec3(float t)> path, std::function<float(float t)> radius);
// A flat four-cornered face (corners in order bottom-left, top-left, top-right, bottom-right as
// seen from its front); `outward` is its facing.
PatchFn Quad(glm::vec3 bl, glm::vec3 tl, glm::vec3 tr, glm::vec3 br, glm::vec3 outward);

// An object's mesh, made the first time something asks for it (a copy of its template, its
// mask, a picture of it) and then kept: a run shows one or two of the objects, and every mesh
// made at load held its vertices for the whole run. Safe to ask from several threads at once
// (the pictures are drawn on workers).
class ObjectMesh {
 public:
  explicit ObjectMesh(std::function<std::shared_ptr<engine::Mesh>()> make)
      : make_(std::move(make)) {}
  const std::shared_ptr<engine::Mesh>& Get() const;
  bool made() const;  // whether Get has made it yet

 private:
  mutable std::mutex mutex_;
  mutable std::function<std::shared_ptr<engine::Mesh>()> make_;
  mutable std::shared_ptr<engine::Mesh> mesh_;
};
using ObjectMeshPtr = std::shared_ptr<const ObjectMesh>;
inline ObjectMeshPtr MakeObjectMesh(std::function<std::shared_ptr<engine::Mesh>()> make) {
  return std::make_shared<const ObjectMesh>(std::move(make));
}

// The object's texture: white paper with line art, drawn in texel coordinates.
class LineArt {
 public:
  LineArt(std::string name, int size);
  int size() const { return size_; }
  // Texture space to texel coordinates.
  glm::vec2 Px(glm::vec2 uv) const { return uv * static_cast<float>(size_); }
  glm::vec2 Px(const UvRect& r, float s, float t) const { return Px(r.At(s, t)); }

  void FillRect(const UvRect& r, engine::Color c);
  void Line(glm::vec2 a, glm::vec2 b, float width, engine::Color c);
  void Polyline(const std::vector<glm::vec2>& points, float width, engine::Color c,
                bool closed = false);
  void Disc(glm::vec2 centre, float radius, engine::Color c);
  void Ring(glm::vec2 centre, float radius, float width, engine::Color c);
  // Lines inside a patch, in its s, t coordinates.
  void PatchLine(const UvRect& r, glm::vec2 a, glm::vec2 b, float width, engine::Color c);
  void PatchCurve(const UvRect& r, const std::function<glm::vec2(float)>& st, float width,
                  engine::Color c, int steps = 48);
  // The rectangle's border, as the outline of a face.
  void Frame(const UvRect& r, float width, engine::Color c);

  // The texels drawn, row 0 at the bottom; the art is empty afterwards.
  std::vector<engine::Color> TakeTexels();

 private:
  void Plot(int x, int y, engine::Color c, float coverage);
  int size_;
  std::unique_ptr<engine::Texture> texture_;
};

// Adds the texture "name" of size × size texels, its line art drawn by `draw` when the texels are
// first shown or read (engine::DrawDeferred), and drawn again should the renderer have given them
// up after its upload. `draw` must draw the same art every time.
const engine::Texture* AddLineArt(engine::AssetStore& store, std::string name, int size,
                                  std::function<void(LineArt&)> draw);

// Colours of the line art.
inline const engine::Color kInk{0.18f, 0.16f, 0.2f, 1.0f};
inline const engine::Color kSoftInk{0.6f, 0.6f, 0.66f, 1.0f};
inline const engine::Color kShade{0.9f, 0.9f, 0.93f, 1.0f};

// The mask of texels a player can reach on the still object seen from `eye` (object space):
// texels whose surface faces the eye by more than `minFacing` (cosine) and that no other part of
// the object hides from it. FacingTexels works them out (a ray cast per texel: milliseconds an
// object); FacingMask makes a texture that works them out the first time they are read
// (engine::DrawDeferred), since a run paints only a few of the objects, and makes the mesh then
// if nothing has yet. Main thread: the mesh's ray-cast tree is built on first use.
std::vector<engine::Color> FacingTexels(const std::shared_ptr<engine::Mesh>& mesh, int size,
                                        glm::vec3 eye, float minFacing);
std::unique_ptr<engine::Texture> FacingMask(std::string name, ObjectMeshPtr mesh, int size,
                                            glm::vec3 eye, float minFacing);

// A paintable object template's build: mesh filter, "Paintable" renderer (white, the line art as
// "_MainTex"), mesh collider and paint surface on the root, placed at `position`; then `more`,
// when set. The mesh is made with the first copy (or the first tree read from the template).
struct PlacePaintable {
  ObjectMeshPtr mesh;
  std::shared_ptr<engine::Material> material;
  glm::vec3 position{0.0f};
  glm::vec3 eulerDegrees{0.0f};
  std::function<void(engine::GameObject& root)> more;
  void operator()(engine::GameObject& root) const;
};
// Registers a paintable object template (PlacePaintable).
void AddPaintable(engine::AssetStore& store, const std::string& templateName, ObjectMeshPtr mesh,
                  const engine::Texture* mainTexture, glm::vec3 position,
                  glm::vec3 eulerDegrees = glm::vec3(0.0f));
// What a template made by AddPaintable places, or null for any other template: pictures of the
// object read it instead of the template's tree, so that looking does not make the mesh.
const PlacePaintable* PaintableOf(const engine::Template& objectTemplate);

// Adds the level objects ("obj_*") and their masks ("mask_*"), and the bonus objects ("bonus_*").
void RegisterLevelObjects(engine::AssetStore& store);
void RegisterBonusObjects(engine::AssetStore& store);
// More single objects, and the objects of level families (one template per stage).
void RegisterSingleObjects(engine::AssetStore& store);
void RegisterFamilyObjects(engine::AssetStore& store);

}  // namespace TintoryContent::Objects
