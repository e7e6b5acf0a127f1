// What libc++ before 14 (Emscripten's, for the browser build) lacks and the game uses: the
// shortest round-trip std::to_chars for float. The browser build includes this in every file
// (cmake/Web.cmake); elsewhere it is empty.
#pragma once

#include <version>  // says which standard library this is

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace std {

// The fewest significant digits that read back as the same float ("4", "37.5", "0.1").
inline to_chars_result to_chars(char* first, char* last, float value) {
  char buffer[48];
  int length = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buffer, static_cast<size_t>(length));
  return {first + length, errc{}};
}

}  // namespace std
#endif
