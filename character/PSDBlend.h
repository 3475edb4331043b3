#pragma once
// Layer blend modes and the integer blend functions that combine a layer
// pixel (source) with the picture (destination). Pixels are 0xAARRGGBB with
// straight alpha.

#include <array>
#include <cstdint>
#include <string_view>

namespace p2 {

enum TPsdFileBlandType : int {
  btNil,
  btPass,
  btNorm,
  btDiss,
  btDark,
  btMul,
  btIdiv,
  btLbrn,
  btDkCl,
  btLite,
  btScrn,
  btDiv,
  btLddg,
  btLgCl,
  btOver,
  btSLit,
  btHLit,
  btVLit,
  btLLit,
  btPLit,
  btHMix,
  btDiff,
  btSmud,
  btFsub,
  btFdiv,
  btHue,
  btSat,
  btCol,
  btLum
};
inline constexpr int kBlendTypeCount = 29;

// The blend type of a 4-byte key ("norm", "mul ", ...); btNil when unknown.
TPsdFileBlandType BlendKeyToType(std::string_view key);
// The 4-byte key of a type; empty for btNil.
std::string_view BlendTypeToKey(TPsdFileBlandType type);

// One blend function, usable per pixel and over a run of pixels. Every
// function leaves the picture unchanged where the layer pixel's alpha is 0,
// so drawing skips such pixels.
struct TBlendFunc {
  uint32_t (*Pixel)(uint32_t source, uint32_t dest) = nullptr;
  void (*Row)(const uint32_t* source, uint32_t* dest, int count) = nullptr;
  // An opaque layer pixel replaces the picture's: drawing writes such runs
  // straight into the picture.
  bool OpaqueReplaces = false;
};
using TBlendTable = std::array<TBlendFunc, kBlendTypeCount>;

// Functions shared by both tables.
TBlendFunc BlendNormal();
TBlendFunc BlendDefault();  // draws as normal
TBlendFunc BlendPass();
TBlendFunc BlendMultiply();
TBlendFunc BlendScreen();
TBlendFunc BlendLinearDodge();
// A transparent layer pixel leaves the picture unchanged in every mode, so
// linear burn is weighted by the layer's alpha in both tables.
TBlendFunc BlendLinearBurn();
// Overlay for the bitmap: opaque result where the picture has alpha.
TBlendFunc BlendOverlayBitmap();
// Overlay for an editor buffer: keeps the picture's alpha.
TBlendFunc BlendOverlayBuffer();

}  // namespace p2
