#include "game/painting/PaintedSurfaceJob.h"

#include <algorithm>

#include "game/painting/CalculatePixels.h"

namespace TintoryGame::Utilities {

namespace {
// Texels counted between two looks at the abort flag: small enough to stop within a fraction
// of a millisecond, large enough that the look costs nothing.
constexpr size_t kChunk = 64 * 1024;
}  // namespace

void PaintedSurfaceJob::ThreadFunction() {
  const size_t n = pixels.size();
  size_t unpainted = 0;
  for (size_t begin = 0; begin < n; begin += kChunk) {
    if (IsAbortRequested()) return;
    unpainted +=
        Utils::CountUnpaintedTexels(pixels, begin, std::min(n, begin + kChunk), baseColor, nullptr);
  }
  paintedSurface = n == 0 ? 0.0f : static_cast<float>(n - unpainted) / static_cast<float>(n);
}

}  // namespace TintoryGame::Utilities
