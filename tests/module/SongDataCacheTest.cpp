/*
 * Tests a cache that maps a file path to a shared loaded song and reloads the song when the file's
 * modification time changes. Each test writes small song files into a temporary folder through the
 * fixture's Write helper. It then asks the cache for them and compares the returned pointers and
 * first lyrics to tell a cached song from a reloaded one. The last test has four threads read the
 * cache while one file is rewritten again and again.
 */
#include "module/SongDataCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/SongCacheFile.h"
#include "common/TempDir.h"

namespace p2 {
namespace {

namespace fs = std::filesystem;

class SongDataCacheTest : public ::testing::Test {
 protected:
  // Writes a one-note song with the given lyric, then moves the file's modification time by
  // `seconds` from now. Two writes within the same second still carry different times, e.g. -10
  // and then 0.
  std::string Write(const char* name, const char* lyric, int seconds) {
    const fs::path file = folder_ / name;
    p2test::WriteSongCacheFile(file, {{0, 0.0, 1.0, 60, 100, lyric}});
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    return file.string();
  }
  // Returns an empty string when the song has no tracks or its first track has no lyric, which is
  // how an empty song reads.
  static std::string FirstLyric(const TSongData& song) {
    if (song.Tracks().Count() == 0) return {};
    const TSongNoteList& lyrics = song.Tracks().GetTracks(0).Lyrics;
    return lyrics.Count() > 0 ? lyrics.GetNotes(0).Lyric : std::string();
  }

  p2test::TempDir folder_;
  TSongDataCacheList cache_;
};

TEST_F(SongDataCacheTest, SongIsKeptUntilItsFileTimeChanges) {
  const std::string file = Write("a.ini", "あ", -10);
  const auto first = cache_.GetOrCreate(file);
  EXPECT_EQ(FirstLyric(*first), "あ");
  // An unchanged file time returns the very same shared object.
  EXPECT_EQ(cache_.GetOrCreate(file), first);

  Write("a.ini", "い", 0);
  const auto second = cache_.GetOrCreate(file);
  EXPECT_NE(second, first);
  EXPECT_EQ(FirstLyric(*second), "い");
  EXPECT_EQ(FirstLyric(*first), "あ");  // a holder of the old song still reads it
  // Count stays 1: the reload replaces the entry for the path rather than adding a second one.
  EXPECT_EQ(cache_.Count(), 1);
}

TEST_F(SongDataCacheTest, MissingFileIsAnEmptySongUntilItAppears) {
  const std::string file = (folder_ / "later.ini").string();
  // The file does not exist yet, so it has no write time.
  EXPECT_FALSE(GetFileLastWriteTime(file));
  const auto missing = cache_.GetOrCreate(file);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->Tracks().Count(), 0);
  // The empty song is cached too, and the same object comes back until the file appears.
  EXPECT_EQ(cache_.GetOrCreate(file), missing);
  Write("later.ini", "う", 0);
  EXPECT_EQ(FirstLyric(*cache_.GetOrCreate(file)), "う");
}

TEST_F(SongDataCacheTest, NamesDifferingInCaseAreDifferentFiles) {
  const std::string upper = Write("S.ini", "え", 0), lower = Write("s.ini", "お", 0);
  EXPECT_EQ(FirstLyric(*cache_.GetOrCreate(upper)), "え");
  EXPECT_EQ(FirstLyric(*cache_.GetOrCreate(lower)), "お");
  EXPECT_EQ(cache_.Count(), 2);
}

TEST_F(SongDataCacheTest, ThreadsShareTheCacheWhileFilesChange) {
  const std::string files[] = {Write("0.ini", "あ", 0), Write("1.ini", "あ", 0), Write("2.ini", "あ", 0)};
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; !stop && i < 2000; ++i) {
        const auto song = cache_.GetOrCreate(files[(i + t) % 3]);
        const std::string lyric = FirstLyric(*song);
        // Either written lyric or an empty one is accepted; any other text counts as wrong.
        if (lyric != "あ" && lyric != "い" && !lyric.empty()) ++wrong;
      }
    });
  }
  // Each rewrite gets a later time, 1 to 20 seconds ahead, so every one is seen as a change while
  // the readers run.
  for (int i = 0; i < 20; ++i) Write("1.ini", i % 2 ? "あ" : "い", i + 1);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(cache_.Count(), 3);
}

}  // namespace
}  // namespace p2
