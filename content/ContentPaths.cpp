/*
 * Returns the default content folder, fixed at compile time by TINTORY_CONTENT_DIR.
 */
#include "content/ContentPaths.h"

namespace TintoryContent {

std::string DefaultContentDir() {
  return TINTORY_CONTENT_DIR;
}

}  // namespace TintoryContent
