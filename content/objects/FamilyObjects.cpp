#include "content/objects/ObjectKit.h"

namespace TintoryContent::Objects {

void RegisterFamilyObjects(engine::AssetStore& /*store*/) {}

}  // namespace TintoryContent::Objects
