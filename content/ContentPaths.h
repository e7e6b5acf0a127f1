// Where the authored content lives when no other folder is given.
#pragma once

#include <string>

namespace TintoryContent {

// The content folder of the source tree (it holds catalogues/).
std::string DefaultContentDir();

}  // namespace TintoryContent
