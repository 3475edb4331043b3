/*
 * Fills the inherited blend table so that each of these six blend modes maps to its bitmap blend
 * function.
 */
#include "character/PsdImageBitmap.h"

namespace p2 {

TPsdImageBitmap::TPsdImageBitmap() {
  FBlendModeBMPFuncs[btMul] = BlendMultiply();
  FBlendModeBMPFuncs[btLbrn] = BlendLinearBurn();
  FBlendModeBMPFuncs[btScrn] = BlendScreen();
  FBlendModeBMPFuncs[btPass] = BlendPass();
  FBlendModeBMPFuncs[btLddg] = BlendLinearDodge();
  FBlendModeBMPFuncs[btOver] = BlendOverlayBitmap();
}

}  // namespace p2
