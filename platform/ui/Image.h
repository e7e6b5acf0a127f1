// Image: an overlay picture (a sprite, or plain colour without one) with a tint. In filled mode
// only the share `fillAmount` is drawn: a bar growing from one edge, or a pie slice swept around
// the centre from an origin edge.
#pragma once

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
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
