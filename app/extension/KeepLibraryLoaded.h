#pragma once
// Once this library has used Qt, Qt's process-wide registries (meta types
// among them) hold descriptions that lie in its memory, and Qt can take none
// of them back. As Qt does with its own plug-ins, the library then stays
// loaded when the editor unloads it: the editor's next load finds the same
// library, whose entry points set it up again.

namespace p2 {

// Makes the editor's unload leave this library in memory; when that cannot be
// done, a line on the diagnostics output says so.
void KeepThisLibraryLoaded();

}  // namespace p2
