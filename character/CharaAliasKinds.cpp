/*
 * Registers the character object kinds under the shared kind constants and the character filter
 * kinds under literal names, tying each name to its type in the alias kind registry.
 */
#include "character/CharaAliasKinds.h"

#include "character/AliasManagerFilterEyeSyncBlink.h"
#include "character/AliasManagerFilterFace.h"
#include "character/AliasManagerFilterLipSyncSong.h"
#include "character/AliasManagerFilterLipSyncTalk.h"
#include "character/AliasManagerFilterPsd.h"
#include "character/AliasManagerObjectPsd.h"
#include "character/AliasManagerScriptDress.h"
#include "character/AliasManagerScriptFace.h"

namespace p2 {

void RegisterCharaAliasKinds() {
  TAliasKindRegistry& kinds = AliasKinds();
  kinds.RegisterObject<TAliasManagerObjectPsd>(kAliasKindPsd);
  kinds.RegisterObject<TAliasManagerScriptDress>(kAliasKindDress);
  kinds.RegisterObject<TAliasManagerScriptFace>(kAliasKindFace);
  kinds.RegisterFilter<TAliasManagerFilterPsd>("PSD");
  kinds.RegisterFilter<TAliasManagerFilterEyeSyncBlink>("EyeSyncBlink");
  kinds.RegisterFilter<TAliasManagerFilterLipSyncTalk>("LipSyncTalk");
  kinds.RegisterFilter<TAliasManagerFilterLipSyncSong>("LipSyncSong");
  kinds.RegisterFilter<TAliasManagerFilterFace>("Face");
}

}  // namespace p2
