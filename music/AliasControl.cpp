#include "music/AliasControl.h"

#include <algorithm>
#include <climits>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/Diagnostics.h"
#include "music/AliasList.h"

namespace p2 {

namespace {

// Where the editor puts each object of `alias` sent on `layer`. The copies
// keep their own frames (see Send); their layers move together so that the
// lowest one lands on the send layer.
std::vector<TPlacementSpan> Spans(const TALiasList& alias, int32_t layer) {
  int32_t lowest = INT32_MAX;
  for (const auto& object : alias) lowest = std::min(lowest, object->Layer);
  std::vector<TPlacementSpan> spans;
  for (const auto& object : alias) {
    const TAliasFrameList& frames = object->Frames;
    const int32_t start = frames.GetStartFrame();
    const int32_t end = frames.Count() > 0 ? frames.GetPositions(frames.Count() - 1)->Frame : start;
    spans.push_back({object->Layer - lowest + layer, start, end});
  }
  return spans;
}

}  // namespace

void TAliasControl::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

bool TAliasControl::Send(int32_t startFrame, int32_t endFrame, int32_t layer) {
  FLayer = layer;
  FStartFrame = startFrame;
  FPlaced.clear();
  FRefusal.clear();
  if (!FAlias || FAlias->Count() == 0) return false;
  // The editor puts the earliest copy at the frame it is given: the copies'
  // own first frame keeps every copy on its beat.
  int32_t first = INT32_MAX;
  for (const auto& object : *FAlias) first = std::min(first, object->Frames.GetStartFrame());
  if (!CreateObjectFromAlias(first, endFrame, layer, FAlias->SaveToText())) {
    if (EditHandle) FRefusal = DescribeRefusedPlacement(Spans(*FAlias, FLayer));
    return false;
  }
  RememberPlaced();
  return true;
}

void TAliasControl::RememberPlaced() {
  for (const TPlacementSpan& span : Spans(*FAlias, FLayer))
    if (TObjectHandle found = FindObject(span.Layer, span.FrameStart))
      FPlaced.push_back({span.Layer, span.FrameStart, GetObjectAlias(found)});
}

TObjectHandle TAliasControl::FindPlaced(const TPlaced& placed) {
  TObjectHandle found = FindObject(placed.Layer, placed.Frame);
  return found && GetObjectAlias(found) == placed.Alias ? found : nullptr;
}

std::vector<TObjectHandle> TAliasControl::PlacedObjects() const {
  std::vector<TObjectHandle> objects;
  for (const TPlaced& placed : FPlaced)
    if (TObjectHandle found = FindPlaced(placed)) objects.push_back(found);
  return objects;
}

void TAliasControl::Clear() {
  for (const TPlaced& placed : FPlaced) {
    TObjectHandle found = FindPlaced(placed);
    if (!found) continue;
    OutputDebug("Delete Obj: Layer=" + std::to_string(placed.Layer) + " Start=" + std::to_string(placed.Frame));
    DeleteObject(found);
  }
  FPlaced.clear();
  if (FAlias) FAlias->Clear();
}

std::string TAliasControl::ForeseeRefusal(const TALiasList& alias, int32_t layer) const {
  if (!EditHandle || alias.Count() == 0) return {};
  return DescribeTakenPlacement(Spans(alias, layer), PlacedObjects());
}

}  // namespace p2
