// PaintSurface: makes the mesh of its object paintable. Sits beside a MeshFilter and a
// MeshRenderer (usually also a MeshCollider for the ray casts that find it).
//
// Each material of the renderer gets one paint texture, found by the material's name: a render
// texture the size of the material's "_MainTex" (128 × 128 without one), pure white (1, 1, 1, 1)
// until painted. It is set on the renderer's own copy of the material as "_PaintTex", which the
// "Paintable" shader draws over the main texture. All painting happens on the texture's CPU
// copy (`cpu`), whose revision is bumped once per operation that changed a texel, so the
// renderer uploads it once per changed frame; headless and windowed runs paint the same texels.
//
// Strokes at a point (ray-cast hit, world point, nearest surface point) are stamped in 3D: every
// texel whose place on the object (TexelSurfaceMap) lies within the brush radius takes paint, so
// a stroke over a texture seam paints both sides. Strokes at a texture coordinate stamp the brush
// in texture space (no seam handling; the tutorial's demonstration uses them). A stroke paints
// every material's texture. See PaintBrushSettings for the brush and its blending.
//
// Strokes return whether any texel changed. A stroke with unusable input (no hit collider, a
// non-finite point, a brush without a positive radius) changes nothing and logs one warning
// naming this object and the fault (repeats of the same warning are not logged again). A
// switched-off surface (SetEnabled(false)) takes no strokes; fill, clear and lookups still work.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/painting/PaintBrushSettings.h"
#include "platform/painting/TexelSurfaceMap.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Graphics.h"

namespace engine {

class Material;
class Mesh;

class PaintSurface : public Component {
 public:
  static constexpr int kDefaultTextureSize = 128;
  static constexpr const char* kPaintTextureProperty = "_PaintTex";

  PaintSurface() = default;
  ~PaintSurface() override;

  // The material's "_MainTex", or null when it has none. Null (with a warning) when no material
  // of the renderer has that name.
  const Texture* GetMainTexture(std::string_view materialName);
  // The paint texture of the material with that name; null (with a warning) for an unknown name.
  RenderTexture* GetPaintTexture(std::string_view materialName);
  // Names of the materials that have a paint texture, in slot order.
  std::vector<std::string> materialNames();

  // Paint with the brush's colour.
  bool Paint(const PaintBrushSettings& brush, const RaycastHit& hit);
  bool PaintAtWorldPoint(const PaintBrushSettings& brush, glm::vec3 worldPoint);
  bool PaintNearestTriangleSurface(const PaintBrushSettings& brush, glm::vec3 worldPoint);
  bool PaintUVDirect(const PaintBrushSettings& brush, glm::vec2 uv);
  // The same stamps, setting the touched texels back to pure white.
  bool Erase(const PaintBrushSettings& brush, const RaycastHit& hit);
  bool EraseAtWorldPoint(const PaintBrushSettings& brush, glm::vec3 worldPoint);
  bool EraseNearestTriangleSurface(const PaintBrushSettings& brush, glm::vec3 worldPoint);
  bool EraseUVDirect(const PaintBrushSettings& brush, glm::vec2 uv);

  // Every texel of every paint texture.
  void FillWithColor(Color color);
  void Fill(const PaintBrushSettings& brush) { FillWithColor(brush.color); }
  void ClearTexture();  // all pure white again

  // An RGB copy of a paint texture into `out` (resized; every alpha 1), read from the CPU copy,
  // which always holds the latest strokes. The first form reads the first material's texture.
  // False (and `out` untouched) when there is no such texture.
  bool ReadBack(Texture& out);
  bool ReadBack(std::string_view materialName, Texture& out);

  // How the paint textures keep their texels: 8 bits a channel (the default, as the GPU copy),
  // or floats for tools that study the blending arithmetic itself. Existing textures are
  // converted, keeping their texels as nearly as the new format can.
  void SetTextureFormat(TextureFormat format);
  TextureFormat textureFormat() const { return textureFormat_; }

  // The texel map a material's strokes use (for tools and tests); null before there is a mesh.
  std::shared_ptr<const TexelSurfaceMap> GetTexelMap(std::string_view materialName);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct PaintSet {
    std::string materialName;
    const Texture* mainTexture = nullptr;
    std::unique_ptr<RenderTexture> texture;
    std::vector<std::weak_ptr<Material>> materials;  // own copies that show this texture
    std::shared_ptr<const TexelSurfaceMap> map;
    std::weak_ptr<const Mesh> mapMesh;  // which mesh (and geometry) `map` was made for
    uint64_t mapRevision = 0;
  };
  struct Stamp;

  // Creates paint textures for materials that have none yet and puts each on its materials.
  // False when there is no renderer.
  bool Sync(bool quiet);
  PaintSet* Find(std::string_view materialName, bool warn);
  const TexelSurfaceMap* MapOf(PaintSet& set, bool quiet);
  bool Stroke3D(const PaintBrushSettings& brush, const char* what, glm::vec3 worldPoint,
                glm::vec3 worldNormal, bool snapToSurface, bool erase);
  bool StrokeUV(const PaintBrushSettings& brush, glm::vec2 uv, bool erase);
  bool Prepare(const PaintBrushSettings& brush, Stamp& stamp, bool erase);
  void Warn(const std::string& message);
  void Unhook();

  std::vector<std::unique_ptr<PaintSet>> sets_;
  TextureFormat textureFormat_ = TextureFormat::RGBA32;
  std::string lastWarning_;
  // The brush texture's shape, kept while the same texture is in use.
  const Texture* shapeTexture_ = nullptr;
  uint64_t shapeRevision_ = 0;
  int shapeWidth_ = 0, shapeHeight_ = 0;
  std::vector<float> shape_;
};

}  // namespace engine
