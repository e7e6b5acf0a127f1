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

// The shortest text that reads back as the same float, as the standard's to_chars makes it:
// the fewest significant digits, then plain or exponent notation, whichever is shorter (plain
// on a tie): "4", "37.5", "0.1", "120", "1e+10", "1e-05".
inline to_chars_result to_chars(char* first, char* last, float value) {
  char exponent[48], plain[64];
  const double v = static_cast<double>(value);
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(exponent, sizeof exponent, "%.*e", digits - 1, v);
    if (std::strtof(exponent, nullptr) == value) break;
  }
  std::snprintf(exponent, sizeof exponent, "%.*e", digits - 1, v);
  const char* text = exponent;
  if (const char* e = std::strchr(exponent, 'e')) {  // not for inf and nan
    const int power = std::atoi(e + 1);
    const int decimals = digits - 1 - power > 0 ? digits - 1 - power : 0;
    const int plainLength = std::snprintf(plain, sizeof plain, "%.*f", decimals, v);
    if (power < 40 && plainLength <= static_cast<int>(std::strlen(exponent))) text = plain;
  }
  const size_t length = std::strlen(text);
  if (static_cast<ptrdiff_t>(length) > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, errc{}};
}

}  // namespace std
#endif
