#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine::ui {

void Image::SetFillAmount(float value) {
  if (std::isnan(value)) {
    Log::Warning("Image '", name(), "': fill amount NaN refused, keeping ", fillAmount_);
    return;
  }
  fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace engine::ui
