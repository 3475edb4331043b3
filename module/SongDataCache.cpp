/*
 * Keeps one loaded song per file name and hands it out as a shared pointer, reloading it when the
 * file's modification time differs from the one recorded at its last load. The time is read before
 * the lock; the lookup and any load run under it, so two threads asking for a new file load it
 * once.
 */
#include "module/SongDataCache.h"

#include <exception>
#include <system_error>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"

namespace p2 {

TSongDataCacheList* GSongList = nullptr;

TFileTime GetFileLastWriteTime(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(PathFromUtf8(fileName), error);
  // A missing or unreadable file gives nullopt, which equals a later nullopt, so a missing file is
  // not read again until it appears.
  if (error) return std::nullopt;
  return time;
}

TSongDataCacheItem::TSongDataCacheItem(std::string fileName)
    : FFileName(std::move(fileName)), FData(std::make_shared<const TSongData>()) {}

void TSongDataCacheItem::Load(const TFileTime& time) {
  auto data = std::make_shared<TSongData>();
  try {
    data->LoadFromFile(PathFromUtf8(FFileName));
  } catch (const std::exception& e) {
    OutputDebug("song cache: " + FFileName + ": " + e.what());
    // Drops whatever was partly read, so a failing file yields an empty song rather than part of
    // one.
    data = std::make_shared<TSongData>();
  }
  FData = std::move(data);
  FLastWriteTime = time;
}

std::shared_ptr<const TSongData> TSongDataCacheList::GetOrCreate(const std::string& fileName) {
  const TFileTime time = GetFileLastWriteTime(fileName);
  const std::lock_guard<std::mutex> lock(FLock);
  auto it = FItems.find(fileName);
  if (it == FItems.end()) {
    auto item = std::make_unique<TSongDataCacheItem>(fileName);
    item->Load(time);
    it = FItems.emplace(fileName, std::move(item)).first;
  } else if (it->second->LastWriteTime() != time) {
    it->second->Load(time);
  }
  return it->second->Data();
}

int TSongDataCacheList::Count() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return static_cast<int>(FItems.size());
}

void TSongDataCacheList::Clear() {
  const std::lock_guard<std::mutex> lock(FLock);
  FItems.clear();
}

}  // namespace p2
