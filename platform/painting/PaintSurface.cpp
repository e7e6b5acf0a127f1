/*
 * Turns brush strokes into texel writes on one texture for each distinct material name. Sync
 * creates those textures and hangs them on the materials, MapOf keeps the texel-to-surface map in
 * step with the mesh, and Unhook takes the textures off again before they die. The public paint
 * and erase calls are thin fronts for Stroke3D or StrokeUV; both let Prepare check the brush and
 * fill a Stamp, then ask Stamp for a weight and a write at each texel in reach. The sets are made
 * lazily, so entry points first call Sync when there are none. The decoded brush shape is shared
 * state that each Stamp merely points at.
 */
#include "platform/painting/PaintSurface.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <sstream>

#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

namespace {

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Color c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Needs edge0 below edge1, or x off the edge when the two are equal, since the division is by
// their difference. Weight calls it only with rho above hardness, which keeps to that even at
// hardness 1.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Two directions across `normal`, for laying the brush texture on the surface.
void TangentBasis(glm::vec3 normal, glm::vec3& t1, glm::vec3& t2) {
  // A helper parallel to the normal would make the cross product zero and normalize would yield
  // NaN, so a nearly vertical normal switches to the x axis.
  const glm::vec3 helper =
      std::abs(normal.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  // The normal must already be unit length, because t2 is not normalised again. For normal (0, 0,
  // 1) this gives t1 = (1, 0, 0) and t2 = (0, 1, 0).
  t1 = glm::normalize(glm::cross(helper, normal));
  t2 = glm::cross(normal, t1);
}

// Weights this close to 1 count as full strength, so a full stamp leaves the exact colour even
// when a brush texture's white reads back a rounding step short of 1.
constexpr float kFullStrength = 0.9999f;

// A zero, tiny, infinite or NaN length all end in the fallback, as a NaN fails the first
// comparison. Callers use a zero fallback to detect that there is no usable direction.
glm::vec3 UnitOr(glm::vec3 v, glm::vec3 fallback) {
  const float len = glm::length(v);
  return len > 1e-12f && std::isfinite(len) ? v / len : fallback;
}

}  // namespace

// One stroke's brush, resolved: what a texel at a given place in the brush circle receives.
struct PaintSurface::Stamp {
  Color color = Color::White();
  bool erase = false;
  bool replace = false;
  float radius = 0.0f;
  float hardness = 0.5f;
  float opacity = 1.0f;
  // Borrowed from the surface's shape_, so a stamp is good only until the next Prepare, which may
  // rewrite that vector.
  const std::vector<float>* shape = nullptr;  // brush texture shape, or null for the round brush
  int shapeWidth = 0, shapeHeight = 0;

  // (px, py): the place in the brush circle, each -1..1; rho: distance from the centre, 0..1.
  float Weight(float px, float py, float rho) const {
    // With a brush texture, rho is ignored and the place in the circle picks the value; without
    // one, only rho matters. With hardness 0.5 and rho 0.75 the falloff is halfway, giving 0.5
    // before opacity.
    float s;
    if (shape) {
      s = Sample(0.5f + 0.5f * px, 0.5f + 0.5f * py);
    } else if (rho <= hardness) {
      s = 1.0f;
    } else {
      s = 1.0f - SmoothStep(hardness, 1.0f, rho);
    }
    return s * opacity;
  }

  // Bilinear read of the shape at brush-texture coordinates (0..1 across the texture).
  float Sample(float u, float v) const {
    // Texel centres sit at half steps, hence the -0.5. At u = 0.5 on a shape 4 wide, fx is 1.5,
    // which blends texels 1 and 2 equally. The clamp repeats the border texel instead of reading
    // outside the vector.
    const float fx = std::clamp(u * static_cast<float>(shapeWidth) - 0.5f, 0.0f,
                                static_cast<float>(shapeWidth - 1));
    const float fy = std::clamp(v * static_cast<float>(shapeHeight) - 0.5f, 0.0f,
                                static_cast<float>(shapeHeight - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // On the last column or row the neighbour would be out of range, so it falls back to the same
    // texel, and the blend then returns that texel's value.
    const int x1 = std::min(x0 + 1, shapeWidth - 1), y1 = std::min(y0 + 1, shapeHeight - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const auto at = [&](int x, int y) { return (*shape)[static_cast<size_t>(y) * shapeWidth + x]; };
    const float bottom = at(x0, y0) * (1.0f - tx) + at(x1, y0) * tx;
    const float top = at(x0, y1) * (1.0f - tx) + at(x1, y1) * tx;
    return bottom * (1.0f - ty) + top * ty;
  }

  // Applies weight w to texel i of `target`; true when it was touched.
  bool Apply(Texture& target, size_t i, float w) const {
    // Written as a negated comparison so that a NaN weight is refused along with zero and negative
    // ones.
    if (!(w > 0.0f)) return false;
    // Erasing comes first so it overrides the blend mode, and any positive weight is enough to
    // reset the texel completely.
    if (erase) {
      target.SetTexel(i, Color::White());
    } else if (replace || w > kFullStrength) {
      target.SetTexel(i, color);
    } else {
      // At weight 0.25, opaque red (1, 0, 0, 1) over white leaves (1, 0.75, 0.75, 1) before the
      // texture's own rounding.
      w = std::min(w, 1.0f);
      // Written as a weighted sum so a full-strength texel takes the colour exactly.
      target.SetTexel(i, target.Texel(i) * (1.0f - w) + color * w);
    }
    return true;
  }
};

// The destructor body runs while sets_ still exists, so the materials are released before the
// textures they point at are freed. After OnDestroy this second call finds empty lists and does
// nothing.
PaintSurface::~PaintSurface() {
  Unhook();
}

void PaintSurface::Awake() {
  Sync(true);
}

void PaintSurface::OnDestroy() {
  Unhook();
}

// The materials must not keep pointing at textures that go with this component.
void PaintSurface::Unhook() {
  for (auto& set : sets_) {
    for (const std::weak_ptr<Material>& weak : set->materials) {
      // The material may have died before this component, in which case lock gives null and there
      // is nothing to undo. One that has since been given a different texture is left as it is.
      const std::shared_ptr<Material> material = weak.lock();
      if (material && material->HasTexture(kPaintTextureProperty) &&
          material->GetTexture(kPaintTextureProperty) == &set->texture->cpu)
        material->SetTexture(kPaintTextureProperty, nullptr);
    }
    set->materials.clear();
  }
}

// Only a repeat of the immediately preceding message is dropped: A, A, B, A logs A, B, A. Messages
// must therefore be stable text, without counters or positions, or a held-down brush would log on
// every stroke.
void PaintSurface::Warn(const std::string& message) {
  if (message == lastWarning_) return;
  lastWarning_ = message;
  const std::string objectName = gameObject() ? gameObject()->name() : std::string("?");
  Log::Warning("PaintSurface on '", objectName, "': ", message);
}

// Can be called again at any time: existing sets are found by name and keep their paint, and only
// materials not yet showing their texture are changed. A renderer with an empty material list
// still returns true, so callers check sets_ afterwards.
bool PaintSurface::Sync(bool quiet) {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) {
    if (!quiet) Warn("no MeshRenderer on the object, so there is nothing to paint");
    return false;
  }
  const std::vector<Material*> own = renderer->materials();  // copies of our own to change
  const std::vector<Renderer::MaterialPtr>& slots = renderer->sharedMaterials();
  if (own.empty() && !quiet)
    Warn("the MeshRenderer has no materials, so there is nothing to paint");
  for (size_t i = 0; i < own.size() && i < slots.size(); ++i) {
    Material* material = own[i];
    if (!material) continue;
    // Must look up with warn off, because Find with warn on calls back into Sync. Two slots whose
    // materials share a name end up sharing one set, and so one paint texture.
    PaintSet* set = Find(material->name, false);
    if (!set) {
      auto created = std::make_unique<PaintSet>();
      created->materialName = material->name;
      // Read once, when the set is made; this also fixes the paint texture's size, so a later
      // change of the material's main texture does not alter either.
      created->mainTexture =
          material->HasTexture("_MainTex") ? material->GetTexture("_MainTex") : nullptr;
      int width = kDefaultTextureSize, height = kDefaultTextureSize;
      if (const Texture* main = created->mainTexture) {
        if (main->width > 0 && main->height > 0) {
          width = main->width;
          height = main->height;
        } else {
          Warn("main texture '" + main->name + "' of material '" + material->name +
               "' has no size; its paint texture is " + std::to_string(kDefaultTextureSize) +
               " x " + std::to_string(kDefaultTextureSize));
        }
      }
      const std::string objectName = gameObject() ? gameObject()->name() : std::string();
      created->texture = std::make_unique<RenderTexture>(
          objectName + "." + material->name + "._PaintTex", width, height, textureFormat_);
      // Starts the texture as unpainted white before any material shows it.
      Graphics::Clear(*created->texture, Color::White());
      set = created.get();
      sets_.push_back(std::move(created));
      MapOf(*set, true);  // built now, at load, rather than on the first stroke
    }
    // Materials hold the address of the set's CPU texture. Sets are held through unique_ptr, so
    // that address survives growth of the sets_ vector.
    const Texture* shown = &set->texture->cpu;
    if (!material->HasTexture(kPaintTextureProperty) ||
        material->GetTexture(kPaintTextureProperty) != shown) {
      material->SetTexture(kPaintTextureProperty, shown);
      // Held weakly so that this list does not prolong a material's life; Unhook later locks each
      // one. It is added only when the texture was newly assigned, which keeps repeated Sync calls
      // from piling up duplicates.
      set->materials.push_back(slots[i]);
    }
  }
  return true;
}

PaintSurface::PaintSet* PaintSurface::Find(std::string_view materialName, bool warn) {
  for (auto& set : sets_)
    if (set->materialName == materialName) return set.get();
  // The quiet form is a pure search with no side effects, which is what Sync relies on.
  if (!warn) return nullptr;
  // A material may have been put on the renderer since; give it its texture.
  if (!Sync(false)) return nullptr;
  // Searched again because Sync may have added sets. A miss now means the renderer really has no
  // material of that name.
  for (auto& set : sets_)
    if (set->materialName == materialName) return set.get();
  Warn("no material named '" + std::string(materialName) + "' on the renderer");
  return nullptr;
}

// Returns the set's map, making a new one when the mesh object or its geometry revision has
// changed. The pointer is owned by set.map, so it is good only until a later call replaces it. A
// map without mapped texels is still returned, as it can answer surface queries.
const TexelSurfaceMap* PaintSurface::MapOf(PaintSet& set, bool quiet) {
  auto* filter = GetComponent<MeshFilter>();
  const std::shared_ptr<Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
  if (!mesh) {
    if (!quiet) Warn("no mesh to paint (a MeshFilter with a mesh is needed)");
    return nullptr;
  }
  // Compares ownership rather than addresses, so a new mesh allocated where a freed one used to be
  // is not mistaken for it. Neither pointer coming before the other means they share one owner.
  const bool sameMesh =
      !set.mapMesh.owner_before(mesh) && !mesh.owner_before(set.mapMesh) && !set.mapMesh.expired();
  if (!set.map || !sameMesh || set.mapRevision != mesh->geometryRevision()) {
    set.map = TexelSurfaceMap::For(mesh, set.texture->width(), set.texture->height());
    set.mapMesh = mesh;
    set.mapRevision = mesh->geometryRevision();
  }
  if (set.map && set.map->mappedTexelCount() == 0 && !quiet)
    Warn("mesh '" + mesh->name + "' has no texture coordinates to paint");
  return set.map.get();
}

const Texture* PaintSurface::GetMainTexture(std::string_view materialName) {
  if (sets_.empty()) Sync(false);
  const PaintSet* set = Find(materialName, true);
  return set ? set->mainTexture : nullptr;
}

RenderTexture* PaintSurface::GetPaintTexture(std::string_view materialName) {
  if (sets_.empty()) Sync(false);
  PaintSet* set = Find(materialName, true);
  return set ? set->texture.get() : nullptr;
}

std::vector<std::string> PaintSurface::materialNames() {
  if (sets_.empty()) Sync(false);
  std::vector<std::string> names;
  for (const auto& set : sets_) names.push_back(set->materialName);
  return names;
}

std::shared_ptr<const TexelSurfaceMap> PaintSurface::GetTexelMap(std::string_view materialName) {
  if (sets_.empty()) Sync(false);
  PaintSet* set = Find(materialName, true);
  if (!set || !MapOf(*set, true)) return nullptr;
  // Hands out shared ownership, so the caller's map stays alive even if the next stroke replaces
  // the set's own.
  return set->map;
}

void PaintSurface::SetTextureFormat(TextureFormat format) {
  textureFormat_ = format;
  for (auto& set : sets_) {
    Texture& cpu = set->texture->cpu;
    if (cpu.format == format) continue;
    // The texels are copied out first, because Allocate below refills the storage with white. The
    // Texture object itself stays in place, so materials pointing at it need no update.
    const std::vector<Color> kept = cpu.GetPixels();
    cpu.format = format;
    cpu.Allocate(cpu.width, cpu.height, Color::White());
    for (size_t i = 0; i < kept.size() && i < cpu.texelCount(); ++i) cpu.SetTexel(i, kept[i]);
  }
}

void PaintSurface::FillWithColor(Color color) {
  if (sets_.empty()) Sync(false);
  for (auto& set : sets_) Graphics::Clear(*set->texture, color);
}

void PaintSurface::ClearTexture() {
  FillWithColor(Color::White());
}

bool PaintSurface::ReadBack(Texture& out) {
  if (sets_.empty()) Sync(false);
  // Still empty after Sync means there is no renderer or no material, so there is no first set to
  // read.
  if (sets_.empty()) return false;
  return ReadBack(sets_.front()->materialName, out);
}

bool PaintSurface::ReadBack(std::string_view materialName, Texture& out) {
  if (sets_.empty()) Sync(false);
  const PaintSet* set = Find(materialName, true);
  if (!set) return false;
  CopyOpaque(set->texture->cpu, out);  // RGB only, as a GPU read-back into RGB gives
  return true;
}

// --- strokes ---

bool PaintSurface::Paint(const PaintBrushSettings& brush, const RaycastHit& hit) {
  if (!hit.collider) {
    if (enabled()) Warn("ray-cast hit without a collider (a miss?) cannot be painted");
    return false;
  }
  return Stroke3D(brush, "ray-cast hit", hit.point, hit.normal, false, false);
}
bool PaintSurface::PaintAtWorldPoint(const PaintBrushSettings& brush, glm::vec3 worldPoint) {
  return Stroke3D(brush, "world point", worldPoint, glm::vec3(0.0f), false, false);
}
bool PaintSurface::PaintNearestTriangleSurface(const PaintBrushSettings& brush,
                                               glm::vec3 worldPoint) {
  return Stroke3D(brush, "world point", worldPoint, glm::vec3(0.0f), true, false);
}
bool PaintSurface::PaintUVDirect(const PaintBrushSettings& brush, glm::vec2 uv) {
  return StrokeUV(brush, uv, false);
}
bool PaintSurface::Erase(const PaintBrushSettings& brush, const RaycastHit& hit) {
  if (!hit.collider) {
    if (enabled()) Warn("ray-cast hit without a collider (a miss?) cannot be erased");
    return false;
  }
  return Stroke3D(brush, "ray-cast hit", hit.point, hit.normal, false, true);
}
bool PaintSurface::EraseAtWorldPoint(const PaintBrushSettings& brush, glm::vec3 worldPoint) {
  return Stroke3D(brush, "world point", worldPoint, glm::vec3(0.0f), false, true);
}
bool PaintSurface::EraseNearestTriangleSurface(const PaintBrushSettings& brush,
                                               glm::vec3 worldPoint) {
  return Stroke3D(brush, "world point", worldPoint, glm::vec3(0.0f), true, true);
}
bool PaintSurface::EraseUVDirect(const PaintBrushSettings& brush, glm::vec2 uv) {
  return StrokeUV(brush, uv, true);
}

// Checks the brush and copies it into the stamp with its ranges clamped. False means the stroke
// must not go on; an unusable brush texture is milder, giving a warning and the round brush.
// Erasing skips the colour check, since the colour is not used then.
bool PaintSurface::Prepare(const PaintBrushSettings& brush, Stamp& stamp, bool erase) {
  if (!std::isfinite(brush.scale) || !(brush.scale > 0.0f)) {
    std::ostringstream message;
    message << "brush scale " << brush.scale << " is not a positive radius; nothing painted";
    Warn(message.str());
    return false;
  }
  if (!erase && !Finite(brush.color)) {
    Warn("brush colour is not a finite colour; nothing painted");
    return false;
  }
  if (!std::isfinite(brush.hardness) || !std::isfinite(brush.opacity)) {
    Warn("brush hardness or opacity is not a finite number; nothing painted");
    return false;
  }
  stamp.color = brush.color;
  stamp.erase = erase;
  stamp.replace = brush.colorBlendMode == ColorBlendMode::Replace;
  stamp.radius = brush.scale;
  stamp.hardness = std::clamp(brush.hardness, 0.0f, 1.0f);
  // An erasing stamp ignores the brush's opacity; otherwise a brush at opacity 0 would produce
  // zero weights and erase nothing.
  stamp.opacity = erase ? 1.0f : std::clamp(brush.opacity, 0.0f, 1.0f);

  const Texture* tex = brush.brushTexture;
  if (!tex) return true;
  if (tex->width <= 0 || tex->height <= 0 ||
      tex->texelCount() != static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height)) {
    Warn("brush texture '" + tex->name + "' has no usable texels; painting with a round brush");
    return true;
  }
  // Decoding walks the whole texture, so the result is kept until the texture, its revision or its
  // size differs. Strokes that alternate between two brush textures decode again each time.
  if (tex != shapeTexture_ || tex->revision != shapeRevision_ || tex->width != shapeWidth_ ||
      tex->height != shapeHeight_) {
    // The shape is the alpha of a brush drawn with transparency, else the brightness of an
    // opaque one (white paints, black does not).
    const size_t n = tex->texelCount();
    bool transparent = false;
    // Stops at the first texel with alpha below 1, and that single texel switches the whole brush
    // to alpha.
    for (size_t i = 0; i < n && !transparent; ++i) transparent = tex->Texel(i).a < 1.0f;
    shape_.resize(n);
    for (size_t i = 0; i < shape_.size(); ++i) {
      const Color c = tex->Texel(i);
      // The luminance weights add up to 1, so white gives 1, mid grey 0.5 gives 0.5 and pure red
      // 0.299. A non-finite texel becomes 0 and paints nothing.
      const float s = transparent ? c.a : 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
      shape_[i] = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0.0f;
    }
    shapeTexture_ = tex;
    shapeRevision_ = tex->revision;
    shapeWidth_ = tex->width;
    shapeHeight_ = tex->height;
  }
  stamp.shape = &shape_;
  stamp.shapeWidth = shapeWidth_;
  stamp.shapeHeight = shapeHeight_;
  return true;
}

// Works in two spaces: texels are searched in object space, where the map lives, while distances
// are measured in world units so the spot stays round on a scaled object. A zero worldNormal asks
// for a derived orientation.
bool PaintSurface::Stroke3D(const PaintBrushSettings& brush, const char* what, glm::vec3 worldPoint,
                            glm::vec3 worldNormal, bool snapToSurface, bool erase) {
  if (!enabled()) return false;
  if (!Finite(worldPoint) || !Finite(worldNormal)) {
    Warn(std::string(what) + " is not a finite position; nothing painted");
    return false;
  }
  Stamp stamp;
  if (!Prepare(brush, stamp, erase)) return false;
  if (sets_.empty()) Sync(false);
  if (sets_.empty()) return false;

  const glm::mat4 toWorld = transform()->localToWorldMatrix();
  const glm::mat3 linear(toWorld);
  const float det = glm::determinant(linear);
  // The matrix is inverted next, so a zero, tiny or NaN determinant has to stop the stroke here.
  if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) {
    Warn("the object is scaled to nothing; nothing painted");
    return false;
  }
  const glm::mat3 inverseLinear = glm::inverse(linear);
  const glm::vec3 origin(toWorld[3]);
  glm::vec3 centre = inverseLinear * (worldPoint - origin);  // object space

  // All the maps come from the same mesh, so the first one available can serve the surface query.
  // This pass warns about a missing mesh or coordinates; the painting loop below asks quietly.
  const TexelSurfaceMap* anyMap = nullptr;
  for (auto& set : sets_)
    if ((anyMap = MapOf(*set, false))) break;
  if (!anyMap) return false;

  if (snapToSurface) {
    TexelSurfaceMap::SurfacePoint nearest;
    // Fails when no nearest triangle is found, for example on a mesh without triangles.
    if (!anyMap->NearestSurfacePoint(centre, nearest)) return false;
    centre = nearest.position;
    // Normals go through the inverse transpose so they stay across the surface when scaled.
    worldNormal = glm::transpose(inverseLinear) * nearest.normal;
  }
  glm::vec3 normal = UnitOr(worldNormal, glm::vec3(0.0f));
  if (normal == glm::vec3(0.0f)) {
    // A bare world point has no orientation: lay the brush across the line from the object's
    // middle, which is the outward direction on rounded objects.
    auto* filter = GetComponent<MeshFilter>();
    const glm::vec3 middle =
        filter && filter->sharedMesh() ? filter->sharedMesh()->bounds().center : glm::vec3(0.0f);
    // The direction is turned by the object's matrix because the tangents are used on world-space
    // offsets. A point exactly at the middle has no outward direction and takes straight up.
    normal = UnitOr(linear * (centre - middle), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  glm::vec3 t1, t2;
  TangentBasis(normal, t1, t2);

  // The brush ball in object space is an ellipsoid; its box half-size along object axis i is
  // radius × |row i of the inverse|.
  const float r = stamp.radius, r2 = r * r, invR = 1.0f / r;
  glm::vec3 half;
  for (int i = 0; i < 3; ++i)
    half[i] =
        r * glm::length(glm::vec3(inverseLinear[0][i], inverseLinear[1][i], inverseLinear[2][i]));
  const bool textured = stamp.shape != nullptr;

  bool changedAny = false;
  for (auto& set : sets_) {
    const TexelSurfaceMap* map = MapOf(*set, true);
    if (!map) continue;
    Texture& texels = set->texture->cpu;
    bool changed = false;
    map->ForEachNear(centre - half, centre + half, [&](const TexelSurfaceMap::Entry& e) {
      // The box has corners outside the ellipsoid, so each candidate is measured again in world
      // units and dropped at or beyond the radius. Comparing squares avoids a square root for
      // those rejected.
      const glm::vec3 offset = linear * (e.position - centre);  // world units
      const float d2 = glm::dot(offset, offset);
      if (d2 >= r2) return;
      const float rho = std::sqrt(d2) * invR;
      const float w =
          textured ? stamp.Weight(glm::dot(offset, t1) * invR, glm::dot(offset, t2) * invR, rho)
                   : stamp.Weight(0.0f, 0.0f, rho);
      changed |= stamp.Apply(texels, e.texel, w);
    });
    if (changed) set->texture->cpu.Touch();
    changedAny |= changed;
  }
  return changedAny;
}

// Stamps a circle in texture coordinates, which is an ellipse in texels when the texture is not
// square. The world radius is converted with one average density for the whole mesh, so the spot's
// size on the surface varies where the mapping is stretched.
bool PaintSurface::StrokeUV(const PaintBrushSettings& brush, glm::vec2 uv, bool erase) {
  if (!enabled()) return false;
  if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) {
    Warn("texture coordinate is not finite; nothing painted");
    return false;
  }
  Stamp stamp;
  if (!Prepare(brush, stamp, erase)) return false;
  if (sets_.empty()) Sync(false);
  if (sets_.empty()) return false;

  const TexelSurfaceMap* anyMap = nullptr;
  for (auto& set : sets_)
    if ((anyMap = MapOf(*set, false))) break;
  if (!anyMap) return false;
  if (!(anyMap->uvArea() > 0.0f) || !(anyMap->surfaceArea() > 0.0f)) {
    Warn("the mesh has no texture-space area, so a texture-space brush has no size");
    return false;
  }
  // World units per unit of texture space, from the mesh's texel density and the object's scale
  // (an area scales by |det|^(2/3) on average).
  const float det = std::abs(glm::determinant(glm::mat3(transform()->localToWorldMatrix())));
  // For a uniform scale of 2 the determinant is 8, its square 64 and the cube root 4, the factor
  // by which areas grow.
  const float areaScale = std::cbrt(det * det);
  const float worldPerUv = std::sqrt(anyMap->surfaceArea() * areaScale / anyMap->uvArea());
  if (!(worldPerUv > 0.0f) || !std::isfinite(worldPerUv)) {
    Warn("the object is scaled to nothing; nothing painted");
    return false;
  }
  // With a surface area of 4, a texture-space area of 1 and an object scale of 2, worldPerUv is 4.
  // A radius of 0.1 then becomes 0.025, or 3.2 texels on a texture 128 wide.
  const float uvRadius = stamp.radius / worldPerUv;

  bool changedAny = false;
  for (auto& set : sets_) {
    RenderTexture& target = *set->texture;
    const int w = target.width(), h = target.height();
    const float cx = uv.x * static_cast<float>(w), cy = uv.y * static_cast<float>(h);
    const float rx = uvRadius * static_cast<float>(w), ry = uvRadius * static_cast<float>(h);
    // The texel under the centre always takes paint, however small the brush.
    const bool centreInside =
        cx >= 0.0f && cy >= 0.0f && cx <= static_cast<float>(w) && cy <= static_cast<float>(h);
    // A coordinate of exactly 1 gives cx equal to w, one past the last column, so it is pulled
    // back to w - 1.
    const int centreX = std::min(static_cast<int>(std::max(cx, 0.0f)), w - 1);
    const int centreY = std::min(static_cast<int>(std::max(cy, 0.0f)), h - 1);
    const auto range = [](float lo, float hi, int size, int& first, int& last) {
      // Picks the texels whose centres lie in the span: 6.8 to 13.2 gives 7 to 12, with centres
      // 7.5 to 12.5. The clamps let a span wholly outside end with first above last, so the loops
      // do not run.
      const float f = std::ceil(lo - 0.5f), l = std::floor(hi - 0.5f);
      first = static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(size)));
      last = static_cast<int>(std::clamp(l, -1.0f, static_cast<float>(size - 1)));
    };
    int x0, x1, y0, y1;
    range(cx - rx, cx + rx, w, x0, x1);
    range(cy - ry, cy + ry, h, y0, y1);
    // A brush narrower than a texel can fall between centres and give an empty range, so the range
    // is widened to include the texel under the centre.
    if (centreInside) {
      x0 = std::min(x0, centreX), x1 = std::max(x1, centreX);
      y0 = std::min(y0, centreY), y1 = std::max(y1, centreY);
    }
    bool changed = false;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float px = (static_cast<float>(x) + 0.5f - cx) / rx;
        float py = (static_cast<float>(y) + 0.5f - cy) / ry;
        float rho = std::sqrt(px * px + py * py);
        if (rho >= 1.0f) {
          if (!centreInside || x != centreX || y != centreY) continue;
          // The centre texel is treated as lying exactly at the brush's middle, so a tiny brush
          // paints it with the weight found there instead of skipping it.
          px = py = rho = 0.0f;
        }
        changed |=
            stamp.Apply(target.cpu, static_cast<size_t>(y) * w + x, stamp.Weight(px, py, rho));
      }
    }
    // Marked once after the loops, and only if a texel was written, so a stroke that misses causes
    // no new upload.
    if (changed) target.cpu.Touch();
    changedAny |= changed;
  }
  return changedAny;
}

}  // namespace engine
