// tintory_contact_sheet OUT.png COLUMNS HEIGHT FILE.png...: puts the screenshots side by side,
// each scaled to HEIGHT pixels and named under it by its file name, in rows of COLUMNS.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Scales screenshots to one height and pastes them with their labels into a single PNG. main loads
// and scales all of them first, because the widest one sets the cell width and with it the size of
// the sheet. It then copies each Thumb into its cell row by row and has Print draw the label
// below. All pixel buffers are packed RGB, three bytes per pixel with no padding between rows. An
// input that cannot be read ends the run before anything is written.
struct Thumb {
  std::string label;
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

// Draws `text` at (x, y) scaled by `scale` in dark ink.
void Print(std::vector<unsigned char>& img, int width, int height, int x, int y,
           const std::string& text, int scale) {
  // Static to keep 200 kB off the stack; each call overwrites it. At 64 bytes a quad it has room
  // for 3125 quads.
  static char buffer[200000];
  // stb_easy_font takes a mutable, null-terminated string, hence the copy.
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
  const float* v = reinterpret_cast<const float*>(buffer);
  for (int q = 0; q < quads; ++q) {
    const float* quad = v + q * 16;  // four vertices of x, y, z, colour
    const int x0 = x + static_cast<int>(quad[0]) * scale,
              y0 = y + static_cast<int>(quad[1]) * scale;
    // Floats 8 and 9 are x and y of the third vertex, the corner opposite the first.
    const int x1 = x + static_cast<int>(quad[8]) * scale,
              y1 = y + static_cast<int>(quad[9]) * scale;
    // Clipped to the sheet, not to the cell, so a long label can run on into the next column.
    for (int py = std::max(y0, 0); py < std::min(y1, height); ++py)
      for (int px = std::max(x0, 0); px < std::min(x1, width); ++px) {
        unsigned char* p = &img[(static_cast<size_t>(py) * width + px) * 3];
        p[0] = 30, p[1] = 34, p[2] = 52;
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUT.png COLUMNS HEIGHT FILE.png...\n", argv[0]);
    return 2;
  }
  // atoi gives 0 for text that is not a number. That becomes one column here, which keeps the
  // divisions below valid, and a height of 32 on the next line.
  const int columns = std::max(1, std::atoi(argv[2]));
  const int thumbH = std::clamp(std::atoi(argv[3]), 32, 4096);
  std::vector<Thumb> thumbs;
  for (int i = 4; i < argc; ++i) {
    int w = 0, h = 0, n = 0;
    // The 3 asks for RGB whatever the file holds; `n` only receives the file's own channel count.
    unsigned char* data = stbi_load(argv[i], &w, &h, &n, 3);
    if (!data) {
      std::fprintf(stderr, "contact sheet: cannot read %s: %s\n", argv[i], stbi_failure_reason());
      return 1;
    }
    Thumb t;
    t.h = thumbH;
    // Keeps the proportions: 1920x1080 at height 270 becomes 480 wide. A very narrow image still
    // gets one pixel.
    t.w = std::max(1, w * thumbH / h);
    t.rgb.resize(static_cast<size_t>(t.w) * t.h * 3);
    stbir_resize_uint8(data, w, h, 0, t.rgb.data(), t.w, t.h, 0, 3);
    stbi_image_free(data);
    std::string name = argv[i];
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
      name = name.substr(slash + 1);
    // Cuts the last four characters, so "menu.png" becomes "menu". A name of four characters or
    // fewer stays whole.
    if (name.size() > 4) name.resize(name.size() - 4);
    t.label = name;
    thumbs.push_back(std::move(t));
  }
  constexpr int kGap = 12, kLabel = 30;
  int cellW = 0;
  for (const Thumb& t : thumbs) cellW = std::max(cellW, t.w);
  // Rounds up, so a part-filled row counts: 7 thumbs in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(thumbs.size()) + columns - 1) / columns;
  // One gap before the first column and one after each: 3 cells of 480 give 12 + 3 * 492 = 1488.
  const int width = kGap + columns * (cellW + kGap);
  const int height = kGap + rows * (thumbH + kLabel + kGap);
  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 3, 235);
  for (size_t i = 0; i < thumbs.size(); ++i) {
    const Thumb& t = thumbs[i];
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    // Centres a narrower thumb: one 400 wide in a cell of 480 moves right by 40.
    const int x0 = kGap + col * (cellW + kGap) + (cellW - t.w) / 2;
    const int y0 = kGap + row * (thumbH + kLabel + kGap);
    for (int y = 0; y < t.h; ++y)
      std::copy_n(&t.rgb[static_cast<size_t>(y) * t.w * 3], t.w * 3,
                  &sheet[(static_cast<size_t>(y0 + y) * width + x0) * 3]);
    // The label starts near the left edge of the cell, even when the thumb above it is centred
    // further in.
    Print(sheet, width, height, kGap + col * (cellW + kGap) + 4, y0 + thumbH + 6, t.label, 2);
  }
  if (!stbi_write_png(argv[1], width, height, 3, sheet.data(), width * 3)) {
    std::fprintf(stderr, "contact sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("Contact sheet of %zu screenshots written to %s (%dx%d)\n", thumbs.size(), argv[1],
              width, height);
  return 0;
}
