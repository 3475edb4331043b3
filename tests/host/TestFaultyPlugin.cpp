// A generic plug-in written without our guard: its menu entry, and its
// registration when the editor's version is given as 0, let out something
// that is not a standard exception, as code from elsewhere may.

#include <cstdint>

#include "editor/AviUtl2PluginCore.h"

using namespace p2;

namespace {

struct TForeignFault {
  int Code = 42;
};

uint32_t GVersion = 0;

void ThrowingMenu(void*) { throw TForeignFault{}; }

}  // namespace

extern "C" {

P2_PLUGIN_EXPORT bool InitializePlugin(uint32_t version) {
  GVersion = version;
  return true;
}

P2_PLUGIN_EXPORT void RegisterPlugin(TPluginHostTable* host) {
  // No window of its own: the editor's window docks nothing for it.
  host->register_window_client(u"例外", nullptr);
  host->register_menu(u"例外", &ThrowingMenu);
  if (GVersion == 0) throw TForeignFault{};
}

P2_PLUGIN_EXPORT void UninitializePlugin() {}
}
