#pragma once
// Settings objects copied and saved property by property: one "Name=value"
// line per published property in a UTF-8 file, whole objects escaped into one
// value, and lists of objects as numbered blocks.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RTTI.h"

namespace p2 {

namespace fs = std::filesystem;
using TStrings = std::vector<std::string>;

// Tab, LF, CR, "&", "," and "=" become "&t", "&a", "&n", "&&", "&c", "&e".
std::string EscapeValueString(std::string_view value);
std::string UnescapeValueString(std::string_view value);

// Reads a text file as UTF-8 and, when that fails, as CP932, reporting both on
// the diagnostics output. False when the file does not exist; a file that is
// there but cannot be read throws std::runtime_error
// "ファイルを読み込めません: <file> (<reason>)".
bool TryLoadText(TStrings& lines, const fs::path& file);

// The file of a load that found it but could not read it. Until a later load
// reads that file or finds it gone, saving to it is refused: what the user
// keeps there is never replaced by what could not be loaded.
class TUnreadFile {
 public:
  // Runs `load` of `file`. When it throws, the file and the error are kept
  // and the error goes on; when it returns, nothing is kept.
  void Load(const fs::path& file, const std::function<void()>& load);
  // Throws std::runtime_error
  // "ファイルを書き込めません: <file> (読み込めなかったため上書きしません)"
  // when `file` is the one kept.
  void CheckSave(const fs::path& file) const;
  // The error kept, naming the file; empty when none.
  const std::string& Error() const;

 private:
  struct TKept {
    fs::path File;
    std::string Error;
  };
  // Shared by copies, never changed: every settings object holds one, most
  // of them empty.
  std::shared_ptr<const TKept> FKept;
};

bool TryParseFloatInvariant(std::string_view text, double& value);
bool TryParseDateTimeFromString(std::string_view text, double& value);

class TRTTIPersistent {
 public:
  virtual ~TRTTIPersistent() = default;
  virtual const TClassInfo& GetClassInfo() const;
  // True when `source` is an object of this class or of a derived one.
  virtual bool IsAssignableFrom(const TRTTIPersistent& source) const { return true; }
  static void DefineProperties(TClassBuilder&) {}

  // Copies every published, readable and writable property of this object's
  // class from `source` (an object of this class or of a derived one). Nested
  // objects are assigned, never shared. Throws std::invalid_argument for a
  // source of another class.
  virtual void Assign(const TRTTIPersistent& source);
  virtual bool PropIsWritable(const TPropInfo& prop) const { return prop.IsWritable(); }

  // The value of a property as it is saved, and setting it from such text
  // (text that does not parse leaves the property unchanged).
  std::string GetPropText(const TPropInfo& prop) const;
  void SetPropText(const TPropInfo& prop, const std::string& text);
  // Convenience lookups by name (ASCII case-insensitive).
  const TPropInfo* FindProperty(std::string_view name) const { return GetClassInfo().Find(name); }
};

void CopyPropValue(TRTTIPersistent& dest, const TRTTIPersistent& source, const TPropInfo& prop);

// Writes the settings lines of any persistent object, and reads them back.
void SerializeObjectToStrings(const TRTTIPersistent& instance, TStrings& dest);
// The same, for files whose readers trim lines: a value that ends in a blank
// gets a final "&", which reading drops, so the blank survives.
void SerializeObjectToStringsKeepBlanks(const TRTTIPersistent& instance, TStrings& dest);
void DeserializeObjectFromStrings(TRTTIPersistent& instance, const TStrings& src);
std::string SerializeObjectToText(const TRTTIPersistent& instance);
void DeserializeObjectFromText(TRTTIPersistent& instance, std::string_view text);

class TRTTIPersistentIni : public TRTTIPersistent {
 public:
  P2_PUBLISHED(TRTTIPersistentIni, TRTTIPersistent)

  std::string Filename;  // the file LoadFromFile and SaveToFile use

  // False when the file does not exist; otherwise reads it and returns true.
  // A file that is there but cannot be read throws std::runtime_error, leaves
  // the object as it was and is not saved over (see TUnreadFile).
  virtual bool LoadFromFile();
  // Throws std::runtime_error when the file cannot be written, or was there
  // but could not be read by the last load.
  virtual bool SaveToFile();
  virtual void SerializeToStrings(const TRTTIPersistent& instance, TStrings& dest) const;
  virtual void DeserializeFromStrings(TRTTIPersistent& instance, const TStrings& src);
  virtual std::string SerializeToText(const TRTTIPersistent& instance) const;
  virtual void DeserializeFromText(TRTTIPersistent& instance, std::string_view text);
  // The error of the last load when its file could not be read; empty otherwise.
  const std::string& ReadError() const { return FUnread.Error(); }

 protected:
  TUnreadFile FUnread;
};

// Throws std::out_of_range("List index out of bounds (index)") unless 0 <= index < count.
void CheckListIndex(int index, int count);

// An owning list of settings items, saved as a "[index]" line per item
// followed by the item's settings lines.
class TRTTIPersistentIniListBase {
 public:
  std::string Filename;
  virtual ~TRTTIPersistentIniListBase() = default;
  virtual int Count() const = 0;
  virtual TRTTIPersistentIni* ItemAt(int index) const = 0;
  virtual TRTTIPersistentIni* AddNewItem() = 0;
  virtual void Clear() = 0;

  // Lists with a file format of their own override both, so that a caller
  // holding this base never writes the plain format over their file.
  // Nothing when the file does not exist. A file that is there but cannot be
  // read throws std::runtime_error and is not saved over (see TUnreadFile).
  virtual void LoadFromFile();
  // Throws std::runtime_error when the file cannot be written, or was there
  // but could not be read by the last load.
  virtual void SaveToFile() const;
  // The error of the last load when its file could not be read; empty otherwise.
  const std::string& ReadError() const { return FUnread.Error(); }
  void SaveToStrings(TStrings& dest) const;
  void LoadFromStrings(const TStrings& src);
  std::string SerializeToText() const;
  void DeserializeFromText(std::string_view text);

 protected:
  TUnreadFile FUnread;
};

// Throws std::runtime_error with the ReadError of a load that ran where it
// could not be reported (a constructor), so that it is reported now; nothing
// when there is none.
void ThrowReadError(const TRTTIPersistentIni& loaded);
void ThrowReadError(const TRTTIPersistentIniListBase& loaded);

// Loads `loaded` where a file that cannot be read cannot be reported yet (a
// constructor, a page before its window shows it): the error stays in
// ReadError for ThrowReadError, and the file is not saved over.
template <class T>
void LoadReportingLater(T& loaded) {
  try {
    loaded.LoadFromFile();
  } catch (const std::exception&) {
    // Kept in ReadError.
  }
}

template <class T>
class TRTTIPersistentIniList : public TRTTIPersistentIniListBase {
 public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  T* operator[](int index) const { return FItems[static_cast<size_t>(index)].get(); }
  T* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  // Throws std::out_of_range for an index outside the list.
  T* CheckedItems(int index) const {
    CheckListIndex(index, Count());
    return Items(index);
  }
  TRTTIPersistentIni* ItemAt(int index) const override { return Items(index); }
  TRTTIPersistentIni* AddNewItem() override { return AddNew(); }
  void Clear() override { FItems.clear(); }

  virtual T* AddNew() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  // Index is clamped to 0..Count.
  virtual T* InsertNew(int index) {
    index = std::clamp(index, 0, Count());
    return FItems.insert(FItems.begin() + index, std::make_unique<T>())->get();
  }
  // Takes ownership; returns the item.
  T* Add(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
  }
  void Assign(const TRTTIPersistentIniList<T>& source) {
    if (&source == this) return;
    Clear();
    for (const auto& item : source.FItems) AddNew()->Assign(*item);
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (FItems[static_cast<size_t>(i)].get() == item) return i;
    return -1;
  }
  void Delete(int index) {
    if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
  }
  // Removes and frees `item`; nothing when it is not in the list.
  void DeleteItem(const T* item) { Delete(IndexOf(item)); }
  void Exchange(int index1, int index2) {
    if (index1 == index2 || index1 < 0 || index2 < 0 || index1 >= Count() || index2 >= Count()) return;
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
  }
  // Moves the item at `from` to `to` (both clamped into the list).
  void Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    auto item = std::move(FItems[static_cast<size_t>(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
  }
  void Sort(const std::function<bool(const T&, const T&)>& less) {
    std::stable_sort(FItems.begin(), FItems.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 protected:
  std::vector<std::unique_ptr<T>> FItems;
};

}  // namespace p2
