// WindowHost: the game in an SDL2 window with an OpenGL context. Each pass of its loop is one
// engine frame:
//   1. poll SDL's events and feed them to the world's input (resizes set the screen size)
//   2. World::Frame(dt): the renderer draws in the frame's render stage
//   3. the screenshot, when this was the last frame asked for
//   4. swap; wait until the GPU has finished the frame before (GlRenderer::EndFrame), then for
//      the next frame (vsync where it matches the target frame rate, otherwise a timed wait)
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/FrameStats.h"
#include "app/host/SdlInput.h"
#include "app/render/GlRenderer.h"

namespace engine {
class World;
}

namespace TintoryApp {

struct WindowOptions {
  int width = 540;  // window size in points (portrait)
  int height = 960;
  int frames = -1;         // quit after this many frames; -1: until the window closes
  std::string screenshot;  // PNG of the last frame
  std::string perf;        // CSV of per-frame timings
  bool fixedStep = false;  // the clock advances 1 / target frame rate per frame, unpaced
  bool autopour = false;   // both pour keys held from the start of every level
  bool gles = false;       // an OpenGL ES 3.0 context, as the web build will use
  int msaa = -1;  // samples per pixel; 0 or 1: none; -1: 4 on a GPU, none on a software one
  // Called before each World::Frame, after the window's own input was fed (the autoplay bot).
  std::function<void(engine::World&)> beforeFrame;
  // When the process started: the log tells how long the first frame took to reach the screen.
  std::optional<std::chrono::steady_clock::time_point> launched;
};

class WindowHost {
 public:
  WindowHost() = default;
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window and its context, loads GL and installs the renderer as the graphics
  // device. False with a message saying what is missing (no display, no GL 3.3 ...).
  bool Open(const WindowOptions& options, std::string& error);

  // Runs the world's frames until the window closes, the game quits or the frame count is
  // reached. Returns the process exit code (0, or 1 when the screenshot or perf file failed).
  int Run(engine::World& world);

  // Run in parts, for a loop someone else drives (a browser's animation frames): Step() runs one
  // frame and is false once the run is over (nothing more to step); EndRun() then writes the
  // outputs and returns what Run() would.
  void BeginRun(engine::World& world);
  bool Step();
  int EndRun();
  // The page was hidden or shown again: the world pauses meanwhile, and the frame after does
  // not count the time away.
  void SetPaused(bool paused);
  // Frames are paced by the caller (the browser): no swap interval or timed wait of our own.
  void SetBrowserPaced(bool paced) { browserPaced_ = paced; }

  GlRenderer& renderer() { return *renderer_; }

 private:
  void UpdateSizes();
  void ApplyFramePacing(int targetFrameRate);
  bool WriteOutputs(const std::vector<uint8_t>* screenshot);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
  bool glLibraryLoaded_ = false;
  std::unique_ptr<GlRenderer> renderer_;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  // The game's portrait viewport inside the drawable: all of it on a phone-shaped window,
  // centred with bars either side on a wider one.
  int viewportX_ = 0, viewportWidth_ = 0;
  int pacedRate_ = 0;    // the target frame rate the swap interval was chosen for
  bool vsync_ = false;   // the swap waits for the display
  int refreshRate_ = 0;  // of the window's display; 0 when unknown
  FrameStats stats_;
  bool browserPaced_ = false;

  // What a run keeps between frames.
  struct RunState {
    explicit RunState(engine::World& w);
    engine::World& world;
    SdlInput input;
    uint64_t renderSystem = 0;
    double renderMs = 0.0;
    std::vector<uint8_t> shot;
    bool shotTaken = false;
    uint64_t previousStart = 0;
    int frame = 0;
    int lastLoad = -1;
    bool pressPourKeys = false;
    bool quit = false;
  };
  std::unique_ptr<RunState> run_;
};

}  // namespace TintoryApp
