/*
 * Registers the song-mouth fields for persistence and gives indexed access to the seven mouth part
 * numbers through a table of pointers to members.
 */
#include "character/PSDLipSyncSong.h"

namespace p2 {

void TPSDLipSyncSongItem::DefineProperties(TClassBuilder& b) {
  // Base properties come first, then each field under the key given here.
  inherited::DefineProperties(b);
  b.Integer("Layer", &TPSDLipSyncSongItem::Layer);
  b.Integer("MouthNon", &TPSDLipSyncSongItem::MouthNon);
  b.Integer("MouthA", &TPSDLipSyncSongItem::MouthA);
  b.Integer("MouthI", &TPSDLipSyncSongItem::MouthI);
  b.Integer("MouthU", &TPSDLipSyncSongItem::MouthU);
  b.Integer("MouthE", &TPSDLipSyncSongItem::MouthE);
  b.Integer("MouthO", &TPSDLipSyncSongItem::MouthO);
  b.Integer("MouthN", &TPSDLipSyncSongItem::MouthN);
  b.Float("MouthInterval", &TPSDLipSyncSongItem::MouthInterval);
  b.Float("MouthSpeed", &TPSDLipSyncSongItem::MouthSpeed);
  b.Integer("MouthOffset", &TPSDLipSyncSongItem::MouthOffset);
}

namespace {
// The order matches the index meaning 0..6 of GetMouths. The table must stay kMouthCount long,
// since that bound guards every access. Internal linkage keeps it apart from the talk table of the
// same name.
int32_t TPSDLipSyncSongItem::*const kMouths[] = {&TPSDLipSyncSongItem::MouthNon, &TPSDLipSyncSongItem::MouthA,
                                                 &TPSDLipSyncSongItem::MouthI,   &TPSDLipSyncSongItem::MouthU,
                                                 &TPSDLipSyncSongItem::MouthE,   &TPSDLipSyncSongItem::MouthO,
                                                 &TPSDLipSyncSongItem::MouthN};
}  // namespace

int32_t TPSDLipSyncSongItem::GetMouths(int index) const {
  // GetMouths(2) reads MouthI; GetMouths(7) or GetMouths(-1) gives 0.
  return index >= 0 && index < kMouthCount ? this->*kMouths[index] : 0;
}

void TPSDLipSyncSongItem::SetMouths(int index, int32_t value) {
  if (index >= 0 && index < kMouthCount) this->*kMouths[index] = value;
}

}  // namespace p2
