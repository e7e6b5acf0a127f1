// The frame loop in a browser: the page's animation frames drive WindowHost::Step(), as a
// browser will not let a page loop by itself. The page pauses the game while it is hidden and
// writes the save through to the browser's storage before it goes.
#pragma once

#include <functional>

namespace engine {
class World;
}

namespace TintoryApp {

class WindowHost;

#ifdef __EMSCRIPTEN__
// Starts the loop and returns to the browser (this call does not come back: the caller's locals
// stay alive for the loop). After the last frame `finished` gets what WindowHost::Run would
// return, and the page hears of the end (Module.onGameEnd(code)).
[[noreturn]] void RunInBrowser(WindowHost& host, engine::World& world,
                               std::function<void(int)> finished);
#endif

}  // namespace TintoryApp
