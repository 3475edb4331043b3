#pragma once
// The set-ups (standing pictures) of one character: placement, eye and mouth
// settings and costume, saved as one nested section per set-up.

#include <string>

#include "character/PSDConfigBase.h"
#include "character/PSDEyeSyncBlink.h"
#include "character/PSDLipSyncSong.h"
#include "character/PSDLipSyncTalk.h"
#include "editor/AviUtl2RTTIBind.h"
#include "foundation/ThumbnailScale.h"

namespace p2 {

// The costume: a layer-visibility string, bound to the costume script's item.
class TCharaPSDDressItem : public TAviUtl2RTTIBind {
 public:
  P2_PUBLISHED(TCharaPSDDressItem, TAviUtl2RTTIBind)
  TCharaPSDDressItem();
  std::string LayerStr;
};

// One set-up. Its published properties are the thumbnail item's (Name is the
// set-up's name); it owns its five settings objects.
class TCharaPSDItem : public ThumbnailScaleItem {
 public:
  TPSDConfigBase& Base() { return FBase; }
  TPSDEyeSyncBlinkItem& EyeSyncBlink() { return FEyeSyncBlink; }
  TPSDLipSyncTalkItem& LipSyncTalk() { return FLipSyncTalk; }
  TPSDLipSyncSongItem& LipSyncSong() { return FLipSyncSong; }
  TCharaPSDDressItem& Dress() { return FDress; }
  const TPSDConfigBase& Base() const { return FBase; }
  const TPSDEyeSyncBlinkItem& EyeSyncBlink() const { return FEyeSyncBlink; }
  const TPSDLipSyncTalkItem& LipSyncTalk() const { return FLipSyncTalk; }
  const TPSDLipSyncSongItem& LipSyncSong() const { return FLipSyncSong; }
  const TCharaPSDDressItem& Dress() const { return FDress; }

  // From another set-up also the five settings objects; from any other
  // thumbnail item only the published properties.
  void Assign(const TRTTIPersistent& source) override;

  // Lines := sections "{Root}", "{Base}", "{EyeSyncBlink}", "{LipSyncTalk}",
  // "{LipSyncSong}" and "{Dress}" with each object's settings lines.
  void SaveToStrings(TStrings& lines) const;
  // Reads each section present; absent ones leave their object unchanged.
  void LoadFromStrings(const TStrings& lines);

  // A set-up file of its own at Filename: the same sections without Dress.
  bool SaveToFile() override;
  bool LoadFromFile() override;

 private:
  void SaveSections(TStrings& lines, bool withDress) const;
  void LoadSections(const TStrings& lines, bool withDress);

  TPSDConfigBase FBase;
  TPSDEyeSyncBlinkItem FEyeSyncBlink;
  TPSDLipSyncTalkItem FLipSyncTalk;
  TPSDLipSyncSongItem FLipSyncSong;
  TCharaPSDDressItem FDress;
};

// The set-ups of one character, saved to Filename as sections "[0]", "[1]", ...
class TCharaPSDList : public TRTTIPersistentIniList<TCharaPSDItem> {
 public:
  // Throws std::out_of_range for an index outside the list.
  TCharaPSDItem* GetPSDs(int index) const;
  // Appends the set-ups of the file (sections 0, 1, ... up to the first
  // missing one); nothing when the file does not exist.
  void LoadFromFile() override;
  // Throws std::runtime_error when the file cannot be written.
  void SaveToFile() const override;
};

}  // namespace p2
