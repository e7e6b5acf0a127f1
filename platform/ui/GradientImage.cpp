#include "platform/ui/GradientImage.h"

#include <algorithm>
#include <string_view>

namespace engine::ui {

namespace {

float FloatOr(const Material& m, std::string_view name, float fallback) {
  return m.HasFloat(name) ? m.GetFloat(name) : fallback;
}

}  // namespace

void GradientImage::GetKeys(Color colors[2], float times[2]) const {
  static constexpr std::string_view kColor[2] = {"_Color0", "_Color1"};
  static constexpr std::string_view kColorTime[2] = {"_ColorTime0", "_ColorTime1"};
  static constexpr std::string_view kAlpha[2] = {"_Alpha0", "_Alpha1"};
  static constexpr std::string_view kAlphaTime[2] = {"_AlphaTime0", "_AlphaTime1"};
  // One key paints the whole bar in its colour; more than two are drawn by their first two.
  const int keys = material.HasInt("_Colors") ? std::clamp(material.GetInt("_Colors"), 1, 2) : 2;
  float alpha[2], alphaTime[2];
  for (int i = 0; i < 2; ++i) {
    const int k = std::min(i, keys - 1);
    colors[i] = material.HasColor(kColor[k]) ? material.GetColor(kColor[k]) : Color::White();
    times[i] = FloatOr(material, kColorTime[k], static_cast<float>(i));
    alpha[i] = FloatOr(material, kAlpha[k], 1.0f);
    alphaTime[i] = FloatOr(material, kAlphaTime[k], static_cast<float>(i));
  }
  // The alpha keys interpolate on their own times; sample them at the colour keys.
  for (int i = 0; i < 2; ++i) {
    const float span = alphaTime[1] - alphaTime[0];
    const float t = span == 0.0f ? (times[i] < alphaTime[0] ? 0.0f : 1.0f)
                                 : std::clamp((times[i] - alphaTime[0]) / span, 0.0f, 1.0f);
    colors[i].a = alpha[0] + (alpha[1] - alpha[0]) * t;
  }
}

void GradientImage::BeginGeometry(GeometrySink& sink) const {
  Color colors[2];
  float times[2];
  GetKeys(colors, times);
  sink.BeginGradient(sprite ? sprite->texture : nullptr, colors, times);
}

}  // namespace engine::ui
