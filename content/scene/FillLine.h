// The fill line: a dashed ring on the vessel's glass at the height the liquid has to reach, a
// white core with a dark border. The level controller's projector says where it is (its far
// plane, inside its box) and hides or moves it with its object; this component, on the same
// object, draws it as a thin band cut out of the vessel's own walls, so it lies on the glass
// whatever the vessel's shape. The band is drawn with the sprite shader and a small dash texture:
// a software GL driver compiles and keeps every program and every state it is drawn with, and a
// projector's own program over each mesh in its box cost about 6 MB there.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {
class Projector;
}  // namespace engine

namespace TintoryContent {

// What the band is cut to: the projector's eye space (x right, y up, looking along +z; the
// vessel's axis is its z axis), the slab around the far plane and the box's half extents.
struct FillBandFrame {
  glm::mat4 worldToEye{1.0f};
  float farPlane = 1.0f;
  float halfWidth = 0.025f;  // half the band's height
  glm::vec2 halfBox{1.0f};   // of the projector's box across
  int dashes = 24;           // around the axis
};

// The band's triangles on `mesh` (placed by `meshToWorld`), in the space `worldToOut` leads to:
// the walls inside the slab that do not face along the axis, cut into dashes. Texture u runs
// along a dash (0..1 with its soft ends), v across the band (0 at the slab's near side).
void BuildFillBand(const engine::Mesh& mesh, const glm::mat4& meshToWorld,
                   const FillBandFrame& frame, const glm::mat4& worldToOut, engine::Mesh& out);

// The dash: along u a dash with soft ends, across v the white core inside its dark border, both
// fading out at the edges (kept in the store under `name`, made once).
const engine::Texture* FillLineTexture(engine::AssetStore& store, const char* name);

// The material the band is drawn with: the sprite shader, faces towards the eye only, over the
// other see-through surfaces.
std::shared_ptr<engine::Material> FillLineMaterial(const engine::Texture* dashes);

class FillLineBand : public engine::Component {
 public:
  engine::Ref<engine::GameObject> vessel;
  float width = 0.05f;  // of the band, world units
  int dashes = 24;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Rebuild(const engine::Projector& projector, const engine::Mesh& vesselMesh,
               const glm::mat4& vesselToWorld);

  std::shared_ptr<engine::Mesh> band_;
  // What the band was last cut for: it is cut again only when one of these changes (the vessel
  // is swapped or grows into place; sinking moves both together).
  const engine::Mesh* cutMesh_ = nullptr;
  uint64_t cutRevision_ = 0;
  glm::mat4 cutRelative_{0.0f};
  float cutFar_ = -1.0f, cutSize_ = -1.0f, cutAspect_ = -1.0f, cutWidth_ = -1.0f;
};

}  // namespace TintoryContent
