#include "character/PSDBlend.h"

#include <algorithm>
#include <cstring>

namespace p2 {
namespace {

constexpr std::array<std::string_view, kBlendTypeCount> kKeys{
    "",     "pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite", "scrn", "div ", "lddg", "lgCl", "over",
    "sLit", "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum "};

inline uint32_t Ch(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }
inline uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }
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
  return Combine(source, dest,
                 [](uint32_t s, uint32_t d, uint32_t a) { return a * std::min<uint32_t>(s + d, 255) / 255 + (255 - a) * d / 255; });
}

uint32_t LinearBurn(uint32_t source, uint32_t dest) {
  return Combine(source, dest, [](uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t burn = s + d > 255 ? s + d - 255 : 0;
    return d * (255 - a) / 255 + a * burn / 255;
  });
}

uint32_t OverlayBitmap(uint32_t source, uint32_t dest) {
  const uint32_t sA = Alpha(source);
  if (Alpha(dest) == 0 || sA == 0) return dest;
  const uint32_t m = sA / 2;
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = Ch(source, shift), d = Ch(dest, shift);
    const uint32_t o = d < 128 ? (2 * s * d) / 255 : 255 - (2 * (255 - s) * (255 - d)) / 255;
    const uint32_t o2 = d <= 160 ? (o + 2 * d) / 3 : (o + 3 * d) / 4;
    result |= (((o2 * m + d * (255 - m)) / 255) & 0xFF) << shift;
  }
  return result;
}

uint32_t OverlayBuffer(uint32_t source, uint32_t dest) {
  const int sA = static_cast<int>(Alpha(source));
  if (sA == 0) return dest;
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

// Normal over a row: opaque runs are copied as they are.
void NormalRow(const uint32_t* source, uint32_t* dest, int count) {
  int i = 0;
  while (i < count) {
    const uint32_t alpha = source[i] >> 24;
    if (alpha == 255) {
      int j = i + 1;
      while (j < count && (source[j] >> 24) == 255) ++j;
      std::memcpy(dest + i, source + i, static_cast<size_t>(j - i) * sizeof(uint32_t));
      i = j;
      continue;
    }
    if (alpha != 0) dest[i] = Normal(source[i], dest[i]);
    ++i;
  }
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

TBlendFunc BlendNormal() { return TBlendFunc{Normal, NormalRow}; }
TBlendFunc BlendDefault() { return BlendNormal(); }
TBlendFunc BlendPass() { return BlendNormal(); }
TBlendFunc BlendMultiply() { return Make<Multiply>(); }
TBlendFunc BlendScreen() { return Make<Screen>(); }
TBlendFunc BlendLinearDodge() { return Make<LinearDodge>(); }
TBlendFunc BlendLinearBurn() { return Make<LinearBurn>(); }
TBlendFunc BlendOverlayBitmap() { return Make<OverlayBitmap>(); }
TBlendFunc BlendOverlayBuffer() { return Make<OverlayBuffer>(); }

}  // namespace p2
