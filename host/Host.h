#pragma once
// The stand-in editor. One THost exists at a time (the plug-in ABI passes no
// context, so its callbacks find the host through THost::Current()).
//
// What a test or the pelmora2-host program does with it:
//   THost host;                                   // empty timeline, 30 fps
//   host.Timeline().CreateFromAlias(text, 1, 0, 0);
//   host.LoadGenericPlugin("Pelmora2_Extension.so");   // InitializePlugin, RegisterPlugin
//   ... the plug-in calls the host table and runs edit sections on host.Timeline() ...
//   host.InvokeMenu("...");  host.PluginInformation();  host.UnexpectedCalls();
//
// Host table entries 0 (information), 7 (client window), 8 (edit handle) and
// 14 (menu) and the edit-section entries the project uses are served; any
// other entry reports itself on stderr and in UnexpectedCalls(). Texts an
// edit section hands out stay valid until the section's callback returns.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/AviUtl2PluginCore.h"
#include "host/PluginLibrary.h"
#include "host/Timeline.h"

namespace p2 {

class THost {
 public:
  // How edit sections are offered, so plug-ins can be tried on a host that
  // passes no section or a section without information record.
  enum class TSectionMode { Normal, NullSection, NoInfo };

  struct TClientWindow {
    std::string Name;
    void* Window = nullptr;
  };
  struct TMenuEntry {
    std::string Name;
    TMenuCallback Callback = nullptr;
  };

  THost();   // throws std::logic_error when another THost exists
  ~THost();  // unloads the generic plug-ins (UninitializePlugin) first
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  static THost* Current();

  TTimeline& Timeline() { return FTimeline; }
  TPluginHostTable* HostTable() { return &FHostTable; }
  TEditHandle* EditHandle() { return &FEditHandle; }
  void SetSectionMode(TSectionMode mode) { FSectionMode = mode; }

  // Loads a generic plug-in: InitializePlugin(version) must answer true,
  // then RegisterPlugin(host table). False with `error` naming the problem.
  bool LoadGenericPlugin(const std::string& path, std::string* error = nullptr, uint32_t version = 2000000);
  // UninitializePlugin of each generic plug-in (last loaded first), then unload.
  void UnloadGenericPlugins();

  // Uses a registered menu entry as the editor's menu would; false when none has that name.
  bool InvokeMenu(const std::string& name);

  const std::string& PluginInformation() const { return FPluginInformation; }
  const std::vector<TClientWindow>& ClientWindows() const { return FClientWindows; }
  const std::vector<TMenuEntry>& Menus() const { return FMenus; }
  int EditHandleRequests() const { return FEditHandleRequests; }
  int EditSectionsRun() const { return FEditSectionsRun; }
  // Calls of entries the project never uses, re-entrant edit sections and
  // exceptions thrown into the host.
  const std::vector<std::string>& UnexpectedCalls() const { return FUnexpected; }
  void ReportUnexpected(const std::string& what);

  // Used by the edit-section entries.
  const char* KeepText(std::string text);
  bool RunEditSection(TEditSectionCallback callback);

 private:
  struct TGenericPlugin {
    std::unique_ptr<TPluginLibrary> Library;
    TUninitializePluginFunc Uninitialize = nullptr;
  };

  friend struct THostTableEntries;

  TTimeline FTimeline;
  TPluginHostTable FHostTable{};
  TEditHandle FEditHandle{};
  TEditSection FSection{};
  TEditInfo FInfo{};
  TSectionMode FSectionMode = TSectionMode::Normal;
  bool FInSection = false;
  std::deque<std::string> FSectionTexts;

  std::vector<TGenericPlugin> FPlugins;
  std::string FPluginInformation;
  std::vector<TClientWindow> FClientWindows;
  std::vector<TMenuEntry> FMenus;
  int FEditHandleRequests = 0;
  int FEditSectionsRun = 0;
  std::vector<std::string> FUnexpected;
};

}  // namespace p2
