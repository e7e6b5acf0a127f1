// Screenshot: writes RGB pixels (row 0 at the bottom, as OpenGL reads them) as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TintoryApp {

// False with a message naming the file when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

}  // namespace TintoryApp
