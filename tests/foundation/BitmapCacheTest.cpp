/*
 * Checks the thumbnail cache. A generated file name is a 17-digit time, an underscore, a 4-digit
 * counter and ".png". TBitmapCache keys each entry on UID, width and height, keeps one PNG for
 * each entry, and records them in an index file (ListViewCache.ini unless Filename is changed)
 * that a new cache on the same folder reads back. Lookups, deletes and clears touch only files it
 * names inside its folder. Without a usable folder set through SetCacheFolder, every operation
 * returns nullptr or false.
 */
#include "foundation/BitmapCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"

using namespace p2;
namespace fs = std::filesystem;
using p2test::TempDir;

namespace {

Bitmap Solid(int w, int h, TColor32 color) {
  Bitmap b(w, h);
  b.Fill(color);
  return b;
}

// Lists file names in the folder only, without descending into subfolders.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(BitmapCache, FileNamesHaveTheTimeAndACounter) {
  const std::string a = MakeCacheFileName(), b = MakeCacheFileName();
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsCacheFileName(a)) << a;
  // 17 digits, plus 1 underscore, plus a 4-digit counter, plus ".png" gives 26 characters.
  EXPECT_EQ(a.size(), 17u + 1 + 4 + 4);
  EXPECT_TRUE(IsCacheFileName("20261213190304999_12345.png"));
  // Rejected: a 3-digit counter, a dash separator, a non-digit in the time, and a .jpg extension.
  for (const char* name : {"photo.png", "20261213190304999_123.png", "20261213190304999-1234.png",
                           "2026121319030499x_1234.png", "20261213190304999_1234.jpg"})
    EXPECT_FALSE(IsCacheFileName(name)) << name;
}

TEST(BitmapCache, AddGetAndReplace) {
  TempDir dir;
  TBitmapCache cache;
  // Surrounding spaces are trimmed from the folder.
  cache.SetCacheFolder("  " + dir.path().string() + " ");
  ASSERT_TRUE(cache.IsValid());
  EXPECT_EQ(cache.CacheFolder(), dir.path().string());
  EXPECT_EQ(cache.Filename, (dir.path() / "ListViewCache.ini").string());

  ASSERT_NE(cache.AddCache("/pics/a.png", 96, 64, Solid(96, 64, 0xFF112233)), nullptr);
  // The same UID and size replaces the entry rather than adding one, so one PNG and the index
  // remain.
  ASSERT_NE(cache.AddCache("/pics/a.png", 96, 64, Solid(96, 64, 0x80445566)), nullptr);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u);  // one PNG and the index

  Bitmap got;
  ASSERT_TRUE(cache.GetCache("/pics/a.png", 96, 64, got));
  EXPECT_EQ(got, Solid(96, 64, 0x80445566));
  // A lookup misses on a different width, and on a UID that differs only in case.
  EXPECT_FALSE(cache.GetCache("/pics/a.png", 97, 64, got));
  EXPECT_FALSE(cache.GetCache("/pics/A.png", 96, 64, got));

  // The index reads back in a new cache of the same folder.
  TBitmapCache again;
  again.SetCacheFolder(dir.path().string());
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again[0]->UID, "/pics/a.png");
  EXPECT_EQ(again[0]->Width, 96);
  EXPECT_GT(again[0]->CreatedAt, 40000.0);
  EXPECT_TRUE(again.GetCache("/pics/a.png", 96, 64, got));
}

TEST(BitmapCache, MissingFilesAndDeletes) {
  TempDir dir;
  TBitmapCache cache;
  cache.SetCacheFolder(dir.path().string());
  cache.AddCache("u", 10, 10, Solid(10, 10, 0xFFFFFFFF));
  cache.AddCache("u", 20, 20, Solid(20, 20, 0xFFFFFFFF));
  cache.AddCache("v", 10, 10, Solid(10, 10, 0xFFFFFFFF));

  // A PNG removed behind the cache's back is a miss, and the entry goes.
  fs::remove(dir.path() / cache[2]->CacheFileName);
  Bitmap got;
  EXPECT_FALSE(cache.GetCache("v", 10, 10, got));
  EXPECT_EQ(cache.Count(), 2);

  // A delete that finds nothing leaves the index file unwritten. A width and height of -1 removes
  // every size of "u".
  const auto indexTime = fs::last_write_time(cache.Filename);
  EXPECT_FALSE(cache.DeleteCacheItem("nobody", -1, -1));
  EXPECT_EQ(fs::last_write_time(cache.Filename), indexTime);
  EXPECT_TRUE(cache.DeleteCacheItem("u", -1, -1));
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"ListViewCache.ini"});
}

TEST(BitmapCache, ClearCacheRemovesOnlyItsOwnFiles) {
  TempDir dir;
  std::ofstream(dir.path() / "holiday.png") << "user picture";
  std::ofstream(dir.path() / "notes.txt") << "x";
  TBitmapCache cache;
  cache.SetCacheFolder(dir.path().string());
  // Changing Filename sends the index to another file. ClearCache removes it, and the next
  // AddCache writes it again.
  cache.Filename = (dir.path() / "Cache.Ini").string();
  cache.AddCache("a", 4, 4, Solid(4, 4, 0xFF000000));
  // ClearCache also removes files it never added, as long as they match the cache naming pattern.
  std::ofstream(dir.path() / "20200101000000000_0007.png") << "stale cache file";
  cache.ClearCache();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"holiday.png", "notes.txt"}));
  cache.AddCache("b", 4, 4, Solid(4, 4, 0xFF000000));
  EXPECT_TRUE(fs::exists(dir.path() / "Cache.Ini"));
}

// Index entries whose file name points outside the folder still load. Reads of them miss, and
// deleting or clearing leaves the named files in place.
TEST(BitmapCache, NamesFromTheIndexStayInsideTheFolder) {
  TempDir dir;
  fs::create_directory(dir.path() / "cache");
  std::ofstream(dir.path() / "victim.png") << "must survive";
  SaveLinesUtf8(dir.path() / "cache" / "ListViewCache.ini",
                {"[0]", "UID=x", "Width=4", "Height=4", "CacheFileName=../victim.png", "[1]", "UID=y", "Width=4",
                 "Height=4", "CacheFileName=/etc/passwd"});
  TBitmapCache cache;
  cache.SetCacheFolder((dir.path() / "cache").string());
  ASSERT_EQ(cache.Count(), 2);
  Bitmap got;
  EXPECT_FALSE(cache.GetCache("x", 4, 4, got));
  EXPECT_TRUE(cache.DeleteCacheItem("y", 4, 4));
  cache.ClearCache();
  EXPECT_TRUE(fs::exists(dir.path() / "victim.png"));
  EXPECT_TRUE(fs::exists("/etc/passwd"));
}

TEST(BitmapCache, UnusableFolderMakesEveryOperationANoOp) {
  TempDir dir;
  TBitmapCache cache;
  cache.SetCacheFolder((dir.path() / "missing").string());
  EXPECT_FALSE(cache.IsValid());
  // An invalid folder is not created.
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
  EXPECT_EQ(cache.AddCache("a", 1, 1, Solid(1, 1, 0)), nullptr);
  Bitmap got;
  EXPECT_FALSE(cache.GetCache("a", 1, 1, got));
  EXPECT_FALSE(cache.DeleteCacheItem("a", -1, -1));
  cache.ClearCache();
  // A cache with no folder set behaves the same as one with an invalid folder.
  TBitmapCache empty;
  EXPECT_EQ(empty.AddCache("a", 1, 1, Solid(1, 1, 0)), nullptr);
}
