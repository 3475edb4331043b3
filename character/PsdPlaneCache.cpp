/*
 * Keeps weak references to decoded planes under one process-wide mutex, keyed by file key and
 * layer record index. Add records each plane's storage, width and rows. Find locks them again into
 * new planes that share the same bytes, and drops the whole entry when any stored plane has gone.
 * Entries with an expired plane are swept when the map reaches twice the size left by the last
 * sweep (at least 1024 entries), and whenever HeldLayers counts.
 */
#include "character/PsdPlaneCache.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "foundation/FileUtils.h"

namespace p2 {
namespace {

// A plane known by what it shares, so that the cache does not keep it.
struct TSlot {
  // Weak, so the cache never lengthens a plane's life; a slot with zero rows holds no bytes and
  // never counts as expired.
  std::weak_ptr<uint8_t> Bytes;
  int64_t Width = 0, Rows = 0;
};

using TEntry = std::vector<TSlot>;

struct TStore {
  std::mutex Lock;
  std::map<std::string, TEntry> Entries;
  // Entries at the last sweep of the ones no picture holds any more.
  size_t SweptAt = 0;
};

TStore& Store() {
  static TStore* store = new TStore();  // used until the process ends
  return *store;
}

// Example: file key K and index 3 give "K|3"; HeldLayers finds them by the prefix "K|".
std::string EntryKey(const std::string& fileKey, int index) { return fileKey + '|' + std::to_string(index); }

bool Expired(const TEntry& entry) {
  return std::any_of(entry.begin(), entry.end(), [](const TSlot& s) { return s.Rows > 0 && s.Bytes.expired(); });
}

void Sweep(TStore& store) {
  std::erase_if(store.Entries, [](const auto& item) { return Expired(item.second); });
  store.SweptAt = store.Entries.size();
}

}  // namespace

std::string TPsdPlaneCache::FileKey(const std::filesystem::path& fileName) {
  std::error_code error;
  const auto path = std::filesystem::absolute(fileName, error);
  if (error) return {};
  const auto size = std::filesystem::file_size(path, error);
  if (error) return {};
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  // A rewritten file changes its size or its time of change, so it gets a new key and never finds
  // planes decoded from the old contents.
  return PathToUtf8(path) + '|' + std::to_string(size) + '|' + std::to_string(time.time_since_epoch().count());
}

bool TPsdPlaneCache::Find(const std::string& fileKey, int index, std::vector<TPsdPlane>& planes) {
  if (fileKey.empty()) return false;
  TStore& store = Store();
  const std::lock_guard<std::mutex> guard(store.Lock);
  const auto found = store.Entries.find(EntryKey(fileKey, index));
  if (found == store.Entries.end()) return false;
  std::vector<TPsdPlane> taken(found->second.size());
  for (size_t i = 0; i < taken.size(); ++i) {
    const TSlot& slot = found->second[i];
    // A plane with no rows had no bytes to share and stays empty in the result.
    if (slot.Rows == 0) continue;
    std::shared_ptr<uint8_t> bytes = slot.Bytes.lock();
    // One plane gone makes the layer's set incomplete: the entry is erased and Find reports a
    // miss.
    if (!bytes) {
      store.Entries.erase(found);
      return false;
    }
    // The capacity is exactly width times rows, so Allocate keeps the shared bytes instead of
    // reserving new ones.
    taken[i].Place(std::move(bytes), slot.Width * slot.Rows);
    taken[i].Allocate(slot.Width, slot.Rows);
  }
  planes = std::move(taken);
  return true;
}

void TPsdPlaneCache::Add(const std::string& fileKey, int index, const std::vector<TPsdPlane>& planes) {
  // A layer without stored planes holds nothing to share.
  if (fileKey.empty() || std::all_of(planes.begin(), planes.end(), [](const TPsdPlane& p) { return p.empty(); }))
    return;
  TEntry entry;
  for (const TPsdPlane& plane : planes) entry.push_back({plane.Storage(), plane.Width(), plane.Rows()});
  TStore& store = Store();
  const std::lock_guard<std::mutex> guard(store.Lock);
  store.Entries[EntryKey(fileKey, index)] = std::move(entry);
  // Example: a sweep that left 300 entries puts the next one at 2 × max(300, 512) = 1024 entries;
  // one that left 800 puts it at 1600.
  if (store.Entries.size() >= 2 * std::max<size_t>(store.SweptAt, 512)) Sweep(store);
}

size_t TPsdPlaneCache::HeldLayers(const std::string& fileKey) {
  TStore& store = Store();
  const std::lock_guard<std::mutex> guard(store.Lock);
  // Sweeping first keeps layers whose planes are gone out of the count.
  Sweep(store);
  const std::string prefix = fileKey + '|';
  size_t count = 0;
  // The map is ordered by key, so every entry of this file lies contiguously from the prefix's
  // lower bound.
  for (auto it = store.Entries.lower_bound(prefix); it != store.Entries.end() && it->first.starts_with(prefix); ++it)
    ++count;
  return count;
}

}  // namespace p2
