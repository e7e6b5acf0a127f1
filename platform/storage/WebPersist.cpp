/*
 * Calls the page's persistStorage hook, if defined, in Emscripten builds; otherwise does nothing.
 */
#include "platform/storage/WebPersist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

void PersistStorage() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.persistStorage) Module.persistStorage();
  });
#endif
}

}  // namespace engine
