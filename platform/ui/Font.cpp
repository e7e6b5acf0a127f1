#include "platform/ui/Font.h"

#ifndef TINTORY_FONT_FILE
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <atomic>
#include <fstream>

#include "platform/Log.h"

// Compiled into this file only, with internal linkage, so it can never clash with another copy.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::ui {

namespace {

// Glyphs are rasterised once at this em size; the distance field scales to any drawn size.
constexpr float kEmTexels = 40.0f;
constexpr int kPadding = 5;  // texels of distance field around each glyph outline
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = static_cast<float>(kOnEdge) / kPadding;
constexpr int kAtlasWidth = 512;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

struct Font::Impl {
  stbtt_fontinfo info;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

#ifdef TINTORY_FONT_FILE
// A build without fontconfig (the browser's) ships one font file at a known place.
std::string Font::FindSystemFont(const std::string&) {
  return TINTORY_FONT_FILE;
}
#else
std::string Font::FindSystemFont(const std::string& pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string file;
  if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
    // Outline fonts only: bitmap faces cannot be turned into distance fields.
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
      FcChar8* path = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return file;
}
#endif

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Font: cannot open '", path, "'");
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->path_ = path;
  // Read at its size in one go: grown byte by byte the buffer would double past it, and hold
  // half as much again while it moves.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    font->data_.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(font->data_.data()), size)) font->data_.clear();
  }
  const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->impl_->info, font->data_.data(), offset)) {
    Log::Error("Font: '", path, "' is not a TrueType font this engine can read");
    return nullptr;
  }
  stbtt_fontinfo& info = font->impl_->info;
  font->bitmapScale_ = stbtt_ScaleForMappingEmToPixels(&info, kEmTexels);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  const float toEm = font->bitmapScale_ / kEmTexels;
  font->ascent_ = ascent * toEm;
  font->descent_ = descent * toEm;
  font->lineGap_ = lineGap * toEm;

  font->atlas_.name = "UIFontAtlas";
  return font;
}

namespace {
std::atomic<bool> drawAtlasOnLoad{false};
}  // namespace

void Font::DrawAtlasOnLoad(bool draw) {
  drawAtlasOnLoad = draw;
}

const Texture& Font::atlas() {
  if (atlas_.width == 0) {
    atlas_.Allocate(kAtlasWidth, kAtlasStartHeight, Color(1, 1, 1, 0));
    for (uint32_t c = 32; c < 127; ++c) GetGlyph(c);
  }
  return atlas_;
}

Font* Font::Default() {
  static std::unique_ptr<Font> font = [] {
    const std::string path = FindSystemFont("sans-serif");
    if (path.empty()) {
      Log::Error("Font: fontconfig found no sans-serif font; overlay text will not be drawn");
      return std::unique_ptr<Font>();
    }
    std::unique_ptr<Font> loaded = Load(path);
    // Drawn here, while the loader still holds the font alone.
    if (loaded && drawAtlasOnLoad) loaded->atlas();
    return loaded;
  }();
  return font.get();
}

bool Font::Place(int w, int h, glm::ivec2& at) {
  if (w + 2 > atlas_.width) return false;
  if (cursor_.x + w + 1 > atlas_.width) {  // next shelf
    cursor_ = {1, cursor_.y + shelfHeight_ + 1};
    shelfHeight_ = 0;
  }
  while (cursor_.y + h + 1 > atlas_.height) {
    if (atlas_.height * 2 > kAtlasMaxHeight) return false;
    // Rows are added at the top; glyphs already placed keep their texels.
    atlas_.height *= 2;
    atlas_.texels.resize(static_cast<size_t>(atlas_.width) * atlas_.height,
                         Color32::From(Color(1, 1, 1, 0)));
  }
  at = cursor_;
  cursor_.x += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

Font::Glyph& Font::Entry(uint32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  stbtt_fontinfo& info = impl_->info;
  Glyph g;
  g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, g.index, &advance, &lsb);
  const float toEm = bitmapScale_ / kEmTexels;
  g.advance = advance * toEm;
  // The distance field's box, as the rasteriser will make it: the outline's pixel box grown by
  // the padding; a glyph without an outline has none.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&info, g.index, bitmapScale_, bitmapScale_, 0.0f, 0.0f, &x0, &y0,
                                  &x1, &y1);
  if (x0 != x1 && y0 != y1) {
    // y0 is the box top's offset below the baseline, y down.
    g.min = glm::vec2(static_cast<float>(x0 - kPadding), static_cast<float>(-(y1 + kPadding))) /
            kEmTexels;
    g.max = glm::vec2(static_cast<float>(x1 + kPadding), static_cast<float>(-(y0 - kPadding))) /
            kEmTexels;
    g.visible = true;
  }
  return glyphs_.emplace(codepoint, g).first->second;
}

const Font::Glyph& Font::GetMetrics(uint32_t codepoint) {
  return Entry(codepoint);
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint) {
  if (atlas_.width == 0) atlas();
  Glyph& g = Entry(codepoint);
  if (!g.drawn) Rasterise(codepoint, g);
  return g;
}

void Font::Rasterise(uint32_t codepoint, Glyph& g) {
  g.drawn = true;
  if (!g.visible) return;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&impl_->info, bitmapScale_, g.index, kPadding, kOnEdge,
                                         kDistanceScale, &w, &h, &xoff, &yoff);
  glm::ivec2 at;
  if (sdf && w > 0 && h > 0 && Place(w, h, at)) {
    // The bitmap's first row is its top; the atlas keeps row 0 at the bottom.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        atlas_.SetPixel(at.x + x, at.y + (h - 1 - y),
                        Color(1, 1, 1, sdf[static_cast<size_t>(y) * w + x] / 255.0f));
    atlas_.Touch();
    g.texel0 = at;
    g.texel1 = at + glm::ivec2(w, h);
  } else {
    if (sdf) Log::Error("Font: atlas full, U+", std::hex, codepoint, std::dec, " is drawn blank");
    g.visible = false;
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, left.index, right.index) * bitmapScale_ /
         kEmTexels;
}

float Font::MeasureLine(std::string_view utf8) {
  float width = 0.0f;
  const Glyph* prev = nullptr;
  for (size_t pos = 0; pos < utf8.size();) {
    const uint32_t cp = NextCodepoint(utf8, pos);
    if (cp == '\n') break;
    const Glyph& g = GetMetrics(cp);
    if (prev) width += Kerning(*prev, g);
    width += g.advance;
    prev = &g;
  }
  return width;
}

uint32_t Font::NextCodepoint(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos++);
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (byte(pos++) & 0x3F);
  }
  static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace engine::ui
