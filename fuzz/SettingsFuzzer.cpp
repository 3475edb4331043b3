// Settings files: a settings object with a property of every kind (a nested
// object included) and an item list read through the persistence layer and
// written back, and the thumbnail cache's index with lookups through it.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/AllKindsSettings.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/BitmapCache.h"
#include "fuzz/FuzzFiles.h"

namespace {

void ReadObject(const std::string& file) {
  p2test::TAllKinds settings;
  settings.Filename = file;
  settings.LoadFromFile();
  p2test::TAllKinds copy;
  copy.DeserializeFromText(copy, settings.SerializeToText(settings));
  copy.Assign(settings);
}

// The messages of a dialogue scene: an item list of the plain format.
void ReadList(const std::string& file) {
  p2::TSerifSceneMsgList list;
  list.Filename = file;
  list.LoadFromFile();
  p2::TSerifSceneMsgList copy;
  copy.DeserializeFromText(list.SerializeToText());
}

constexpr int kLookups = 4;

void ReadCacheIndex(std::string_view bytes) {
  const p2fuzz::fs::path folder = p2fuzz::FuzzFolder() / "cache";
  p2fuzz::fs::create_directories(folder);
  p2fuzz::WriteFuzzFile("cache/ListViewCache.ini", bytes);
  p2::TBitmapCache cache;
  cache.SetCacheFolder(folder.string());
  for (int i = 0; i < cache.Count() && i < kLookups; ++i) {
    // A copy, as the explorer asks with its own file name: a miss drops the entry.
    const p2::TBitmapCacheItem key = *cache[i];
    p2::Bitmap thumbnail;
    try {
      cache.GetCache(key.UID, key.Width, key.Height, thumbnail);
    } catch (const std::exception&) {
      // A cached picture that does not decode: the explorer draws it anew.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = p2fuzz::Bytes(data, size);
  const std::string file = p2fuzz::WriteFuzzFile("settings.ini", bytes).string();
  p2fuzz::Quietly([&] { ReadObject(file); });
  p2fuzz::Quietly([&] { ReadList(file); });
  p2fuzz::Quietly([&] { ReadCacheIndex(bytes); });
  return 0;
}
