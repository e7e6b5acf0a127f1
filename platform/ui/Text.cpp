/*
 * Turns a string into positioned glyph quads and sends them to a geometry sink. Populate asks
 * LayoutGlyphs for the quads, which breaks the text with BreakLines and places each line unless
 * the cached result still fits. Lines are measured at font size 1 and scaled on placement. The
 * preferred sizes are worked out from the text directly and leave the cache alone.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <limits>

namespace engine::ui {

// Walks the text once, remembering the last space as the place to break. With a limit of 4 and
// glyphs of width 1 without kerning, "ab cd" overflows at 'd': "ab" is stored with width 2, 'c' is
// measured again on the new line, and "cd" ends with width 2. The limit is in font-size-1 units.
void Text::BreakLines(Font& f, float maxWidth) const {
  lines_.clear();
  const std::string_view s = text;
  size_t lineBegin = 0;
  float width = 0.0f;
  // The last space on the line so far: where it would break, and the width before it.
  size_t breakAt = std::string_view::npos;
  float widthAtBreak = 0.0f;
  const Font::Glyph* prev = nullptr;
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t at = pos;
    const uint32_t cp = Font::NextCodepoint(s, pos);
    if (cp == '\n') {
      lines_.push_back({lineBegin, at, width});
      lineBegin = pos;
      width = 0.0f;
      breakAt = std::string_view::npos;
      prev = nullptr;
      continue;
    }
    const Font::Glyph& g = f.GetMetrics(cp);
    float step = (prev ? f.Kerning(*prev, g) : 0.0f) + g.advance;
    // A space never triggers a break itself, so it may hang past the limit; the width saved here
    // leaves it out.
    if (cp == ' ') {
      breakAt = at;
      widthAtBreak = width;
    } else if (width + step > maxWidth && breakAt != std::string_view::npos) {
      // The words after the last space move to a new line; a single word too long for the
      // width stays whole and overflows.
      lines_.push_back({lineBegin, breakAt, widthAtBreak});
      // Skips the space, which belongs to neither line.
      lineBegin = breakAt + 1;
      breakAt = std::string_view::npos;
      width = 0.0f;
      prev = nullptr;
      // Measures the carried glyphs afresh, because the first of them no longer has a neighbour to
      // kern against.
      for (size_t p = lineBegin; p < at;) {
        const Font::Glyph& carried = f.GetMetrics(Font::NextCodepoint(s, p));
        width += (prev ? f.Kerning(*prev, carried) : 0.0f) + carried.advance;
        prev = &carried;
      }
      step = (prev ? f.Kerning(*prev, g) : 0.0f) + g.advance;
    }
    width += step;
    prev = &g;
  }
  // Stores the last line even when it is empty, so empty text still yields one line.
  lines_.push_back({lineBegin, s.size(), width});
}

const std::vector<Text::GlyphQuad>& Text::LayoutGlyphs(glm::vec2 rectSize) const {
  Font* f = ResolvedFont();
  if (!f) {
    quads_.clear();
    return quads_;
  }
  // Every input of the layout must be compared here and saved below; a new one left out would keep
  // showing old quads.
  if (cachedText_ == text && cachedSize_ == rectSize && cachedFontSize_ == fontSize &&
      cachedSpacing_ == lineSpacing && cachedAlignment_ == alignment && cachedWrap_ == wrap &&
      cachedFont_ == f)
    return quads_;
  cachedText_ = text;
  cachedSize_ = rectSize;
  cachedFontSize_ = fontSize;
  cachedSpacing_ = lineSpacing;
  cachedAlignment_ = alignment;
  cachedWrap_ = wrap;
  cachedFont_ = f;
  quads_.clear();
  // Written as a negation so that NaN is turned away along with zero and negative sizes, before
  // the division below.
  if (!(fontSize > 0.0f)) return quads_;

  const float size = fontSize;
  BreakLines(*f, wrap ? rectSize.x / size : std::numeric_limits<float>::infinity());
  const float advanceY = f->lineHeight() * lineSpacing * size;
  const float blockHeight = static_cast<float>(lines_.size()) * advanceY;
  // Relies on the order of TextAnchor: MiddleRight is 5, giving column 2 and row 1.
  const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
  // Y grows upwards from the rect's lower edge. For a rect 100 high and a block of 60, the block's
  // top is at 100, 80 or 60 for upper, middle and lower.
  float top = rectSize.y;
  if (row == 1) top = 0.5f * (rectSize.y + blockHeight);
  if (row == 2) top = blockHeight;
  float baseline = top - f->ascent() * size;
  const std::string_view s = text;
  for (const Line& line : lines_) {
    const float w = line.width * size;
    float penX = 0.0f;
    if (column == 1) penX = 0.5f * (rectSize.x - w);
    if (column == 2) penX = rectSize.x - w;
    const Font::Glyph* prev = nullptr;
    for (size_t pos = line.begin; pos < line.end;) {
      const Font::Glyph& g = f->GetGlyph(Font::NextCodepoint(s, pos));
      if (prev) penX += f->Kerning(*prev, g) * size;
      if (g.visible)
        quads_.push_back({glm::vec2(penX, baseline) + g.min * size,
                          glm::vec2(penX, baseline) + g.max * size, g.texel0, g.texel1});
      // The pen advances for invisible glyphs too, which keeps their gap in the line.
      penX += g.advance * size;
      prev = &g;
    }
    baseline -= advanceY;
  }
  return quads_;
}

float Text::preferredWidth() const {
  Font* f = ResolvedFont();
  if (!f) return 0.0f;
  float widest = 0.0f;
  const std::string_view s = text;
  for (size_t begin = 0; begin <= s.size();) {
    // Without a further '\n' the end is the text's size, and the next begin lies past it, which
    // ends the loop.
    const size_t end = std::min(s.find('\n', begin), s.size());
    widest = std::max(widest, f->MeasureLine(s.substr(begin, end - begin)));
    begin = end + 1;
  }
  return widest * fontSize;
}

float Text::preferredHeight() const {
  Font* f = ResolvedFont();
  if (!f) return 0.0f;
  // Counts only '\n' breaks, as no rect width is known here: "a\nb" is two lines and empty text is
  // one.
  const float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  return lines * f->lineHeight() * lineSpacing * fontSize;
}

void Text::Populate(GeometrySink& sink, glm::vec2 rectMin, glm::vec2 rectSize) const {
  Font* f = ResolvedFont();
  if (!f || text.empty()) return;
  const std::vector<GlyphQuad>& quads = LayoutGlyphs(rectSize);
  const Texture& atlas = f->atlas();
  const glm::vec2 texels(static_cast<float>(atlas.width), static_cast<float>(atlas.height));
  sink.Begin(&atlas, DrawMode2D::SignedDistance);
  const Color t = tint();
  auto pass = [&](glm::vec2 offset, Color c) {
    for (const GlyphQuad& q : quads)
      sink.AddQuad(rectMin + offset + q.min, rectMin + offset + q.max, glm::vec2(q.texel0) / texels,
                   glm::vec2(q.texel1) / texels, c);
  };
  // Passes are added back to front: shadow, outline, then the text itself, which must come last to
  // lie on top.
  if (shadowOffset != glm::vec2(0.0f)) pass(shadowOffset, Multiply(shadowColor, t));
  if (outlineWidth > 0.0f) {
    const Color c = Multiply(outlineColor, t);
    const float d = outlineWidth;
    // The outline is four copies of the text, each shifted diagonally by the outline width.
    for (const glm::vec2 o :
         {glm::vec2(d, d), glm::vec2(-d, d), glm::vec2(d, -d), glm::vec2(-d, -d)})
      pass(o, c);
  }
  pass(glm::vec2(0.0f), Multiply(color, t));
}

}  // namespace engine::ui
