#pragma once
// Song cache files read by the script module, kept per file name and read
// again when the file's modification time changes (set_song asks for the
// same file on every frame).
//
// Safe to use from several threads: lookups are guarded, and a song is
// handed out as a shared pointer, so a reload while another thread still
// reads the old song leaves that song alive until it lets go.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "music/SongData.h"

namespace p2 {

// The file's modification time; nullopt when the file does not exist.
using TFileTime = std::optional<std::filesystem::file_time_type>;
TFileTime GetFileLastWriteTime(const std::string& fileName);

class TSongDataCacheItem {
 public:
  explicit TSongDataCacheItem(std::string fileName);

  const std::string& FileName() const { return FFileName; }
  const TFileTime& LastWriteTime() const { return FLastWriteTime; }
  const std::shared_ptr<const TSongData>& Data() const { return FData; }

  // Reads the file as it is at `time`. A file that cannot be read gives an
  // empty song (with a diagnostic line); it is read again only once its
  // time changes.
  void Load(const TFileTime& time);

 private:
  std::string FFileName;  // as the script passed it
  TFileTime FLastWriteTime;
  std::shared_ptr<const TSongData> FData;
};

class TSongDataCacheList {
 public:
  // The song of the file, loaded on first use and reloaded when the file's
  // modification time differs from the one it was loaded at. File names
  // compare exactly (Linux file names are case-sensitive). Never null.
  std::shared_ptr<const TSongData> GetOrCreate(const std::string& fileName);

  int Count() const;
  void Clear();

 private:
  mutable std::mutex FLock;
  std::unordered_map<std::string, std::unique_ptr<TSongDataCacheItem>> FItems;
};

// The script module's cache: created by InitializePlugin, freed by
// UninitializePlugin; null outside.
extern TSongDataCacheList* GSongList;

}  // namespace p2
