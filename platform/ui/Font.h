// Font: a TrueType font rendered as signed-distance glyphs into one atlas texture, so overlay
// text stays sharp at any size. The system's sans-serif face is found through fontconfig. The
// atlas is made when text is first drawn: it starts with printable ASCII and grows (more glyphs,
// then more rows) as text needs them. Measuring text reads only the font's metrics, so a run
// that never draws (headless) never rasterises a glyph.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Assets.h"

namespace engine::ui {

class Font {
 public:
  // Metrics are in font-size units: multiply by the text's font size (the em height) to get
  // local units.
  struct Glyph {
    int index = 0;         // glyph index in the font (0: the font's missing-glyph box)
    float advance = 0.0f;  // pen movement
    glm::vec2 min{0.0f};   // quad corners relative to the pen on the baseline, y up
    glm::vec2 max{0.0f};
    glm::ivec2 texel0{0};  // atlas rectangle in texels (row 0 at the bottom), exclusive max
    glm::ivec2 texel1{0};
    bool visible = false;  // false for blanks and for glyphs the atlas had no room for
    bool drawn = false;    // rasterised into the atlas (or found to have no room there)
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The system sans-serif font, loaded on first use; nullptr when none can be found or read
  // (logged once). Lives for the rest of the run.
  static Font* Default();
  // Set before Default() is first called: whether the default font rasterises its atlas while
  // it loads (a window, on the loading thread) or only when text is first drawn (the default).
  static void DrawAtlasOnLoad(bool draw);
  // The file fontconfig matches for `pattern` ("sans-serif"); empty when there is none.
  static std::string FindSystemFont(const std::string& pattern);
  // Loads a TrueType file; nullptr with a log line naming the file when it cannot.
  static std::unique_ptr<Font> Load(const std::string& path);

  const std::string& path() const { return path_; }
  float ascent() const { return ascent_; }    // above the baseline
  float descent() const { return descent_; }  // below it (negative)
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  // The glyph for a code point, rasterised into the atlas on first use.
  const Glyph& GetGlyph(uint32_t codepoint);
  // The same glyph's metrics (advance, quad corners, visible) without rasterising it; its
  // atlas rectangle stays empty until GetGlyph draws it.
  const Glyph& GetMetrics(uint32_t codepoint);
  float Kerning(const Glyph& left, const Glyph& right) const;

  // Glyph texels never move; the atlas only grows, so texture coordinates are taken from its
  // current size when text is drawn. Made (with printable ASCII) on first use.
  const Texture& atlas();

  // Width of one line of UTF-8 text at font size 1, without wrapping.
  float MeasureLine(std::string_view utf8);

  // Decodes one UTF-8 code point at `pos` and advances it; malformed bytes give U+FFFD.
  static uint32_t NextCodepoint(std::string_view s, size_t& pos);

 private:
  struct Impl;
  Font();
  bool Place(int w, int h, glm::ivec2& at);
  Glyph& Entry(uint32_t codepoint);  // its metrics, found on first use
  void Rasterise(uint32_t codepoint, Glyph& g);

  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::vector<unsigned char> data_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
  float bitmapScale_ = 1.0f;  // font units to atlas texels
  std::unordered_map<uint32_t, Glyph> glyphs_;
  Texture atlas_;
  glm::ivec2 cursor_{1, 1};
  int shelfHeight_ = 0;
};

}  // namespace engine::ui
