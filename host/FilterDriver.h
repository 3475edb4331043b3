#pragma once
// Loads a filter plug-in and runs it as the editor does for one filter
// instance: the host writes the instance's item values into the item
// records, then calls the video callback once per processed frame. The
// values the records hold at load are the items' defaults.
//
//   TFilterDriver filter;
//   filter.Load(path, &error);
//   filter.ResetItemValues();
//   filter.SetItemValue("参照レイヤー", 3);
//   filter.ProcessVideo(frame, layer);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/AviUtl2PluginCore.h"
#include "host/PluginLibrary.h"

namespace p2 {

class TFilterDriver {
 public:
  // False with `error` naming the missing export or table field.
  bool Load(const std::string& path, std::string* error = nullptr);
  void Unload();
  bool IsLoaded() const { return FTable != nullptr; }

  TFilterPluginTable* Table() const { return FTable; }
  std::string Name() const;
  std::string Label() const;
  std::string Information() const;
  // The item records in table order.
  std::vector<TFilterTrackItem*> Items() const;
  std::vector<std::string> ItemNames() const;
  std::optional<double> ItemValue(const std::string& name) const;
  // False when the filter has no item of that name.
  bool SetItemValue(const std::string& name, double value);
  // Every item back to its default, as for a new filter instance.
  void ResetItemValues();
  // Runs the video callback; its answer.
  bool ProcessVideo(int32_t frame, int32_t layer);

 private:
  TFilterTrackItem* FindItem(const std::string& name) const;

  TPluginLibrary FLibrary;
  TFilterPluginTable* FTable = nullptr;
  std::vector<double> FDefaults;  // per item, in table order
};

}  // namespace p2
