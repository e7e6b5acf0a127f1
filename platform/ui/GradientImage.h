// GradientImage: an image whose colour runs along its width through two keys, read from its
// material like the gradient shader's properties: "_Colors" (key count), "_Color0"/"_Color1",
// "_ColorTime0"/"_ColorTime1", "_Alpha0"/"_Alpha1", "_AlphaTime0"/"_AlphaTime1". The HUD's
// colour bar is one: left pipe colour at 0, right pipe colour at 1.
#pragma once

#include "platform/ui/Image.h"

namespace engine::ui {

class GradientImage : public Image {
 public:
  // The two colour keys as drawn (alpha taken from the alpha keys at each colour key's time),
  // and their times. Missing properties read as white, opaque, at times 0 and 1.
  void GetKeys(Color colors[2], float times[2]) const;

 protected:
  void BeginGeometry(GeometrySink& sink) const override;
};

}  // namespace engine::ui
