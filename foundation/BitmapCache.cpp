/*
 * Keeps pictures as PNG files in one folder, with an index of items keyed by UID, width and height
 * saved beside them. SetCacheFolder chooses the folder and loads the index. AddCache writes the
 * file first, then adds the item and saves the index. GetCache decodes the first matching item's
 * file. DeleteCacheItem and ClearCache remove files and items together. Every public operation
 * except SetCacheFolder starts with IsValid, so while the folder is missing they all do nothing.
 */
#include "foundation/BitmapCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/PngCodec.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeStamp.h"

namespace p2 {

namespace {

// Shared by every thread; fetch_add returns the value before the increment, so the first name gets
// counter 0000, and two calls never get the same number until it wraps at 2^32.
std::atomic<uint32_t> gCacheNameCounter{0};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Clears the busy flag however AddCache ends.
struct TBusyGuard {
  bool& flag;
  explicit TBusyGuard(bool& f) : flag(f) { flag = true; }
  ~TBusyGuard() { flag = false; }
};

}  // namespace

void TBitmapCacheItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("UID", &TBitmapCacheItem::UID);
  b.Integer("Width", &TBitmapCacheItem::Width);
  b.Integer("Height", &TBitmapCacheItem::Height);
  b.String("CacheFileName", &TBitmapCacheItem::CacheFileName);
  b.DateTime("CreatedAt", &TBitmapCacheItem::CreatedAt);
}

std::string MakeCacheFileName() {
  char counter[16];
  // The precision in "%.4u" pads with zeros to at least four digits: 7 gives "0007", 12345 stays
  // "12345".
  std::snprintf(counter, sizeof counter, "%.4u", gCacheNameCounter.fetch_add(1));
  return NowTimeStamp() + "_" + counter + ".png";
}

bool IsCacheFileName(const std::string& name) {
  // 17 timestamp digits, '_', at least four counter digits and ".png" make 26 characters at least;
  // the counter is everything between index 18 and the extension.
  if (name.size() < 17 + 1 + 4 + 4 || !EndsWith(name, ".png") || name[17] != '_') return false;
  return AllDigits(std::string_view(name).substr(0, 17)) &&
         AllDigits(std::string_view(name).substr(18, name.size() - 18 - 4));
}

void TBitmapCache::SetCacheFolder(const std::string& folder) {
  FCacheFolder = Trim(folder);
  if (!IsValid()) return;
  Filename = PathToUtf8(PathFromUtf8(FCacheFolder) / "ListViewCache.ini");
  LoadFromFile();  // a missing index loads nothing
}

bool TBitmapCache::IsValid() const {
  std::error_code error;
  return !FCacheFolder.empty() && fs::is_directory(PathFromUtf8(FCacheFolder), error);
}

std::string TBitmapCache::CacheFilePath(const TBitmapCacheItem& item) const {
  // A stored name holding a separator, "." or ".." gives an empty path, which every caller treats
  // as a missing file.
  if (!IsPlainFileName(item.CacheFileName)) return std::string();
  return PathToUtf8(PathFromUtf8(FCacheFolder) / PathFromUtf8(item.CacheFileName));
}

bool TBitmapCache::IsSameKey(const TBitmapCacheItem& item, const std::string& uid, int width, int height) {
  return item.UID == uid && item.Width == width && item.Height == height;
}

TBitmapCacheItem* TBitmapCache::AddCache(const std::string& uid, int width, int height, const Bitmap& source) {
  // FBusy refuses a nested AddCache; the guard clears it again even when encoding or writing
  // throws.
  if (!IsValid() || FBusy) return nullptr;
  TBusyGuard busy(FBusy);
  // Old entries of the key go first, because GetCache returns the first match and would otherwise
  // find a stale file.
  DeleteCacheItem(uid, width, height);
  const std::string name = MakeCacheFileName();
  // The file is written before the item is added, so a write error leaves no index entry that
  // points at a missing file.
  WriteFileAtomic(PathFromUtf8(FCacheFolder) / name, EncodePng(source));
  TBitmapCacheItem* item = AddNew();
  item->UID = uid;
  item->Width = width;
  item->Height = height;
  item->CacheFileName = name;
  item->CreatedAt = EncodeDateTime(NowLocal());
  SaveToFile();
  return item;
}

bool TBitmapCache::GetCache(const std::string& uid, int width, int height, Bitmap& dest) {
  if (!IsValid()) return false;
  for (const auto& item : FItems) {
    if (!IsSameKey(*item, uid, width, height)) continue;
    const std::string path = CacheFilePath(*item);
    std::error_code error;
    // DeleteCacheItem changes FItems, so the loop must return at once instead of continuing over
    // the modified list.
    if (path.empty() || !fs::is_regular_file(PathFromUtf8(path), error)) {
      DeleteCacheItem(uid, width, height);
      return false;
    }
    dest = DecodePng(ReadFileBytes(PathFromUtf8(path)));
    return true;
  }
  return false;
}

bool TBitmapCache::DeleteCacheItem(const std::string& uid, int width, int height) {
  if (!IsValid()) return false;
  bool removed = false;
  // Walking backwards keeps the indices not yet visited valid after Delete(i) shifts the later
  // items.
  for (int i = Count() - 1; i >= 0; --i) {
    const TBitmapCacheItem& item = *Items(i);
    // Height -1 matches on UID alone, whatever the width.
    const bool match = height == -1 ? item.UID == uid : IsSameKey(item, uid, width, height);
    if (!match) continue;
    const std::string path = CacheFilePath(item);
    std::error_code error;
    // A file that cannot be removed is ignored; the item is dropped either way.
    if (!path.empty() && fs::is_regular_file(PathFromUtf8(path), error)) fs::remove(PathFromUtf8(path), error);
    Delete(i);
    removed = true;
  }
  if (removed) SaveToFile();
  return removed;
}

void TBitmapCache::ClearCache() {
  if (!IsValid()) return;
  std::error_code error;
  for (const auto& item : FItems) {
    const std::string path = CacheFilePath(*item);
    if (!path.empty() && EndsWith(LowerAscii(path), ".png") && fs::is_regular_file(PathFromUtf8(path), error))
      fs::remove(PathFromUtf8(path), error);
  }
  // The second pass removes files that the index no longer lists but that are named like cache
  // files; if the folder cannot be listed, the iterator is empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(PathFromUtf8(FCacheFolder), error)) {
    std::error_code entryError;
    if (entry.is_regular_file(entryError) && IsCacheFileName(PathToUtf8(entry.path().filename())))
      fs::remove(entry.path(), entryError);
  }
  if (!Filename.empty() && fs::is_regular_file(PathFromUtf8(Filename), error))
    fs::remove(PathFromUtf8(Filename), error);
  // Only the list in memory is emptied; the index file stays deleted until the next SaveToFile.
  Clear();
}

}  // namespace p2
