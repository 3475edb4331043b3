/*
 * Maps four-byte blend keys to the enum through kKeys, whose index is the enum value, and builds
 * the functions the blend tables hold. Multiply, screen, linear dodge, linear burn and non-opaque
 * normal go through Combine, which applies their channel rule to blue, green and red and the
 * common alpha rule to alpha. Row runs a pixel function over a run, and Make pairs the two. Normal
 * has its own row, using SSE2 where compiled for it, and only it sets OpaqueReplaces.
 */
#include "character/PSDBlend.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace p2 {
namespace {

// Entry 0 is empty for btNil; BlendKeyToType searches from 1 and needs four bytes, so it is never
// matched.
constexpr std::array<std::string_view, kBlendTypeCount> kKeys{
    "",     "pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite",
    "scrn", "div ", "lddg", "lgCl", "over", "sLit", "hLit", "vLit", "lLit", "pLit",
    "hMix", "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum "};

inline uint32_t Ch(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }
inline uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }
// Example: sA 128 over dA 255 gives 128 + 255 * 127 / 255 = 255; over dA 0 it stays 128.
inline uint32_t CommonAlpha(uint32_t sA, uint32_t dA) { return sA + dA * (255 - sA) / 255; }

// Applies `op(s, d, sA)` to the three colour channels and the common alpha rule.
template <class Op>
inline uint32_t Combine(uint32_t source, uint32_t dest, Op op) {
  const uint32_t sA = Alpha(source);
  if (sA == 0) return dest;
  uint32_t result = CommonAlpha(sA, Alpha(dest)) << 24;
  for (int shift = 0; shift <= 16; shift += 8) result |= (op(Ch(source, shift), Ch(dest, shift), sA) & 0xFF) << shift;
  return result;
}

uint32_t Normal(uint32_t source, uint32_t dest) {
  const uint32_t sA = Alpha(source);
  if (sA == 255) return source;
  // Example: s 200 over d 100 at a 128 gives 200 * 128 / 255 = 100 plus 100 * 127 / 255 = 49, so
  // 149.
  return Combine(source, dest, [](uint32_t s, uint32_t d, uint32_t a) { return s * a / 255 + d * (255 - a) / 255; });
}

uint32_t Multiply(uint32_t source, uint32_t dest) {
  return Combine(source, dest,
                 [](uint32_t s, uint32_t d, uint32_t a) { return ((s * d) / 255) * a / 255 + d * (255 - a) / 255; });
}

uint32_t Screen(uint32_t source, uint32_t dest) {
  return Combine(source, dest, [](uint32_t s, uint32_t d, uint32_t a) {
    return (255 - ((255 - s) * (255 - d)) / 255) * a / 255 + d * (255 - a) / 255;
  });
}

uint32_t LinearDodge(uint32_t source, uint32_t dest) {
  return Combine(source, dest, [](uint32_t s, uint32_t d, uint32_t a) {
    return a * std::min<uint32_t>(s + d, 255) / 255 + (255 - a) * d / 255;
  });
}

uint32_t LinearBurn(uint32_t source, uint32_t dest) {
  return Combine(source, dest, [](uint32_t s, uint32_t d, uint32_t a) {
    // Example: s 200 and d 100 burn to 45; any pair summing to 255 or less burns to 0.
    const uint32_t burn = s + d > 255 ? s + d - 255 : 0;
    return d * (255 - a) / 255 + a * burn / 255;
  });
}

uint32_t OverlayBitmap(uint32_t source, uint32_t dest) {
  const uint32_t sA = Alpha(source);
  // Past this check the result is opaque; a transparent layer or picture pixel returns the picture
  // pixel unchanged.
  if (Alpha(dest) == 0 || sA == 0) return dest;
  const uint32_t m = sA / 2;
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = Ch(source, shift), d = Ch(dest, shift);
    const uint32_t o = d < 128 ? (2 * s * d) / 255 : 255 - (2 * (255 - s) * (255 - d)) / 255;
    // The overlay value is pulled back toward the picture (by thirds up to 160, by quarters
    // above), then mixed with weight m, half the layer alpha. Example: s 200, d 100, sA 255 give o
    // 156, o2 118, m 127 and (118 * 127 + 100 * 128) / 255 = 108.
    const uint32_t o2 = d <= 160 ? (o + 2 * d) / 3 : (o + 3 * d) / 4;
    result |= (((o2 * m + d * (255 - m)) / 255) & 0xFF) << shift;
  }
  return result;
}

uint32_t OverlayBuffer(uint32_t source, uint32_t dest) {
  const int sA = static_cast<int>(Alpha(source));
  if (sA == 0) return dest;
  // g grows with the square of the layer alpha: 255 gives 85, so a full-alpha pixel moves about a
  // sixth of the way toward the overlay value. Example: s 200, d 100 give o 157 and value 100 +
  // 652928 / 65025 = 110.
  const int g = sA * sA / 765;
  uint32_t result = dest & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = static_cast<int>(Ch(source, shift)), d = static_cast<int>(Ch(dest, shift));
    int o = d >= 128 ? 255 - ((510 - 2 * d) * (255 - s) + 127) / 255 : (2 * d * s + 127) / 255;
    o = std::clamp(o, 0, 255);
    const int value = d + ((o - d) * g * 128 + 32768) / 65025;
    result |= (static_cast<uint32_t>(value) & 0xFF) << shift;
  }
  return result;
}

template <uint32_t (*F)(uint32_t, uint32_t)>
void Row(const uint32_t* source, uint32_t* dest, int count) {
  for (int i = 0; i < count; ++i) dest[i] = F(source[i], dest[i]);
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, exact for x up to 255 * 255.
inline __m128i Div255(__m128i x) {
  // Example: x 65025 gives (65025 + 1 + 254) >> 8 = 255, and x 254 gives 0.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Normal for two pixels in 16-bit lanes (blue, green, red, alpha each). The
// formula of Normal gives the source where its alpha is 255 and the picture
// where it is 0, so no pixel needs a branch; the alpha lane takes
// sA * 255 / 255 from the source side.
inline __m128i NormalPair(__m128i source, __m128i dest) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
  // Alpha lanes 3 and 7 weigh the source by 255, so the source side adds sA and the picture side
  // adds dA * (255 - sA) / 255, the common alpha rule.
  const __m128i weight = _mm_or_si128(alpha, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  return _mm_add_epi16(Div255(_mm_mullo_epi16(source, weight)), Div255(_mm_mullo_epi16(dest, rest)));
}
#endif

// Normal over a row, four pixels at a time where the processor allows.
void NormalRow(const uint32_t* source, uint32_t* dest, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    // Unpacking against zero puts pixels 0 and 1 in low and 2 and 3 in high, one channel per
    // 16-bit lane; the pack restores that order.
    const __m128i low = NormalPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = NormalPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(low, high));
  }
#endif
  // The last count % 4 pixels, or every pixel without SSE2.
  for (; i < count; ++i) dest[i] = Normal(source[i], dest[i]);
}

template <uint32_t (*F)(uint32_t, uint32_t)>
TBlendFunc Make() {
  return TBlendFunc{F, &Row<F>};
}

}  // namespace

TPsdFileBlandType BlendKeyToType(std::string_view key) {
  if (key.size() != 4) return btNil;
  for (int i = 1; i < kBlendTypeCount; ++i)
    if (kKeys[static_cast<size_t>(i)] == key) return static_cast<TPsdFileBlandType>(i);
  return btNil;
}

std::string_view BlendTypeToKey(TPsdFileBlandType type) {
  return type >= 0 && type < kBlendTypeCount ? kKeys[static_cast<size_t>(type)] : std::string_view{};
}

TBlendFunc BlendNormal() { return TBlendFunc{Normal, NormalRow, true}; }
TBlendFunc BlendDefault() { return BlendNormal(); }
TBlendFunc BlendPass() { return BlendNormal(); }
TBlendFunc BlendMultiply() { return Make<Multiply>(); }
TBlendFunc BlendScreen() { return Make<Screen>(); }
TBlendFunc BlendLinearDodge() { return Make<LinearDodge>(); }
TBlendFunc BlendLinearBurn() { return Make<LinearBurn>(); }
TBlendFunc BlendOverlayBitmap() { return Make<OverlayBitmap>(); }
TBlendFunc BlendOverlayBuffer() { return Make<OverlayBuffer>(); }

}  // namespace p2
