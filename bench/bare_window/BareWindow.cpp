// The yardstick for the game's memory and start-up figures: a bare SDL + OpenGL window asked
// for as the game asks for its own (OpenGL 3.3 core, double-buffered, 24-bit depth, no
// multisampling), cleared and shown for a number of frames, then closed. Whatever it costs on a
// machine and driver is what any game costs there before it draws a thing.
//   tintory_bare_window [--window WxH] [--frames N]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ParseSize(const char* text, int& w, int& h) {
  return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, frames = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window" && i + 1 < argc && ParseSize(argv[i + 1], width, height)) {
      ++i;
    } else if (arg == "--frames" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      frames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "bare window: unknown or malformed argument \"%s\"\n"
                   "usage: tintory_bare_window [--window WxH] [--frames N]\n",
                   argv[i]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: cannot start the video system: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window =
      SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare window: cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  using ClearColorFn = void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat);
  using ClearFn = void(APIENTRY*)(GLbitfield);
  using FinishFn = void(APIENTRY*)();
  const auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
  const auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
  const auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
  if (!clearColor || !clear || !finish) {
    std::fprintf(stderr, "bare window: the OpenGL driver lacks glClear\n");
    return 1;
  }
  for (int frame = 0; frame < frames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    clearColor(0.2f, 0.3f, 0.4f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  finish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
