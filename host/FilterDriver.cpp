/*
 * Loads a filter plug-in library, takes its filter table and keeps defaults for the table's items.
 * Load rejects a table without a name, a video callback or a null-terminated item list. Item
 * lookups walk the table's null-terminated item array on every call and match by converted name.
 * ResetItemValues writes the stored defaults back into the item records, and ProcessVideo calls
 * the plug-in's callback with a frame and layer.
 */
#include "host/FilterDriver.h"

#include "module/PluginGuard.h"

namespace p2 {
namespace {

// Up to 256 items are accepted; a list that has no null within that many entries is treated as
// unterminated.
constexpr size_t kMaxItems = 256;

}  // namespace

bool TFilterDriver::Load(const std::string& path, std::string* error) {
  // A driver can be loaded again; the previous library and its defaults go first.
  Unload();
  auto fail = [&](const std::string& message) {
    ReportHostFailure(error, message);
    // Every failure unloads, so a failed Load leaves the driver not loaded and with no defaults.
    Unload();
    return false;
  };
  if (!FLibrary.Open(path)) return fail(FLibrary.Error());
  auto getTable = FLibrary.Entry<TGetFilterPluginTableFunc>(P2_EXPORT_GET_FILTER_PLUGIN_TABLE);
  if (getTable == nullptr) return fail(FLibrary.Error());
  // What the plug-in lets out is caught while its library is still loaded.
  FTable = RunPluginGuarded("host: GetFilterPluginTable", static_cast<TFilterPluginTable*>(nullptr), getTable);
  if (FTable == nullptr) return fail(path + ": GetFilterPluginTable が表を返しませんでした");
  if (FTable->name == nullptr) return fail(path + ": フィルタの表に名前がありません");
  if (FTable->func_proc_video == nullptr) return fail(path + ": フィルタの表に映像処理の関数がありません");
  if (FTable->items != nullptr) {
    size_t count = 0;
    while (FTable->items[count] != nullptr) {
      if (++count > kMaxItems) return fail(path + ": 項目の一覧が null で終わっていません");
    }
  }
  // The values the records hold right after loading become the defaults. Items() here relies on
  // the terminator check above.
  for (const TFilterTrackItem* item : Items()) FDefaults.push_back(item->value);
  return true;
}

void TFilterDriver::Unload() {
  // The table and defaults are cleared with the library, so IsLoaded is false afterwards.
  FTable = nullptr;
  FDefaults.clear();
  FLibrary.Close();
}

std::string TFilterDriver::Name() const { return FTable ? PluginText(FTable->name) : std::string(); }
std::string TFilterDriver::Label() const { return FTable ? PluginText(FTable->label) : std::string(); }
std::string TFilterDriver::Information() const { return FTable ? PluginText(FTable->information) : std::string(); }

// Empty when not loaded or when the table has no item list; otherwise every record up to the null
// terminator.
std::vector<TFilterTrackItem*> TFilterDriver::Items() const {
  std::vector<TFilterTrackItem*> items;
  if (FTable == nullptr || FTable->items == nullptr) return items;
  for (TFilterTrackItem** item = FTable->items; *item != nullptr; ++item) items.push_back(*item);
  return items;
}

std::vector<std::string> TFilterDriver::ItemNames() const {
  std::vector<std::string> names;
  for (const TFilterTrackItem* item : Items()) names.push_back(PluginText(item->name));
  return names;
}

// Linear search, converting each item's name with PluginText; the first match wins.
TFilterTrackItem* TFilterDriver::FindItem(const std::string& name) const {
  for (TFilterTrackItem* item : Items()) {
    if (PluginText(item->name) == name) return item;
  }
  return nullptr;
}

std::optional<double> TFilterDriver::ItemValue(const std::string& name) const {
  const TFilterTrackItem* item = FindItem(name);
  if (item == nullptr) return std::nullopt;
  return item->value;
}

// Writes straight into the plug-in's record, where the video callback reads it.
bool TFilterDriver::SetItemValue(const std::string& name, double value) {
  TFilterTrackItem* item = FindItem(name);
  if (item == nullptr) return false;
  item->value = value;
  return true;
}

void TFilterDriver::ResetItemValues() {
  const std::vector<TFilterTrackItem*> items = Items();
  // Pairs records with defaults by index, stopping at the shorter of the two.
  for (size_t i = 0; i < items.size() && i < FDefaults.size(); ++i) items[i]->value = FDefaults[i];
}

bool TFilterDriver::ProcessVideo(int32_t frame, int32_t layer) {
  // Not loaded counts as a failed run.
  if (FTable == nullptr) return false;
  TFilterProcVideo video{frame, layer};
  return FTable->func_proc_video(&video);
}

}  // namespace p2
