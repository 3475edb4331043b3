#pragma once
// Thumbnails kept as PNG files in a cache folder and found again by the key
// (UID, width, height), indexed in an item-list file in the same folder.

#include <string>

#include "foundation/Bitmap.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

class TBitmapCacheItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TBitmapCacheItem, TRTTIPersistentIni)
  std::string UID;
  int32_t Width = 0;
  int32_t Height = 0;
  std::string CacheFileName;  // plain file name inside the cache folder
  double CreatedAt = 0;
};

// "yyyymmddhhnnsszzz_NNNN.png": the local time and a process-wide counter of
// at least four digits, so two names of one millisecond differ.
std::string MakeCacheFileName();
// Whether `name` has the shape MakeCacheFileName gives.
bool IsCacheFileName(const std::string& name);

class TBitmapCache : public TRTTIPersistentIniList<TBitmapCacheItem> {
 public:
  // The folder is trimmed; when it exists the index becomes its
  // "ListViewCache.ini", loaded when present. A missing folder is stored but
  // not created, and the cache stays unusable.
  void SetCacheFolder(const std::string& folder);
  const std::string& CacheFolder() const { return FCacheFolder; }
  // The folder is set and exists. Every operation does nothing otherwise.
  bool IsValid() const;

  // Saves `source` as a new PNG, replacing the entries of the same key, and
  // saves the index. Null when the cache is not usable or another AddCache is
  // under way. Write errors throw.
  TBitmapCacheItem* AddCache(const std::string& uid, int width, int height, const Bitmap& source);
  // Loads the cached PNG of the key into `dest`. An entry whose file has gone
  // is dropped and reported as a miss. Decoding errors throw.
  bool GetCache(const std::string& uid, int width, int height, Bitmap& dest);
  static bool IsSameKey(const TBitmapCacheItem& item, const std::string& uid, int width, int height);
  // Removes the entries of the key and their files; height -1 removes every
  // size of the UID. Saves the index when anything was removed.
  bool DeleteCacheItem(const std::string& uid, int width, int height);
  // Deletes the cache's PNG files (those the index lists and those named like
  // cache files) and the index file, and empties the list. Other files of the
  // folder are left alone.
  void ClearCache();

 private:
  // The full path of an entry's file; empty when the stored name is not a
  // plain name inside the cache folder.
  std::string CacheFilePath(const TBitmapCacheItem& item) const;

  std::string FCacheFolder;
  bool FBusy = false;
};

}  // namespace p2
