// The gallery's pictures: still lifes of the objects of a picture's levels, each painted in its
// level's target colour, arranged on a table in front of the picture's themed backdrop.
#pragma once

#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "content/objects/ObjectKit.h"
#include "game/core/LevelsData.h"
#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/World.h"
#include "platform/render/Mesh.h"

namespace TintoryContent::Art {

// One drawn mesh of an object, placed relative to its template's root.
struct StillLifePart {
  const engine::Mesh* mesh = nullptr;  // a stored tree's mesh, or
  Objects::ObjectMeshPtr made;         // one of the paintable objects', made when first drawn
  const engine::Mesh* Mesh() const { return made ? made->Get().get() : mesh; }
  const void* MeshKey() const { return made ? static_cast<const void*>(made.get()) : mesh; }
  glm::mat4 model{1.0f};
  const engine::Texture* texture = nullptr;  // the material's main texture
  engine::Color color = engine::Color::White();
  // Paint in stage order: the colour covers the texels the mask keeps (every texel without a
  // mask); a later stage's paint lies over an earlier one's.
  struct Paint {
    const engine::Texture* mask = nullptr;
    engine::Color color;
  };
  std::vector<Paint> paints;
};

// What one level (or one family of stages, which make one object) puts on the table.
struct StillLifeObject {
  std::vector<StillLifePart> parts;
};

struct StillLife {
  std::string theme;
  std::vector<StillLifeObject> objects;
  // Equal keys draw equal pictures.
  std::string Key() const;
  // The paint masks the picture reads.
  std::vector<const engine::Texture*> Masks() const;
  // Every texture the picture reads (the masks and the objects' own), to draw before it.
  std::vector<const engine::Texture*> Reads() const;
};

// The objects of every level of `levels` that names gallery picture `galleryIndex`, in
// catalogue order; a family (a main level and its sub-levels) is one object, shown whole with
// each stage in its colour, when any of its stages names the picture. Reads the templates (see
// PartsOf), so it runs on the world's thread; the objects' meshes wait for the picture's draw.
StillLife ComposeStillLife(engine::World& world, const LevelsData& levels, int galleryIndex,
                           const std::string& theme);

// The picture, size × size, opaque. Pure computation: safe on a worker thread.
std::vector<engine::Color> RenderStillLife(const StillLife& life, int size);

// Parts of the object's templates as drawn: every active mesh renderer of the stored tree with
// its mesh filter, placed relative to the root. A paintable object's template is read as it
// would build its tree, without building it, so its mesh waits to be drawn. Runs on the world's
// thread.
std::vector<StillLifePart> PartsOf(engine::World& world, const engine::Template& objectTemplate);

// The texture `texture` with each paint applied (texels of the paint's mask, or all), as a
// finished painting shows it: the texture times the paint colour. Texels no mask keeps take the
// colour of the nearest kept texel.
engine::Texture Painted(const engine::Texture* texture,
                        const std::vector<StillLifePart::Paint>& paints);

}  // namespace TintoryContent::Art
