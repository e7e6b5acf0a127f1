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
// stay alive for the loop, as long as no function that called the caller, main included, has a try
// block or locals with destructors: passing one of those, the way out resets the stack pointer and
// frees the caller's locals; the loop stops with a message if it finds that happened). After the
// last frame `finished` gets what WindowHost::Run would return, and the page hears of the end
// (Module.onGameEnd(code)).
[[noreturn]] void RunInBrowser(WindowHost& host, engine::World& world,
                               std::function<void(int)> finished);
#endif

}  // namespace TintoryApp
