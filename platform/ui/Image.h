// Image: an overlay picture (a sprite, or plain colour without one) with a tint. In filled mode
// only the share `fillAmount` is drawn: a bar growing from one edge, or a pie slice swept around
// the centre from an origin edge. In sliced mode the sprite's borders (nine-patch) keep their
// size, scaled by `borderScale`, and only the middle stretches; a rect too small for both
// borders shrinks them evenly. An optional soft drop shadow (its own sliced sprite) is drawn
// under the image, offset and spread in element units.
#pragma once

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

// Nine quads for a sliced sprite over the rect `min`..`min + size`; borders in texels times
// `borderScale`, shrunk evenly when the rect is smaller than both borders together.
void AddSlicedQuads(GeometrySink& sink, const Sprite& sprite, glm::vec2 min, glm::vec2 size,
                    float borderScale, Color color);

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values per method.
  enum OriginHorizontal { Left = 0, Right = 1 };
  enum OriginVertical { Bottom = 0, Top = 1 };
  enum Origin360 { Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3 };

  const Sprite* sprite = nullptr;  // owned by the asset store; none: a plain coloured rectangle
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;  // radial fills, as seen on screen
  // The sprite keeps its proportions inside the element, placed by the element's pivot.
  bool preserveAspect = false;
  // Sliced: element units per border texel.
  float borderScale = 1.0f;
  // Drop shadow: none without a sprite; drawn grown by `shadowSpread` on every side and moved
  // by `shadowOffset`, sliced when the sprite has borders.
  const Sprite* shadowSprite = nullptr;
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.3f};
  glm::vec2 shadowOffset{0.0f, -10.0f};
  float shadowSpread = 12.0f;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1. NaN is refused with a log line and the fill stays as it was.
  void SetFillAmount(float value);

  // Sizes the element to the sprite's own pixel size (no sprite: nothing changes).
  void SetNativeSize();

  void Populate(GeometrySink& sink, glm::vec2 rectMin, glm::vec2 rectSize) const override;

 protected:
  // How the geometry is drawn; the gradient bar overrides it.
  virtual void BeginGeometry(GeometrySink& sink) const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
