#pragma once
// Makes the character objects and filters known to the alias writer by kind
// name ("PSD", "Dress", "Face"; filters "PSD", "EyeSyncBlink", "LipSyncTalk",
// "LipSyncSong", "Face"). Called once at start-up; calling again is harmless.

namespace p2 {

void RegisterCharaAliasKinds();

}  // namespace p2
