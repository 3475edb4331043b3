/*
 * Serves the editor's plug-in ABI, the host table and the edit section, to plug-ins from one live
 * THost that the C entry points find through a file-level pointer. The constructor registers the
 * host and fills both tables. Served slots point at static members of THostTableEntries, which
 * reach host state through Host(). Every other slot points at a template stub that reports its own
 * index or offset. RunEditSection fills the section's information from the timeline, refuses
 * nesting, and frees the texts handed out once the callback returns. LoadGenericPlugin resolves
 * three entries, initialises and registers the plug-in, and undoes a partial registration.
 */
#include "host/Host.h"

#include <stdexcept>
#include <utility>

#include "foundation/Diagnostics.h"
#include "module/PluginGuard.h"

namespace p2 {
namespace {

// Set by the constructor and cleared by the destructor. Every C entry reaches the host only
// through this pointer.
THost* GCurrentHost = nullptr;

// Dereferences without a check, so the served entries assume a live host. The unused-entry stubs
// test for null themselves.
THost& Host() { return *GCurrentHost; }

// Entries never used by the project: each reports which one was called.
template <int Offset>
void UnusedSectionEntry() {
  // Each reserved slot gets its own instantiation, so the report names that slot:
  // UnusedSectionEntry<64> reports offset 64. With no live host the call is ignored.
  if (GCurrentHost)
    GCurrentHost->ReportUnexpected("編集セクションのオフセット " + std::to_string(Offset) + " の関数が呼ばれました");
}

// The same reporting for host-table slots, keyed by table index rather than byte offset.
template <int Index>
void UnusedHostEntry() {
  if (GCurrentHost) GCurrentHost->ReportUnexpected("ホスト表の " + std::to_string(Index) + " 番の関数が呼ばれました");
}

// One dummy editor window handed to menu callbacks (they test it for null).
int GEditorWindow = 0;

}  // namespace

// The C entries of the host table and the edit section.
struct THostTableEntries {
  // A later call replaces the text stored by an earlier one.
  static void SetPluginInformation(const char16_t* information) { Host().FPluginInformation = PluginText(information); }

  // Windows accumulate in call order. LoadGenericPlugin trims this list back if RegisterPlugin
  // throws.
  static void RegisterWindowClient(const char16_t* name, void* window) {
    Host().FClientWindows.push_back({PluginText(name), window});
  }

  // Every request gets the same host-owned handle. The counter only records how often one was
  // asked for, which --plugin prints.
  static TEditHandle* CreateEditHandle() {
    ++Host().FEditHandleRequests;
    return &Host().FEditHandle;
  }

  static void RegisterMenu(const char16_t* name, TMenuCallback callback) {
    Host().FMenus.push_back({PluginText(name), callback});
  }

  // Gives false for a null callback or a nested section, and true otherwise, even when the
  // callback threw.
  static bool CallEditSection(TEditSectionCallback callback) { return Host().RunEditSection(callback); }

  // A null alias is refused before the timeline sees it. When the timeline refuses, its reason
  // goes to debug output and the plug-in gets null.
  static TObjectHandle CreateObjectFromAlias(const char* alias, int32_t layer, int32_t frame, int32_t length) {
    if (alias == nullptr) return nullptr;
    std::string error;
    TTimelineObject* object = Host().FTimeline.CreateFromAlias(alias, layer, frame, length, &error);
    if (object == nullptr) OutputDebug("host: エイリアスからの作成を断りました: " + error);
    return object;
  }

  static TObjectHandle FindObject(int32_t layer, int32_t frame) { return Host().FTimeline.Find(layer, frame); }

  // Contains vets the handle before it is cast to an object. The text is stored through KeepText,
  // so the pointer lives until the current section ends.
  static const char* GetObjectAlias(TObjectHandle object) {
    const TTimeline& timeline = Host().FTimeline;
    if (!timeline.Contains(object)) return nullptr;
    return Host().KeepText(FormatAliasText(*static_cast<const TTimelineObject*>(object)));
  }

  // Null names give null, and so does an item with no value. A found value is kept like the alias
  // text.
  static const char* GetObjectItemValue(TObjectHandle object, const char16_t* effect, const char16_t* item) {
    if (effect == nullptr || item == nullptr) return nullptr;
    const auto value = Host().FTimeline.GetItemValue(object, PluginText(effect), PluginText(item));
    return value ? Host().KeepText(*value) : nullptr;
  }

  // Answers 1 or 0, the ABI's 32-bit boolean.
  static P2Bool32 SetObjectItemValue(TObjectHandle object, const char16_t* effect, const char16_t* item,
                                     const char* value) {
    if (effect == nullptr || item == nullptr || value == nullptr) return 0;
    return Host().FTimeline.SetItemValue(object, PluginText(effect), PluginText(item), value) ? 1 : 0;
  }

  // These three pass the handle to the timeline without checking it here.
  static void DeleteObject(TObjectHandle object) { Host().FTimeline.Delete(object); }
  static TObjectHandle GetFocusObject() { return Host().FTimeline.Focus(); }
  static void SetFocusObject(TObjectHandle object) { Host().FTimeline.SetFocus(object); }

  // Only the timeline fields change. FInfo is filled when a section starts, so the new cursor
  // shows in later sections, not in the running one.
  static void SetCursorLayerFrame(int32_t layer, int32_t frame) {
    TTimeline& timeline = Host().FTimeline;
    timeline.SelectedLayer = layer;
    timeline.CursorFrame = frame;
  }
};

THost::THost() {
  // Checked before assigning, so a second host cannot take over the pointer the first one relies
  // on.
  if (GCurrentHost != nullptr) throw std::logic_error("only one THost may exist at a time");
  GCurrentHost = this;

  using E = THostTableEntries;
  // Host-table slots 0, 7, 8 and 14 are served. Slots 1 to 6 and 9 to 13 report themselves.
  FHostTable.set_plugin_information = &E::SetPluginInformation;
  FHostTable.reserved1 = &UnusedHostEntry<1>;
  FHostTable.reserved2 = &UnusedHostEntry<2>;
  FHostTable.reserved3 = &UnusedHostEntry<3>;
  FHostTable.reserved4 = &UnusedHostEntry<4>;
  FHostTable.reserved5 = &UnusedHostEntry<5>;
  FHostTable.reserved6 = &UnusedHostEntry<6>;
  FHostTable.register_window_client = &E::RegisterWindowClient;
  FHostTable.create_edit_handle = &E::CreateEditHandle;
  FHostTable.reserved9 = &UnusedHostEntry<9>;
  FHostTable.reserved10 = &UnusedHostEntry<10>;
  FHostTable.reserved11 = &UnusedHostEntry<11>;
  FHostTable.reserved12 = &UnusedHostEntry<12>;
  FHostTable.reserved13 = &UnusedHostEntry<13>;
  FHostTable.register_menu = &E::RegisterMenu;

  FEditHandle.call_edit_section = &E::CallEditSection;

  FSection.info = &FInfo;
  FSection.create_object_from_alias = &E::CreateObjectFromAlias;
  FSection.find_object = &E::FindObject;
  // Reserved section slots are named by byte offset, and each stub reports that offset.
  FSection.reserved24 = &UnusedSectionEntry<24>;
  FSection.reserved32 = &UnusedSectionEntry<32>;
  FSection.get_object_alias = &E::GetObjectAlias;
  FSection.get_object_item_value = &E::GetObjectItemValue;
  FSection.set_object_item_value = &E::SetObjectItemValue;
  FSection.reserved64 = &UnusedSectionEntry<64>;
  FSection.delete_object = &E::DeleteObject;
  FSection.get_focus_object = &E::GetFocusObject;
  FSection.set_focus_object = &E::SetFocusObject;
  FSection.reserved96 = &UnusedSectionEntry<96>;
  FSection.reserved104 = &UnusedSectionEntry<104>;
  FSection.reserved112 = &UnusedSectionEntry<112>;
  FSection.reserved120 = &UnusedSectionEntry<120>;
  FSection.reserved128 = &UnusedSectionEntry<128>;
  FSection.reserved136 = &UnusedSectionEntry<136>;
  FSection.reserved144 = &UnusedSectionEntry<144>;
  FSection.reserved152 = &UnusedSectionEntry<152>;
  FSection.reserved160 = &UnusedSectionEntry<160>;
  FSection.set_cursor_layer_frame = &E::SetCursorLayerFrame;
}

THost::~THost() {
  // Runs while GCurrentHost still points here, so callbacks a plug-in makes from
  // UninitializePlugin still find the host.
  UnloadGenericPlugins();
  GCurrentHost = nullptr;
}

THost* THost::Current() { return GCurrentHost; }

void THost::ReportUnexpected(const std::string& what) {
  OutputDebug("host: 想定外: " + what);
  FUnexpected.push_back(what);
}

// A deque leaves earlier strings in place when a new one is appended. Each returned pointer
// therefore stays valid until RunEditSection clears the deque.
const char* THost::KeepText(std::string text) {
  FSectionTexts.push_back(std::move(text));
  return FSectionTexts.back().c_str();
}

bool THost::RunEditSection(TEditSectionCallback callback) {
  if (callback == nullptr) return false;
  // A nested request is refused and reported. The outer section keeps running.
  if (FInSection) {
    ReportUnexpected("編集セクションの中で編集セクションが求められました");
    return false;
  }
  // Reset and refilled on every section, so each one sees the rate, cursor and layer as they stand
  // when it starts.
  FInfo = {};
  FInfo.rate = FTimeline.Rate;
  FInfo.scale = FTimeline.Scale;
  FInfo.frame = FTimeline.CursorFrame;
  FInfo.layer = FTimeline.SelectedLayer;
  // NoInfo clears only the information pointer, while NullSection passes no section at all.
  FSection.info = FSectionMode == TSectionMode::NoInfo ? nullptr : &FInfo;
  FInSection = true;
  ++FEditSectionsRun;
  // Catching here lets FInSection reset and the kept texts free even when the callback throws.
  // Such a section still counts as run.
  try {
    callback(FSectionMode == TSectionMode::NullSection ? nullptr : &FSection);
  } catch (...) {
    ReportUnexpected("編集セクションの関数から例外が出ました");
  }
  FInSection = false;
  // Pointers handed out during the section dangle from here on.
  FSectionTexts.clear();
  return true;
}

bool THost::LoadGenericPlugin(const std::string& path, std::string* error, uint32_t version) {
  // Each early exit returns whatever ReportHostFailure gives for the message.
  const auto fail = [&](const std::string& message) { return ReportHostFailure(error, message); };
  TGenericPlugin plugin;
  plugin.Library = std::make_unique<TPluginLibrary>();
  // The first entry that cannot be resolved stops the load with the library's own error. The
  // unique_ptr then releases the library.
  if (!plugin.Library->Open(path)) return fail(plugin.Library->Error());
  auto initialize = plugin.Library->Entry<TInitializePluginFunc>(P2_EXPORT_INITIALIZE_PLUGIN);
  if (initialize == nullptr) return fail(plugin.Library->Error());
  auto registerPlugin = plugin.Library->Entry<TRegisterPluginFunc>(P2_EXPORT_REGISTER_PLUGIN);
  if (registerPlugin == nullptr) return fail(plugin.Library->Error());
  plugin.Uninitialize = plugin.Library->Entry<TUninitializePluginFunc>(P2_EXPORT_UNINITIALIZE_PLUGIN);
  if (plugin.Uninitialize == nullptr) return fail(plugin.Library->Error());
  // What a plug-in lets out is caught here, while its library is still loaded.
  if (const std::string refused = InitializePluginRefusal(initialize, version); !refused.empty())
    return fail(path + refused);
  // Sizes noted before registering, so anything a throwing RegisterPlugin added can be cut off.
  const size_t windows = FClientWindows.size(), menus = FMenus.size();
  const bool registered = RunPluginGuarded("host: RegisterPlugin", false, [&] {
    registerPlugin(&FHostTable);
    return true;
  });
  if (!registered) {
    // Half registered: what it handed over goes, and it may free what it made.
    FClientWindows.resize(windows);
    FMenus.resize(menus);
    // The plug-in is not kept, so its library is released when plugin goes out of scope after
    // this.
    RunPluginGuarded("host: UninitializePlugin", plugin.Uninitialize);
    return fail(path + ": RegisterPlugin が例外を投げました");
  }
  // Kept only after a successful registration, so its library stays loaded while its menus and
  // windows are listed.
  FPlugins.push_back(std::move(plugin));
  return true;
}

void THost::UnloadGenericPlugins() {
  // Works from the back: the last plug-in loaded goes first. Each Uninitialize runs while its own
  // library is still loaded, and pop_back then frees that library.
  while (!FPlugins.empty()) {
    TGenericPlugin& plugin = FPlugins.back();
    if (plugin.Uninitialize) RunPluginGuarded("host: UninitializePlugin", plugin.Uninitialize);
    FPlugins.pop_back();
  }
}

bool THost::InvokeMenu(const std::string& name) {
  // The first entry with a matching name and a non-null callback wins. A later duplicate is never
  // invoked.
  for (const TMenuEntry& menu : FMenus) {
    if (menu.Name == name && menu.Callback != nullptr) {
      // The address of GEditorWindow serves as a non-null window.
      menu.Callback(&GEditorWindow);
      return true;
    }
  }
  return false;
}

}  // namespace p2
