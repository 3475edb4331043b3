#include "music/AliasControl.h"

#include <algorithm>
#include <climits>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/Diagnostics.h"
#include "music/AliasList.h"

namespace p2 {

void TAliasControl::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

bool TAliasControl::Send(int32_t startFrame, int32_t endFrame, int32_t layer) {
  FLayer = layer;
  FStartFrame = startFrame;
  FPlaced.clear();
  if (!FAlias || FAlias->Count() == 0) return false;
  // The editor puts the earliest copy at the frame it is given: the copies'
  // own first frame keeps every copy on its beat.
  int32_t first = INT32_MAX;
  for (const auto& object : *FAlias) first = std::min(first, object->Frames.GetStartFrame());
  if (!CreateObjectFromAlias(first, endFrame, layer, FAlias->SaveToText())) return false;
  RememberPlaced();
  return true;
}

// The copies keep their own frames (see Send); their layers move together so
// that the lowest one lands on the send layer.
void TAliasControl::RememberPlaced() {
  int32_t lowest = INT32_MAX;
  for (const auto& object : *FAlias) lowest = std::min(lowest, object->Layer);
  for (const auto& object : *FAlias) {
    const int32_t layer = object->Layer - lowest + FLayer;
    const int32_t frame = object->Frames.GetStartFrame();
    if (TObjectHandle found = FindObject(layer, frame)) FPlaced.push_back({layer, frame, GetObjectAlias(found)});
  }
}

void TAliasControl::Clear() {
  for (const TPlaced& placed : FPlaced) {
    TObjectHandle found = FindObject(placed.Layer, placed.Frame);
    if (!found || GetObjectAlias(found) != placed.Alias) continue;
    OutputDebug("Delete Obj: Layer=" + std::to_string(placed.Layer) + " Start=" + std::to_string(placed.Frame));
    DeleteObject(found);
  }
  FPlaced.clear();
  if (FAlias) FAlias->Clear();
}

}  // namespace p2
