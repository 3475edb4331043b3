/*
 * Publishes the four alias-sync settings by name, after the inherited ones, so they are read from
 * and written to the settings file.
 */
#include "music/MusicAliasSync.h"

namespace p2 {

void TMusicAliasSync::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("TrackIndex", &TMusicAliasSync::TrackIndex);
  b.Integer("SyncStyle", &TMusicAliasSync::SyncStyle);
  b.String("AliasSyncFile", &TMusicAliasSync::AliasSyncFile);
  b.Integer("AliasSyncLayer", &TMusicAliasSync::AliasSyncLayer);
}

}  // namespace p2
