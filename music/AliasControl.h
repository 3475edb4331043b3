#pragma once
// Sends a list of alias objects to the editor as one alias text and later
// deletes exactly the objects that this send placed: each is looked up where
// the editor put it and deleted only while its alias text is still the one
// read right after placing it, so nothing the user placed or changed goes.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/AviUtl2PluginCore.h"
#include "foundation/RTTIPersistent.h"
#include "music/PlacementRefusal.h"

namespace p2 {

class TALiasList;

class TAliasControl : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TAliasControl, TRTTIPersistentIni)

  // The list to send and clear; not owned.
  void SetAlias(TALiasList* alias) { FAlias = alias; }

  // Creates the list's objects with their own frames, the lowest layer of
  // the list on `layer`. True when the editor created them; an empty list
  // sends nothing. When the editor refuses them, Refusal() says why.
  bool Send(int32_t startFrame, int32_t endFrame, int32_t layer);
  // Why the editor created nothing at the last Send; empty when it created
  // them, nothing was sent or no editor was asked.
  const std::string& Refusal() const { return FRefusal; }
  // Deletes what the last Send placed and empties the list.
  void Clear();
  // Why the editor would refuse `alias` sent on `layer` once Clear has run:
  // an object other than the copies Clear deletes already lies on one of its
  // frames. Empty when none is found.
  std::string ForeseeRefusal(const TALiasList& alias, int32_t layer) const;

  int32_t Layer() const { return FLayer; }
  int32_t StartFrame() const { return FStartFrame; }
  // How many objects the last Send placed and Clear would look for.
  int PlacedCount() const { return static_cast<int>(FPlaced.size()); }

 private:
  struct TPlaced {
    int32_t Layer;
    int32_t Frame;
    std::string Alias;
  };
  // A copy still where and as the last Send placed it (none when the user
  // moved, changed or deleted it), and all of them: what Clear deletes.
  static TObjectHandle FindPlaced(const TPlaced& placed);
  std::vector<TObjectHandle> PlacedObjects() const;
  void RememberPlaced();

  TALiasList* FAlias = nullptr;
  int32_t FLayer = 0;
  int32_t FStartFrame = 0;
  std::vector<TPlaced> FPlaced;
  std::string FRefusal;
};

}  // namespace p2
