#include "app/host/BrowserLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/host/WindowHost.h"
#include "platform/storage/WebPersist.h"

namespace TintoryApp {

namespace {

struct Loop {
  WindowHost* host = nullptr;
  uintptr_t callerLocals = 0;  // where the caller keeps the world (and the host, if on the stack)
  bool drawn = false;
  std::function<void(int)> finished;
};
Loop loop;

void OneFrame() {
  // The stack grows down. The frames must run below the locals RunInBrowser's caller left on
  // the stack; if something on the way out reset the stack pointer above them, each frame would
  // overwrite the world it runs. Say so instead of running on garbage.
  volatile char here = 0;
  if (reinterpret_cast<uintptr_t>(&here) > loop.callerLocals) {
    std::fprintf(stderr,
                 "fatal: the browser loop's frames overlap the locals it runs on; "
                 "a try block or destructor in a caller of its caller released them\n");
    std::abort();
  }
  const bool more = loop.host->Step();
  EM_ASM({ window.tintoryFrames = (window.tintoryFrames || 0) + 1; });  // for the page's tests
  if (!loop.drawn) {  // the page takes its loading cover away
    loop.drawn = true;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
  if (more) return;
  emscripten_cancel_main_loop();
  const int code = loop.host->EndRun();
  if (loop.finished) loop.finished(code);
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
      },
      code);
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  loop.host->SetPaused(event->hidden != 0);
  if (event->hidden) engine::PersistStorage();  // a hidden tab may be closed without notice
  return EM_FALSE;
}

}  // namespace

void RunInBrowser(WindowHost& host, engine::World& world, std::function<void(int)> finished) {
  loop.host = &host;
  loop.callerLocals =
      std::min(reinterpret_cast<uintptr_t>(&host), reinterpret_cast<uintptr_t>(&world));
  loop.finished = std::move(finished);
  host.SetBrowserPaced(true);
  host.BeginRun(world);
  EM_ASM({ window.tintoryLoopStarted = true; });
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
  // 0: at the browser's animation frame rate; true: main's stack stays as it is.
  emscripten_set_main_loop(OneFrame, 0, true);
  __builtin_unreachable();
}

}  // namespace TintoryApp
#endif
