#include "content/ContentAssets.h"

#include "content/art/ContentArt.h"
#include "content/art/Vessels.h"
#include "content/objects/ObjectKit.h"

namespace TintoryContent {

void RegisterPlaceholderAssets(engine::AssetStore& store) {
  // The objects to paint ("obj_*", their masks "mask_*") and the bonus objects ("bonus_*").
  Objects::RegisterLevelObjects(store);
  Objects::RegisterBonusObjects(store);
  Objects::RegisterSingleObjects(store);
  Objects::RegisterFamilyObjects(store);
  Art::RegisterVessels(store);
  // Last, so every object and vessel gets its preview or icon sprite.
  Art::RegisterArtSprites(store);
}

}  // namespace TintoryContent
