#pragma once
// An owning list of a PSD's records: layers, channels, blending ranges and
// group nodes.

#include <memory>
#include <vector>

namespace p2 {

template <class T>
class TPsdOwnedList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T* operator[](int index) const { return FItems[static_cast<size_t>(index)].get(); }
  T* Add() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  void Clear() { FItems.clear(); }
  void Delete(int index) {
    if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 protected:
  std::vector<std::unique_ptr<T>> FItems;
};

}  // namespace p2
