// The standard coroutine names, wherever the standard library keeps them. libc++ before 14
// (Emscripten's, for the browser build) has them only in <experimental/coroutine>; the compiler
// looks its traits up there by itself, so only the names the engine spells are brought into std.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
