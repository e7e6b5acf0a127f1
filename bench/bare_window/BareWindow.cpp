// The yardstick for the game's memory and start-up figures: a bare SDL + OpenGL window asked
// for as the game asks for its own (OpenGL 3.3 core, double-buffered, 24-bit depth, no
// multisampling), cleared and shown for a number of frames, then closed. Whatever it costs on a
// machine and driver is what any game costs there before it draws a thing.
//   tintory_bare_window [--window WxH] [--frames N] [--programs N]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// With --programs N, each frame also draws a small triangle with each of N programs that do
// next to nothing (each its own colour, so none is shared): what a driver costs for a game's
// shaders before any of them does real work. Without it, the window only clears.
struct TriangleDrawer {
  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLGENVERTEXARRAYSPROC genVertexArrays = nullptr;
  PFNGLBINDVERTEXARRAYPROC bindVertexArray = nullptr;
  void(APIENTRY* drawArrays)(GLenum, GLint, GLsizei) = nullptr;
  std::vector<GLuint> programs;

  bool Load() {
    const auto get = [](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
      return fn != nullptr;
    };
    return get(createShader, "glCreateShader") && get(shaderSource, "glShaderSource") &&
           get(compileShader, "glCompileShader") && get(createProgram, "glCreateProgram") &&
           get(attachShader, "glAttachShader") && get(linkProgram, "glLinkProgram") &&
           get(deleteShader, "glDeleteShader") && get(getProgramiv, "glGetProgramiv") &&
           get(useProgram, "glUseProgram") && get(genVertexArrays, "glGenVertexArrays") &&
           get(bindVertexArray, "glBindVertexArray") && get(drawArrays, "glDrawArrays");
  }

  GLuint Stage(GLenum stage, const std::string& text) {
    const GLuint shader = createShader(stage);
    const char* source = text.c_str();
    shaderSource(shader, 1, &source, nullptr);
    compileShader(shader);
    return shader;
  }

  bool Build(int count) {
    const std::string vertex =
        "#version 330 core\n"
        "void main() {\n"
        "  vec2 p = vec2(gl_VertexID == 1 ? 0.1 : 0.0, gl_VertexID == 2 ? 0.1 : 0.0);\n"
        "  gl_Position = vec4(p, 0.0, 1.0);\n"
        "}\n";
    for (int i = 0; i < count; ++i) {
      const std::string fragment =
          "#version 330 core\nout vec4 colour;\nvoid main() {\n"
          "  colour = vec4(" +
          std::to_string((i + 1) / float(count + 1)) + ", 0.5, 0.2, 1.0);\n}\n";
      const GLuint vs = Stage(GL_VERTEX_SHADER, vertex), fs = Stage(GL_FRAGMENT_SHADER, fragment);
      const GLuint program = createProgram();
      attachShader(program, vs);
      attachShader(program, fs);
      linkProgram(program);
      deleteShader(vs);
      deleteShader(fs);
      GLint ok = 0;
      getProgramiv(program, GL_LINK_STATUS, &ok);
      if (!ok) return false;
      programs.push_back(program);
    }
    GLuint vao = 0;
    genVertexArrays(1, &vao);
    bindVertexArray(vao);
    return true;
  }

  void Draw() {
    for (GLuint program : programs) {
      useProgram(program);
      drawArrays(GL_TRIANGLES, 0, 3);
    }
  }
};

bool ParseCount(const char* text, int& n) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 256) return false;
  n = static_cast<int>(v);
  return true;
}

bool ParseSize(const char* text, int& w, int& h) {
  return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, frames = 1, programs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window" && i + 1 < argc && ParseSize(argv[i + 1], width, height)) {
      ++i;
    } else if (arg == "--frames" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      frames = std::atoi(argv[++i]);
    } else if (arg == "--programs" && i + 1 < argc && ParseCount(argv[i + 1], programs)) {
      ++i;
    } else {
      std::fprintf(stderr,
                   "bare window: unknown or malformed argument \"%s\"\n"
                   "usage: tintory_bare_window [--window WxH] [--frames N] [--programs N]\n",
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
  TriangleDrawer triangles;
  if (programs > 0 && !(triangles.Load() && triangles.Build(programs))) {
    std::fprintf(stderr, "bare window: cannot build %d drawing programs\n", programs);
    return 1;
  }
  for (int frame = 0; frame < frames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    clearColor(0.2f, 0.3f, 0.4f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    triangles.Draw();
    SDL_GL_SwapWindow(window);
    // As the game does, no frame is queued before the one before it is drawn.
    if (programs > 0) finish();
  }
  finish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
