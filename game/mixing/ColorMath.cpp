#include "game/mixing/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace TintoryGame::Utilities::Utils {

namespace {

// std::max would drop a NaN in its second argument; a NaN channel must poison the distance
// so that a broken colour can never pass for a match.
float MaxKeepingNaN(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::nanf("");
  return a > b ? a : b;
}

}  // namespace

engine::Color MixColors(engine::Color firstColor, engine::Color secondColor, float mixingSpeed) {
  // Keep this order of float operations: the liquid replays it for every drop, and a
  // rearranged formula rounds differently.
  return (firstColor * (2.0f - mixingSpeed) + secondColor * mixingSpeed) / 2.0f;
}

bool CompareColors(engine::Color firstColor, engine::Color secondColor, float& difference,
                   float threshold) {
  const float limit = std::clamp(threshold, 0.0f, 1.0f);
  const float d = MaxKeepingNaN(MaxKeepingNaN(std::fabs(firstColor.r - secondColor.r),
                                              std::fabs(firstColor.g - secondColor.g)),
                                std::fabs(firstColor.b - secondColor.b));
  difference = d;
  return d <= limit;
}

}  // namespace TintoryGame::Utilities::Utils
