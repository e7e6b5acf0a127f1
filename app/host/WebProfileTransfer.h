// The profile as a file in a browser: exported as a download, imported through the page's file
// picker (the page's Module.offerFile and Module.pickFile).
#pragma once

#ifdef __EMSCRIPTEN__
#include "platform/storage/ProfileTransfer.h"

namespace TintoryApp {

// The page's one instance.
engine::ProfileTransfer& BrowserProfileTransfer();

}  // namespace TintoryApp
#endif
