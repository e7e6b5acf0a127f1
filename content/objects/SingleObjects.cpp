#include "content/objects/ObjectKit.h"

namespace TintoryContent::Objects {

void RegisterSingleObjects(engine::AssetStore& /*store*/) {}

}  // namespace TintoryContent::Objects
