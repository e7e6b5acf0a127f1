/*
 * Turns the header's function list into null pointers, then Load fills them from the current
 * context and joins the names it could not find.
 */
#include "app/render/GlApi.h"

#include <SDL.h>

namespace TintoryApp::gl {

#define TINTORY_GL_DEFINE(type, name) type name = nullptr;
TINTORY_GL_FUNCTIONS(TINTORY_GL_DEFINE)
#undef TINTORY_GL_DEFINE
PFNGLRELEASESHADERCOMPILERPROC ReleaseShaderCompiler = nullptr;

std::string Load() {
  std::string missing;
// Missing Clear and Enable give "glClear, glEnable", in list order.
#define TINTORY_GL_LOAD(type, name)                                 \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
  TINTORY_GL_FUNCTIONS(TINTORY_GL_LOAD)
#undef TINTORY_GL_LOAD
  ReleaseShaderCompiler = reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(
      SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
  return missing;
}

}  // namespace TintoryApp::gl
