# The browser build's libraries. Emscripten's own ports would download them, so tools/web.sh
# builds SDL2, SQLite and libcrypto from Debian's sources and passes their places in
# (SDL2_DIR, SQLite3_*, OPENSSL_*). The header-only libraries come from the host's packages, but
# not through their CMake configs: those add /usr/include, whose C library headers are not
# Emscripten's. A folder of links to just their header folders stands in.
set(TINTORY_WEB_CONTENT_PATH "/content")
set(TINTORY_WEB_FONT_PATH "/fonts/DejaVuSans.ttf")

set(_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${_web_headers}")
foreach(dir glm nlohmann CLI stb GL KHR)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_web_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(tintory_web_headers INTERFACE)
target_include_directories(tintory_web_headers SYSTEM INTERFACE "${_web_headers}")
add_library(glm::glm ALIAS tintory_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS tintory_web_headers)
add_library(CLI11::CLI11 ALIAS tintory_web_headers)

# Errors in a catalogue or the command line are exceptions; without them the page would stop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 has coroutines only in <experimental/coroutine> (platform/Coroutine.h), which
# clang 14 reads with a notice that later versions will not.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# clang finds lambda captures GCC needs (constants used in the lambda) unneeded; Emscripten's
# inline JavaScript names its arguments $0, $1 ...
target_compile_options(tintory_warnings INTERFACE -Wno-unused-lambda-capture
                       -Wno-dollar-in-identifier-extension)
# Fills what libc++ 13 lacks (platform/LibcxxCompat.h), in every file.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/platform/LibcxxCompat.h")
# The routines' awaiters hand control straight to the next coroutine (symmetric transfer),
# which clang compiles to guaranteed tail calls: WebAssembly's tail-call feature (Chrome 112,
# Firefox 121, Safari 18.2 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Only those: with the feature on, clang 14 also turns ordinary calls in tail position into tail
# calls, including calls that pass a struct by value. Such an argument is a copy in the caller's
# stack frame, which a tail call releases before the callee runs, so the callee's own locals
# overwrite it (a white image's colour arrived as yellow: its blue channel was a callee's local;
# AddressSanitizer calls it a stack use after scope). The coroutines' transfers are mandatory
# tail calls and stay.
add_compile_options(-fno-optimize-sibling-calls)
