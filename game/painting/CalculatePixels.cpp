#include "game/painting/CalculatePixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace TintoryGame::Utilities::Utils {

namespace {

static_assert(sizeof(engine::Color) == 4 * sizeof(float) &&
                  std::is_standard_layout_v<engine::Color>,
              "the count reads a texel as four packed floats");

size_t CountScalar(const engine::Color* texels, size_t begin, size_t end, engine::Color baseColor,
                   const std::vector<bool>* paintMask) {
  size_t unpainted = 0;
  if (paintMask) {
    const std::vector<bool>& mask = *paintMask;
    for (size_t i = begin; i < end; ++i)
      unpainted += (!mask[i] || TexelColorsEqual(texels[i], baseColor)) ? 1 : 0;
  } else {
    for (size_t i = begin; i < end; ++i) unpainted += TexelColorsEqual(texels[i], baseColor);
  }
  return unpainted;
}

#if defined(__SSE2__)
// Four texels at a time: the squared differences are transposed so that each lane sums one
// texel's channels in the scalar order ((r + g) + b) + a, and the comparison gives the same
// answer as TexelColorsEqual bit for bit. Equal lanes are all ones (-1), so subtracting the
// comparison counts them without leaving the vector unit.
inline __m128 SquaredChannelSums(const engine::Color* quad, __m128 base) {
  const float* p = &quad->r;
  __m128 t0 = _mm_loadu_ps(p);
  __m128 t1 = _mm_loadu_ps(p + 4);
  __m128 t2 = _mm_loadu_ps(p + 8);
  __m128 t3 = _mm_loadu_ps(p + 12);
  t0 = _mm_sub_ps(t0, base);
  t1 = _mm_sub_ps(t1, base);
  t2 = _mm_sub_ps(t2, base);
  t3 = _mm_sub_ps(t3, base);
  t0 = _mm_mul_ps(t0, t0);
  t1 = _mm_mul_ps(t1, t1);
  t2 = _mm_mul_ps(t2, t2);
  t3 = _mm_mul_ps(t3, t3);
  _MM_TRANSPOSE4_PS(t0, t1, t2, t3);  // t0 = the four r terms, t1 = g, t2 = b, t3 = a
  return _mm_add_ps(_mm_add_ps(_mm_add_ps(t0, t1), t2), t3);
}

size_t HorizontalSum(__m128i counts) {
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
  return static_cast<size_t>(lanes[0]) + static_cast<size_t>(lanes[1]) +
         static_cast<size_t>(lanes[2]) + static_cast<size_t>(lanes[3]);
}

// For each 4-bit pattern of mask entries, all ones in the lanes whose texel is outside the mask.
struct OutsideLanes {
  __m128i lanes[16];
  OutsideLanes() {
    for (unsigned inside = 0; inside < 16; ++inside)
      lanes[inside] = _mm_setr_epi32(inside & 1 ? 0 : -1, inside & 2 ? 0 : -1, inside & 4 ? 0 : -1,
                                     inside & 8 ? 0 : -1);
  }
  const __m128i& operator[](unsigned inside) const { return lanes[inside]; }
};
const OutsideLanes kOutsideLanes;

// Reads the mask four entries at a time, in order, from an index that is a multiple of four.
#if defined(__GLIBCXX__)
// libstdc++ keeps the entries as the bits of contiguous words, reachable from an iterator: four
// entries are one shift.
class MaskNibbles {
 public:
  MaskNibbles(const std::vector<bool>& mask, size_t first)
      : words_(mask.begin()._M_p), next_(mask.begin()._M_offset + first) {}
  unsigned Next() {
    const Word word = words_[next_ / kWordBits] >> (next_ % kWordBits);
    next_ += 4;
    return static_cast<unsigned>(word & 0xFu);
  }

 private:
  using Word = std::remove_cv_t<std::remove_pointer_t<decltype(std::vector<bool>().begin()._M_p)>>;
  static constexpr size_t kWordBits = sizeof(Word) * 8;
  static_assert(kWordBits % 4 == 0, "four entries from a multiple of four share one word");
  const Word* words_;
  size_t next_;
};
#else
// Elsewhere the iterator steps entry by entry (indexing a vector<bool> would divide each time).
class MaskNibbles {
 public:
  MaskNibbles(const std::vector<bool>& mask, size_t first)
      : bit_(mask.begin() + static_cast<std::ptrdiff_t>(first)) {}
  unsigned Next() {
    unsigned nibble = *bit_++ ? 1u : 0u;
    nibble |= *bit_++ ? 2u : 0u;
    nibble |= *bit_++ ? 4u : 0u;
    nibble |= *bit_++ ? 8u : 0u;
    return nibble;
  }

 private:
  std::vector<bool>::const_iterator bit_;
};
#endif

// Lane counters hold at most this many quads before they are folded into a size_t, so an
// int32 lane never overflows however large the texture.
constexpr size_t kQuadsPerFold = size_t{1} << 30;

size_t CountVector(const engine::Color* texels, size_t begin, size_t end, engine::Color baseColor,
                   const std::vector<bool>* paintMask) {
  const __m128 base = _mm_setr_ps(baseColor.r, baseColor.g, baseColor.b, baseColor.a);
  const __m128 epsilon = _mm_set1_ps(kTexelEqualitySqrEpsilon);
  // Quads start at multiples of four (see MaskNibbles); the few texels before go one by one.
  size_t i = std::min(end, (begin + 3) / 4 * 4);
  size_t unpainted = CountScalar(texels, begin, i, baseColor, paintMask);
  const size_t quads = (end - i) / 4;
  for (size_t done = 0; done < quads;) {
    const size_t batch = std::min(quads - done, kQuadsPerFold);
    __m128i counts = _mm_setzero_si128();
    if (paintMask) {
      MaskNibbles inside(*paintMask, i);
      for (size_t q = 0; q < batch; ++q, i += 4) {
        const __m128 equal = _mm_cmplt_ps(SquaredChannelSums(texels + i, base), epsilon);
        const __m128i outside = kOutsideLanes[inside.Next()];
        counts = _mm_sub_epi32(counts, _mm_or_si128(_mm_castps_si128(equal), outside));
      }
    } else {
      for (size_t q = 0; q < batch; ++q, i += 4) {
        const __m128 equal = _mm_cmplt_ps(SquaredChannelSums(texels + i, base), epsilon);
        counts = _mm_sub_epi32(counts, _mm_castps_si128(equal));
      }
    }
    unpainted += HorizontalSum(counts);
    done += batch;
  }
  return unpainted + CountScalar(texels, i, end, baseColor, paintMask);
}
#endif

// --- 8-bit texels: one 32-bit word each ---

static_assert(sizeof(engine::Color32) == sizeof(uint32_t) &&
                  std::is_trivially_copyable_v<engine::Color32>,
              "the count reads an 8-bit texel as one 32-bit word");

// The word an 8-bit texel equal to `baseColor` has, or nullopt when no 8-bit colour equals it.
std::optional<uint32_t> BaseWord(engine::Color baseColor) {
  const engine::Color32 nearest = engine::Color32::From(baseColor);
  if (!TexelColorsEqual(nearest.ToColor(), baseColor)) return std::nullopt;
  uint32_t word;
  std::memcpy(&word, &nearest, sizeof word);
  return word;
}

inline uint32_t WordAt(const engine::Color32* texels, size_t i) {
  uint32_t word;
  std::memcpy(&word, texels + i, sizeof word);
  return word;
}

size_t CountWordsScalar(const engine::Color32* texels, size_t begin, size_t end, uint32_t base,
                        const std::vector<bool>* paintMask) {
  size_t unpainted = 0;
  if (paintMask) {
    const std::vector<bool>& mask = *paintMask;
    for (size_t i = begin; i < end; ++i)
      unpainted += (!mask[i] || WordAt(texels, i) == base) ? 1 : 0;
  } else {
    for (size_t i = begin; i < end; ++i) unpainted += WordAt(texels, i) == base ? 1 : 0;
  }
  return unpainted;
}

#if defined(__SSE2__)
// Sixteen texels (four vectors) a step without a mask, four a step with one; an equal lane is
// all ones (-1), so subtracting the comparison counts it.
size_t CountWordsVector(const engine::Color32* texels, size_t begin, size_t end, uint32_t base,
                        const std::vector<bool>* paintMask) {
  const __m128i b = _mm_set1_epi32(static_cast<int32_t>(base));
  size_t i = std::min(end, (begin + 3) / 4 * 4);  // quads start at multiples of four
  size_t unpainted = CountWordsScalar(texels, begin, i, base, paintMask);
  const auto load = [texels](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + at));
  };
  if (paintMask) {
    const size_t quads = (end - i) / 4;
    for (size_t done = 0; done < quads;) {
      const size_t batch = std::min(quads - done, kQuadsPerFold);
      __m128i counts = _mm_setzero_si128();
      MaskNibbles inside(*paintMask, i);
      for (size_t q = 0; q < batch; ++q, i += 4) {
        const __m128i equal = _mm_cmpeq_epi32(load(i), b);
        counts = _mm_sub_epi32(counts, _mm_or_si128(equal, kOutsideLanes[inside.Next()]));
      }
      unpainted += HorizontalSum(counts);
      done += batch;
    }
  } else {
    const size_t steps = (end - i) / 16;
    for (size_t done = 0; done < steps;) {
      const size_t batch = std::min(steps - done, kQuadsPerFold);
      __m128i c0 = _mm_setzero_si128(), c1 = c0, c2 = c0, c3 = c0;
      for (size_t q = 0; q < batch; ++q, i += 16) {
        c0 = _mm_sub_epi32(c0, _mm_cmpeq_epi32(load(i), b));
        c1 = _mm_sub_epi32(c1, _mm_cmpeq_epi32(load(i + 4), b));
        c2 = _mm_sub_epi32(c2, _mm_cmpeq_epi32(load(i + 8), b));
        c3 = _mm_sub_epi32(c3, _mm_cmpeq_epi32(load(i + 12), b));
      }
      unpainted += HorizontalSum(_mm_add_epi32(_mm_add_epi32(c0, c1), _mm_add_epi32(c2, c3)));
      done += batch;
    }
  }
  return unpainted + CountWordsScalar(texels, i, end, base, paintMask);
}
#endif

std::string TextureName(const engine::Texture& tex) {
  return tex.name.empty() ? std::string("(unnamed)") : "'" + tex.name + "'";
}

}  // namespace

size_t CountUnpaintedTexels(std::span<const engine::Color> texels, size_t begin, size_t end,
                            engine::Color baseColor, const std::vector<bool>* paintMask) {
  end = std::min(end, texels.size());
  if (paintMask) end = std::min(end, paintMask->size());  // never read past either
  if (begin >= end) return 0;
#if defined(__SSE2__)
  return CountVector(texels.data(), begin, end, baseColor, paintMask);
#else
  return CountScalar(texels.data(), begin, end, baseColor, paintMask);
#endif
}

size_t CountUnpaintedTexels(std::span<const engine::Color32> texels, size_t begin, size_t end,
                            engine::Color baseColor, const std::vector<bool>* paintMask) {
  end = std::min(end, texels.size());
  if (paintMask) end = std::min(end, paintMask->size());  // never read past either
  if (begin >= end) return 0;
  const std::optional<uint32_t> base = BaseWord(baseColor);
  if (!base) {  // no texel equals the base: only the texels outside the mask are unpainted
    if (!paintMask) return 0;
    size_t outside = 0;
    for (size_t i = begin; i < end; ++i) outside += (*paintMask)[i] ? 0 : 1;
    return outside;
  }
#if defined(__SSE2__)
  return CountWordsVector(texels.data(), begin, end, *base, paintMask);
#else
  return CountWordsScalar(texels.data(), begin, end, *base, paintMask);
#endif
}

namespace {
template <class T>
std::optional<float> Share(std::span<const T> texels, engine::Color baseColor,
                           const std::vector<bool>* paintMask) {
  const size_t n = texels.size();
  if (paintMask && paintMask->size() != n) return std::nullopt;
  if (n == 0) return 0.0f;
  const size_t unpainted = CountUnpaintedTexels(texels, 0, n, baseColor, paintMask);
  return static_cast<float>(n - unpainted) / static_cast<float>(n);
}
}  // namespace

std::optional<float> PaintedShare(std::span<const engine::Color> texels, engine::Color baseColor,
                                  const std::vector<bool>* paintMask) {
  return Share(texels, baseColor, paintMask);
}

std::optional<float> PaintedShare(std::span<const engine::Color32> texels, engine::Color baseColor,
                                  const std::vector<bool>* paintMask) {
  return Share(texels, baseColor, paintMask);
}

std::optional<float> PaintedShare(const engine::Texture& tex, engine::Color baseColor,
                                  const std::vector<bool>* paintMask) {
  return tex.isFloat()
             ? PaintedShare(std::span<const engine::Color>(tex.floatTexels), baseColor, paintMask)
             : PaintedShare(std::span<const engine::Color32>(tex.texels), baseColor, paintMask);
}

engine::Routine CalculatePixels(const engine::Texture* tex, engine::Color baseColor,
                                PaintMask paintMask, PixelsCallback callback) {
  // Not owned: the caller keeps the texture alive until the routine is started.
  return CalculatePixels(std::shared_ptr<const engine::Texture>(std::shared_ptr<void>(), tex),
                         baseColor, std::move(paintMask), std::move(callback));
}

engine::Routine CalculatePixels(std::shared_ptr<const engine::Texture> tex, engine::Color baseColor,
                                PaintMask paintMask, PixelsCallback callback) {
  // A routine is started on the main thread, so the first step is already where the texels
  // can be read: no hop is needed, and the texels are the ones the caller has just read back.
  if (!tex) {
    engine::Log::Error("CalculatePixels: no texture to count; no result is sent");
    co_return;
  }
  engine::DrawDeferred(tex.get());  // a generated mask works its texels out when first read
  const size_t width = tex->width > 0 ? static_cast<size_t>(tex->width) : 0;
  const size_t height = tex->height > 0 ? static_cast<size_t>(tex->height) : 0;
  const size_t count = width * height;
  if (tex->texelCount() < count) {
    engine::Log::Error("CalculatePixels: texture ", TextureName(*tex), " is ", width, "x", height,
                       " but holds only ", tex->texelCount(), " texels; no result is sent");
    co_return;
  }
  if (paintMask && paintMask->size() != count) {
    engine::Log::Error("CalculatePixels: the paint mask has ", paintMask->size(),
                       " entries but texture ", TextureName(*tex), " has ", count,
                       " texels; no result is sent");
    co_return;
  }
  auto texels = std::make_shared<engine::Texture>(tex->name, tex->width, tex->height, tex->format);
  const auto upTo = static_cast<std::ptrdiff_t>(count);
  if (tex->isFloat())
    texels->floatTexels.assign(tex->floatTexels.begin(), tex->floatTexels.begin() + upTo);
  else
    texels->texels.assign(tex->texels.begin(), tex->texels.begin() + upTo);
  tex.reset();  // nothing below looks at the texture again
  float result = 0.0f;

  co_await engine::SwitchToWorker{};
  // Only the routine's own texels, the mask nobody changes and the base colour are touched here.
  result = *PaintedShare(*std::as_const(texels), baseColor, paintMask.get());

  co_await engine::SwitchToMainThread{};
  if (callback) callback(result, CountedTexels(std::move(texels)));
}

}  // namespace TintoryGame::Utilities::Utils
