// Pelmora2_Extension: the editor's generic plug-in. It keeps the edit handle,
// adds the "翠雲堂2" menu entry that opens the tool bar and a client window
// with the four tool buttons and the copy button.
#include <QApplication>
#include <QPointer>

#include <string>

#include "app/extension/KeepLibraryLoaded.h"
#include "app/extension/PluginWindow.h"
#include "app/extension/ToolLaunchers.h"
#include "app/tools/ToolRegistry.h"
#include "editor/AviUtl2EditAccess.h"
#include "editor/AviUtl2PluginCore.h"
#include "editor/ui/BootManager.h"
#include "foundation/StringUtils.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "module/PluginGuard.h"

namespace {

using namespace p2;

TPluginHostTable* gHost = nullptr;
QPointer<TPluginWindow> gWindow;

void ToolBarMenuCommand(void* editorWindow) {
  if (!editorWindow) return;
  RunGuarded(&ShowToolBarForm);
}

void SetInformation(TPluginHostTable* host, const char* text) {
  if (host && host->set_plugin_information) host->set_plugin_information(Utf8ToUtf16(text).c_str());
}

void CreatePluginWindow(TPluginHostTable* host) {
  SetInformation(host, "翠雲堂2 拡張エディタ");
  EnsureApplication();
  WatchUserInput();
  gWindow = new TPluginWindow();
  if (host && host->register_window_client) host->register_window_client(u"翠雲堂2", gWindow.data());
}

}  // namespace

extern "C" {

P2_PLUGIN_EXPORT bool InitializePlugin(uint32_t) {
  return RunPluginGuarded("Pelmora2_Extension: InitializePlugin", false, [] { return true; });
}

P2_PLUGIN_EXPORT void RegisterPlugin(TPluginHostTable* host) {
  RunPluginGuarded("Pelmora2_Extension: RegisterPlugin", [host] {
    KeepThisLibraryLoaded();
    InsideEditorFlag = true;
    CreatePluginWindow(host);
    gHost = host;
    SetInformation(host, "翠雲堂2 拡張プラグイン AviUtl2 Beta23a");
    if (host && host->register_menu) host->register_menu(u"翠雲堂2", ToolBarMenuCommand);
    if (host && host->create_edit_handle) EditHandle = host->create_edit_handle();
    // Without its data folder the editor goes on; each tool says so when it is opened.
    RunPluginGuarded("Pelmora2_Extension: RegisterPlugin", [] { PrepareToolApplication(*qApp); });
    RegisterTools(BootManager());
  });
}

P2_PLUGIN_EXPORT void UninitializePlugin() {
  RunPluginGuarded("Pelmora2_Extension: UninitializePlugin", [] {
    // No widget or object of this library may outlive it.
    CloseToolForms();
    delete gWindow.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The editor's event loop runs on after this library is gone: nothing of it may wait there.
    LeaveApplication();
    // The library stays loaded: the next RegisterPlugin finds what is left here.
    ToolFormOpenFlags = {};
    EditHandle = nullptr;
    InsideEditorFlag = false;
    gHost = nullptr;
  });
}

}  // extern "C"
