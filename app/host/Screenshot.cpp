/*
 * Checks that the pixel buffer covers the picture, then has stb_image_write encode it.
 */
#include "app/host/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace TintoryApp {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
  // Multiplied as size_t because the byte count may exceed int's range. A longer buffer passes;
  // the bytes past the picture are ignored.
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    error = "no picture to write to " + path;
    return false;
  }
  // PNG rows go top to bottom.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    error = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace TintoryApp
