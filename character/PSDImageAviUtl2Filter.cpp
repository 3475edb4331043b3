/*
 * Registers the six filter blend modes. It renders the visible tree straight into a caller's
 * 4-byte-per-pixel buffer through RenderTrees, and each layer draws itself at the offset of its
 * first channel.
 */
#include "character/PSDImageAviUtl2Filter.h"

#include <cstring>

namespace p2 {

TPSDImageAviUtl2Filter::TPSDImageAviUtl2Filter() {
  FBlendModeFilterFuncs[btMul] = BlendMultiply();
  FBlendModeFilterFuncs[btLbrn] = BlendLinearBurn();
  FBlendModeFilterFuncs[btScrn] = BlendScreen();
  FBlendModeFilterFuncs[btPass] = BlendPass();
  FBlendModeFilterFuncs[btLddg] = BlendLinearDodge();
  FBlendModeFilterFuncs[btOver] = BlendOverlayBuffer();
}

void TPSDImageAviUtl2Filter::RenderAviUtlFilter(uint8_t* destBuffer) {
  std::error_code error;
  if (!destBuffer || FFileName.empty() || !fs::exists(FFileName, error)) return;
  // The size is computed in size_t so that Width x Height x 4 does not wrap in int.
  std::memset(destBuffer, 0, static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4);
  RenderTrees(FTrees, [&](TPsdFileLayer& layer, const TDrawPass& pass) {
    if (layer.FChannels.Count() == 0) return;
    layer.DrawAviUtlFilter(destBuffer, FWidth, FHeight, layer.FChannels[0]->FLeft, layer.FChannels[0]->FTop, pass);
  });
  FRendered = true;
}

}  // namespace p2
