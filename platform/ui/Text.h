// Text: overlay text in a signed-distance font, laid out inside the element's rectangle: lines
// broken at '\n' and (with `wrap`) at spaces to fit the width, aligned by `alignment`. Sizes are
// in the element's local units, i.e. reference pixels of the canvas.
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;        // UTF-8
  float fontSize = 40.0f;  // em height
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;  // times the font's line height
  bool wrap = true;
  Font* font = nullptr;  // none: the system sans-serif (Font::Default)

  // Drawn under the text: an outline of this width (0: none) and a drop shadow at this offset
  // (zero: none), both in local units.
  float outlineWidth = 0.0f;
  Color outlineColor = Color::Black();
  glm::vec2 shadowOffset{0.0f};
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};

  // The font in use; nullptr when there is none (nothing is drawn or measured).
  Font* ResolvedFont() const { return font ? font : Font::Default(); }
  // Width of the widest line without wrapping, and the height of all lines, in local units.
  float preferredWidth() const;
  float preferredHeight() const;

  void Populate(GeometrySink& sink, glm::vec2 rectMin, glm::vec2 rectSize) const override;

  // Glyph quads in local units relative to the rect's min corner, as last laid out.
  struct GlyphQuad {
    glm::vec2 min, max;
    glm::ivec2 texel0, texel1;
  };
  const std::vector<GlyphQuad>& LayoutGlyphs(glm::vec2 rectSize) const;

 private:
  struct Line {
    size_t begin, end;
    float width;  // at font size 1
  };
  void BreakLines(Font& f, float maxWidth) const;

  // Layout cache: redone only when what it depends on changes.
  mutable std::vector<GlyphQuad> quads_;
  mutable std::vector<Line> lines_;
  mutable std::string cachedText_;
  mutable glm::vec2 cachedSize_{-1.0f};
  mutable float cachedFontSize_ = -1.0f, cachedSpacing_ = -1.0f;
  mutable TextAnchor cachedAlignment_ = TextAnchor::UpperLeft;
  mutable bool cachedWrap_ = false;
  mutable const Font* cachedFont_ = nullptr;
};

}  // namespace engine::ui
