// The painted-share count: how much of a texture differs from its unpainted base colour,
// optionally only inside a texel mask. The count runs on a worker thread; reading the texels
// and delivering the result happen on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/Assets.h"
#include "platform/Color.h"
#include "platform/Routine.h"

namespace TintoryGame::Utilities::Utils {

// One entry per texel, in the texture's texel order: true where the texel takes part.
using PaintMask = std::shared_ptr<const std::vector<bool>>;
// The texels a count worked on: a private copy of the texture (its size, format and texels).
using CountedTexels = std::shared_ptr<const engine::Texture>;
// Receives the painted share and the texels that were counted.
using PixelsCallback = std::function<void(float, CountedTexels)>;

// 1e-5 squared, as a 32-bit float.
inline constexpr float kTexelEqualitySqrEpsilon = 9.99999944e-11f;

// Texel colour equality: the sum of the squared differences of the four channels, in 32-bit
// floats, is below kTexelEqualitySqrEpsilon. A NaN channel never compares equal.
inline bool TexelColorsEqual(engine::Color a, engine::Color b) {
  const float dr = a.r - b.r;
  const float dg = a.g - b.g;
  const float db = a.b - b.b;
  const float da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < kTexelEqualitySqrEpsilon;
}

// Texels in [begin, end) that do not count as painted: outside `paintMask` (when given), or
// equal to `baseColor`. `paintMask` is indexed like `texels`; the range is cut at the end of
// either, so nothing is read out of range. Allocation-free; safe to run on a worker over data
// nobody writes meanwhile.
size_t CountUnpaintedTexels(std::span<const engine::Color> texels, size_t begin, size_t end,
                            engine::Color baseColor, const std::vector<bool>* paintMask);
// The same over 8-bit texels. An 8-bit colour equals `baseColor` exactly when its bytes equal
// those of the base's nearest 8-bit colour and that colour itself equals the base (distinct
// 8-bit colours lie far outside the tolerance), so the count compares 32-bit words; a base
// between the 8-bit steps equals no texel.
size_t CountUnpaintedTexels(std::span<const engine::Color32> texels, size_t begin, size_t end,
                            engine::Color baseColor, const std::vector<bool>* paintMask);

// (L - S) / L in 32-bit floats, with S the unpainted texels and L the texel count: texels
// outside the mask never count as painted but stay in the divisor. An empty texture gives 0
// (nothing painted) rather than 0/0. nullopt when the mask's length differs from the texel
// count: there is no meaningful share then, and reading on would go out of range.
std::optional<float> PaintedShare(std::span<const engine::Color> texels, engine::Color baseColor,
                                  const std::vector<bool>* paintMask);
std::optional<float> PaintedShare(std::span<const engine::Color32> texels, engine::Color baseColor,
                                  const std::vector<bool>* paintMask);
// Over the texels `tex` stores, in its own format.
std::optional<float> PaintedShare(const engine::Texture& tex, engine::Color baseColor,
                                  const std::vector<bool>* paintMask);

// The painted share of `tex` as a timed routine for a component to start. The routine reads
// the texels into its own array at once, inside StartCoroutine (creating the routine reads
// nothing), counts them on a worker thread and calls `callback` with the share and that copy
// on the main thread, with the frame's other routines: in a headless world on the next frame.
//
// `tex` only has to stay alive until the routine is started: from then on the routine works on
// its own copy, so a later readback into the texture, or its destruction, cannot disturb a
// count in flight. The shared_ptr overload keeps the texture alive until it is read, for
// callers that build the routine ahead of starting it. Several counts may run at once; each
// has its own texel array and nothing is locked. The mask is read on the worker: the caller
// never changes it once handed over.
//
// Refused without a result (no callback, one error line): no texture, a texture with fewer
// texels than width x height, or a mask whose length differs from the texel count. A wrong
// share would drive the progress bar and the completion check, so none is sent. A routine whose
// owner is destroyed or stopped before the result is back ends without calling back.
engine::Routine CalculatePixels(const engine::Texture* tex, engine::Color baseColor,
                                PaintMask paintMask, PixelsCallback callback);
engine::Routine CalculatePixels(std::shared_ptr<const engine::Texture> tex, engine::Color baseColor,
                                PaintMask paintMask, PixelsCallback callback);

}  // namespace TintoryGame::Utilities::Utils
