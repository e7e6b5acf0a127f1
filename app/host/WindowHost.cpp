#include "app/host/WindowHost.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/host/Screenshot.h"
#include "app/render/GlApi.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace TintoryApp {

namespace {

struct ContextRequest {
  bool es;
  int samples;
};

// SDL falls back to its invisible drivers when there is no display; a player asking for a
// window should hear that rather than get an invisible game.
bool InvisibleDriverNotAskedFor(const char* driver) {
  if (!driver || (strcasecmp(driver, "offscreen") != 0 && strcasecmp(driver, "dummy") != 0))
    return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || strcasestr(asked, driver) == nullptr;
}

// Multisampling is cheap on a GPU but costs a software rasteriser most of its frame time.
bool SoftwareRenderer(const char* name) {
  return name && (strcasestr(name, "llvmpipe") || strcasestr(name, "softpipe") ||
                  strcasestr(name, "swrast") || strcasestr(name, "swiftshader"));
}

double Milliseconds(uint64_t ticks) {
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

WindowHost::~WindowHost() {
  if (renderer_ && engine::Graphics::device() == renderer_.get()) engine::Graphics::Use(nullptr);
  renderer_.reset();  // needs the context
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (glLibraryLoaded_) SDL_GL_UnloadLibrary();
  if (sdlStarted_) SDL_Quit();
}

bool WindowHost::Open(const WindowOptions& options, std::string& error) {
  options_ = options;
  // The mouse is not a finger; fingers still move the pointer (as on a phone).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError() +
            " (use --headless to run without a window)";
    return false;
  }
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (InvisibleDriverNotAskedFor(driver)) {
    error = std::string("no display to open a window on (SDL fell back to its \"") + driver +
            "\" driver); set DISPLAY or WAYLAND_DISPLAY, run with --headless, or set "
            "SDL_VIDEODRIVER=offscreen for an invisible run with --frames and --screenshot";
    return false;
  }

  // Loaded once for all the attempts below: SDL unloads the driver with the last GL window, and
  // loading it again (a software driver brings a whole compiler) is most of an attempt's cost.
  glLibraryLoaded_ = SDL_GL_LoadLibrary(nullptr) == 0;

  // Unless told, multisampling is used on a GPU only (it costs a software rasteriser most of
  // its frame). Which one it is shows only once a context exists, so the plain context comes
  // first and is swapped for a multisampled one on a GPU: a software start makes one context.
  const bool autoSamples = options.msaa < 0;
  const int samples = autoSamples ? 4 : options.msaa;
  std::vector<ContextRequest> requests;
#ifdef __EMSCRIPTEN__
  // A browser has WebGL 2, which is OpenGL ES 3.0, and nothing else; the page has one canvas, so
  // no second window can be tried, and WebGL hides which renderer it is: multisampling only
  // when asked for (phones' high pixel densities hide most of the steps).
  if (samples > 1 && !autoSamples) requests.push_back({true, samples});
  requests.push_back({true, 0});
  const bool trySamplesLater = false;
#else
  const bool trySamplesLater = autoSamples;
  if (samples > 1 && !autoSamples) requests.push_back({options.gles, samples});
  requests.push_back({options.gles, 0});
  if (!options.gles) requests.push_back({true, 0});  // a GLES-only system still runs the game
#endif
  std::string failures;
  // Makes the window and context `r` asks for; the pixel format is fixed when the window is
  // made, so each attempt makes its own.
  const auto make = [&](const ContextRequest& r, SDL_Window*& window, SDL_GLContext& context) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        r.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, r.samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, r.samples > 1 ? r.samples : 0);
    window = SDL_CreateWindow("Tintory", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context) return true;
    failures += std::string(failures.empty() ? "" : "; ") +
                (r.es ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                (r.samples > 1 ? " with multisampling" : "") + ": " + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  };
  for (const ContextRequest& r : requests) {
    if (!make(r, window_, context_)) continue;
    options_.gles = r.es;
    options_.msaa = r.samples;
    SDL_GL_MakeCurrent(window_, context_);
    const auto getString =
        reinterpret_cast<PFNGLGETSTRINGPROC>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : "";
    if (trySamplesLater && !SoftwareRenderer(name)) {
      SDL_Window* window = nullptr;
      SDL_GLContext context = nullptr;
      if (make({r.es, samples}, window, context)) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        window_ = window;
        context_ = context;
        options_.msaa = samples;
      }  // else the plain one stays
    }
    break;
  }
  if (!context_) {
    error = "cannot create an OpenGL context (" + failures + ")";
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  const std::string missing = gl::Load();
  if (!missing.empty()) {
    error = "the OpenGL driver lacks " + missing;
    return false;
  }
  renderer_ = std::make_unique<GlRenderer>();
  std::string shaderError;
  if (!renderer_->Init(options_.gles, shaderError)) {
    error = "the renderer cannot start: " + shaderError;
    return false;
  }
  engine::Graphics::Use(renderer_.get());

  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  refreshRate_ =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  UpdateSizes();
  engine::Log::Info("Window ", drawableWidth_, "x", drawableHeight_, " pixels on \"", driver,
                    "\": ", reinterpret_cast<const char*>(gl::GetString(GL_VERSION)), " (",
                    reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)), ")",
                    options_.msaa > 1 ? ", multisampled" : "");
  return true;
}

void WindowHost::UpdateSizes() {
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  // The game is laid out for portrait phones from 9:16 to 9:21; a wider window (landscape,
  // desktop) shows a 9:16 viewport in its middle rather than a stretched or cut-off game.
  constexpr int kWide = 9, kTall = 16;
  viewportWidth_ = drawableWidth_;
  if (static_cast<int64_t>(drawableWidth_) * kTall > static_cast<int64_t>(drawableHeight_) * kWide)
    viewportWidth_ = std::max(1, drawableHeight_ * kWide / kTall);
  viewportX_ = (drawableWidth_ - viewportWidth_) / 2;
  engine::Screen::SetSize(viewportWidth_, drawableHeight_);
  if (renderer_) renderer_->SetViewportOrigin(viewportX_, 0);
}

void WindowHost::ApplyFramePacing(int target) {
  if (target == pacedRate_ && pacedRate_ != 0) return;
  pacedRate_ = target;
  int interval = 0;
  if (target <= 0)
    interval = 1;  // no wish: follow the display
  else if (refreshRate_ > 0 && std::abs(refreshRate_ - target) <= 1)
    interval = 1;
  else if (refreshRate_ > 0 && refreshRate_ % target == 0)
    interval = refreshRate_ / target;
  vsync_ = interval > 0 && SDL_GL_SetSwapInterval(interval) == 0;
  if (!vsync_) SDL_GL_SetSwapInterval(0);
}

WindowHost::RunState::RunState(engine::World& w) : world(w), input(w.input()) {}

int WindowHost::Run(engine::World& world) {
  BeginRun(world);
  while (Step()) {
  }
  return EndRun();
}

void WindowHost::BeginRun(engine::World& world) {
  // A fixed step is there for repeatable runs: then a worker's result must arrive on the next
  // frame, not whenever its thread is done (the painted share of a bonus object decides when
  // the carousel turns). Paced play keeps the frames going while the workers count.
  if (options_.fixedStep) world.synchronousWorkers = true;
  run_ = std::make_unique<RunState>(world);
  RunState& r = *run_;
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  UpdateSizes();
  r.input.SetSizes(windowWidth, windowHeight, drawableWidth_, drawableHeight_);
  r.input.SetViewportOrigin(viewportX_, 0);
  r.renderSystem = world.AddSystem(engine::FrameStage::Render, [this, &world] {
    const uint64_t t = SDL_GetPerformanceCounter();
    renderer_->RenderFrame(world, viewportWidth_, drawableHeight_);
    run_->renderMs = Milliseconds(SDL_GetPerformanceCounter() - t);
  });
  stats_.Reserve(options_.frames > 0 ? static_cast<size_t>(options_.frames) : 4096);
  r.quit = options_.frames == 0;
}

void WindowHost::SetPaused(bool paused) {
  if (!run_) return;
  run_->world.SetPaused(paused);
  run_->previousStart = 0;  // the time away is not one long frame
}

bool WindowHost::Step() {
  RunState& r = *run_;
  engine::World& world = r.world;
  if (r.quit) return false;
  const bool measuring = !options_.perf.empty();
  const uint64_t start = SDL_GetPerformanceCounter();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) r.quit = true;
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      int windowWidth = 0, windowHeight = 0;
      SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
      UpdateSizes();
      r.input.SetSizes(windowWidth, windowHeight, drawableWidth_, drawableHeight_);
      r.input.SetViewportOrigin(viewportX_, 0);
    }
    if (e.type == SDL_APP_WILLENTERBACKGROUND) world.SetPaused(true);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) world.SetPaused(false);
    r.input.Handle(e);
  }
  if (options_.autopour) {
    // Every level starts with both keys let go, then pressed: a fresh edge each attempt.
    if (world.activeScene().loadCount != r.lastLoad) {
      r.lastLoad = world.activeScene().loadCount;
      world.input().KeyUp(engine::Key::LeftArrow);
      world.input().KeyUp(engine::Key::RightArrow);
      r.pressPourKeys = true;
    } else if (r.pressPourKeys) {
      world.input().KeyDown(engine::Key::LeftArrow);
      world.input().KeyDown(engine::Key::RightArrow);
      r.pressPourKeys = false;
    }
  }
  if (options_.beforeFrame) options_.beforeFrame(world);
  const uint64_t afterInput = SDL_GetPerformanceCounter();

  const int target = engine::Application::targetFrameRate();
  const float stepRate = static_cast<float>(target > 0 ? target : 60);
  float dt = 1.0f / stepRate;
  if (!options_.fixedStep && r.previousStart != 0)
    dt = static_cast<float>(Milliseconds(start - r.previousStart) / 1000.0);
  r.previousStart = start;
  r.renderMs = 0.0;
  world.Frame(dt);
  const uint64_t afterFrame = SDL_GetPerformanceCounter();
  ++r.frame;
  const bool last =
      r.quit || world.quitRequested || (options_.frames >= 0 && r.frame >= options_.frames);
  if (last && !options_.screenshot.empty()) {
    renderer_->ReadFramebuffer(drawableWidth_, drawableHeight_, r.shot);
    r.shotTaken = true;
  }
  SDL_GL_SwapWindow(window_);
  if (r.frame == 1 && options_.launched) {
    gl::Finish();  // shown means drawn: a software renderer may still be at it
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - *options_.launched;
    engine::Log::Info("First frame shown ", static_cast<int>(took.count()), " ms after launch");
  }
  // A browser queues frames itself, and WebGL cannot wait on a fence.
  if (!browserPaced_) renderer_->EndFrame();
  if (measuring) gl::Finish();  // a software renderer may still be drawing: count it here
  const uint64_t afterSwap = SDL_GetPerformanceCounter();

  FrameTiming t;
  t.inputMs = Milliseconds(afterInput - start);
  t.logicMs = std::max(0.0, Milliseconds(afterFrame - afterInput) - r.renderMs);
  t.renderMs = r.renderMs + Milliseconds(afterSwap - afterFrame);
  t.totalMs = Milliseconds(afterSwap - start);
  t.drawCalls = renderer_->stats().drawCalls;
  if (measuring) stats_.Add(t);
  if (last) {
    r.quit = true;
    return false;
  }

  // In a browser the page's animation frames pace the loop.
  if (!options_.fixedStep && !browserPaced_) {
    ApplyFramePacing(target);
    if (!vsync_) {
      const uint64_t due =
          start +
          static_cast<uint64_t>(static_cast<double>(SDL_GetPerformanceFrequency()) / stepRate);
      for (uint64_t now = SDL_GetPerformanceCounter(); now < due;
           now = SDL_GetPerformanceCounter()) {
        const double left = Milliseconds(due - now);
        if (left > 1.5) SDL_Delay(static_cast<Uint32>(left - 1.0));
      }
    }
  }
  return true;
}

int WindowHost::EndRun() {
  if (!run_) return 0;
  run_->world.RemoveSystem(run_->renderSystem);
  const bool ok = WriteOutputs(run_->shotTaken ? &run_->shot : nullptr);
  run_.reset();
  return ok ? 0 : 1;
}

bool WindowHost::WriteOutputs(const std::vector<uint8_t>* screenshot) {
  bool ok = true;
  std::string error;
  if (!options_.screenshot.empty()) {
    if (!screenshot) {
      engine::Log::Error("no frame was drawn, so there is no screenshot for ", options_.screenshot);
      ok = false;
    } else if (!WritePng(options_.screenshot, drawableWidth_, drawableHeight_, *screenshot,
                         error)) {
      engine::Log::Error(error);
      ok = false;
    } else {
      std::printf("Screenshot %dx%d written to %s\n", drawableWidth_, drawableHeight_,
                  options_.screenshot.c_str());
    }
  }
  if (!options_.perf.empty()) {
    if (!stats_.WriteCsv(options_.perf, error)) {
      engine::Log::Error(error);
      ok = false;
    }
    std::printf("perf: %s\n", stats_.Summary().c_str());
  }
  std::fflush(stdout);
  return ok;
}

}  // namespace TintoryApp
