// A generic plug-in that registers itself the way the extension does and
// offers a few extra entries so tests can make it call the host.

#include "editor/AviUtl2PluginCore.h"

using namespace p2;

namespace {

TPluginHostTable* GHost = nullptr;
TEditHandle* GEditHandle = nullptr;
int GMenuCalls = 0;
int GUninitialized = 0;

void MenuCallback(void* window) {
  if (window != nullptr) ++GMenuCalls;
}

int GWindow = 0;

}  // namespace

extern "C" {

P2_PLUGIN_EXPORT bool InitializePlugin(uint32_t) { return true; }

P2_PLUGIN_EXPORT void RegisterPlugin(TPluginHostTable* host) {
  GHost = host;
  host->set_plugin_information(u"first");
  host->register_window_client(u"テスト", &GWindow);
  host->set_plugin_information(u"テスト プラグイン");
  host->register_menu(u"テスト", &MenuCallback);
  GEditHandle = host->create_edit_handle();
}

P2_PLUGIN_EXPORT void UninitializePlugin() { ++GUninitialized; }

P2_PLUGIN_EXPORT int TestMenuCalls() { return GMenuCalls; }
P2_PLUGIN_EXPORT void TestCallReservedEntry() { GHost->reserved3(); }
P2_PLUGIN_EXPORT TEditHandle* TestEditHandle() { return GEditHandle; }
}
