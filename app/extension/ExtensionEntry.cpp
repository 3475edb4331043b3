// Pelmora2_Extension: the editor's generic plug-in. It keeps the edit handle,
// adds the "翠雲堂2" menu entry that opens the tool bar and a client window
// with the four tool buttons and the copy button.
#include <QApplication>
#include <QPointer>

#include <string>

#include "app/extension/PluginWindow.h"
#include "app/extension/ToolLaunchers.h"
#include "app/tools/ToolRegistry.h"
#include "editor/AviUtl2EditAccess.h"
#include "editor/AviUtl2PluginCore.h"
#include "editor/ui/BootManager.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace {

using namespace p2;

TPluginHostTable* gHost = nullptr;
QPointer<TPluginWindow> gWindow;

void ToolBarMenuCommand(void* editorWindow) {
  if (!editorWindow) return;
  try {
    ShowToolBarForm();
  } catch (const std::exception& e) {
    OutputDebug(std::string("Pelmora2_Extension: tool bar: ") + e.what());
  }
}

void SetInformation(TPluginHostTable* host, const char* text) {
  if (host && host->set_plugin_information) host->set_plugin_information(Utf8ToUtf16(text).c_str());
}

void CreatePluginWindow(TPluginHostTable* host) {
  SetInformation(host, "翠雲堂2 拡張エディタ");
  EnsureApplication();
  gWindow = new TPluginWindow();
  if (host && host->register_window_client) host->register_window_client(u"翠雲堂2", gWindow.data());
}

}  // namespace

extern "C" {

P2_PLUGIN_EXPORT bool InitializePlugin(uint32_t) { return true; }

P2_PLUGIN_EXPORT void RegisterPlugin(TPluginHostTable* host) {
  try {
    InsideEditorFlag = true;
    CreatePluginWindow(host);
    gHost = host;
    SetInformation(host, "翠雲堂2 拡張プラグイン AviUtl2 Beta23a");
    if (host && host->register_menu) host->register_menu(u"翠雲堂2", ToolBarMenuCommand);
    if (host && host->create_edit_handle) EditHandle = host->create_edit_handle();
    SetAppFolderRoot("Pelmora2");
    PrepareToolApplication(*qApp);
    RegisterTools(BootManager());
  } catch (const std::exception& e) {
    OutputDebug(std::string("Pelmora2_Extension: RegisterPlugin: ") + e.what());
  }
}

P2_PLUGIN_EXPORT void UninitializePlugin() {
  try {
    // No widget of this library may outlive it.
    CloseToolForms();
    delete gWindow.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditHandle = nullptr;
    InsideEditorFlag = false;
    gHost = nullptr;
  } catch (const std::exception& e) {
    OutputDebug(std::string("Pelmora2_Extension: UninitializePlugin: ") + e.what());
  }
}

}  // extern "C"
