#include "music/SongNoteSlab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "music/SongData.h"
#include "music/SongNote.h"

using namespace p2;

namespace {

// Songs are read on worker threads and dropped on others: notes must stay
// intact while any of their neighbours live, whichever thread frees them.
TEST(SongNoteSlab, NotesMadeOnOneThreadLiveAndDieOnAnother) {
  constexpr int kPerThread = 5000;  // several chunks each
  std::vector<std::vector<std::unique_ptr<TSongNoteItem>>> made(4);
  std::vector<std::thread> workers;
  for (size_t t = 0; t < made.size(); ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        auto note = std::make_unique<TSongNoteItem>();
        note->Key = static_cast<int32_t>(t) * kPerThread + i;
        note->Lyric = "らららららららららららららららららら";  // longer than the string's own room
        made[t].push_back(std::move(note));
      }
    });
  for (auto& w : workers) w.join();

  // Free every other note here, then check the rest, then free them on threads.
  std::set<const void*> addresses;
  for (auto& notes : made)
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(notes[i].get()) % alignof(TSongNoteItem), 0u);
      addresses.insert(notes[i].get());
      if (i % 2 == 0) notes[i].reset();
    }
  EXPECT_EQ(addresses.size(), made.size() * kPerThread);
  for (size_t t = 0; t < made.size(); ++t)
    for (size_t i = 1; i < made[t].size(); i += 2) {
      ASSERT_EQ(made[t][i]->Key, static_cast<int32_t>(t * kPerThread + i));
      ASSERT_EQ(made[t][i]->Lyric, "らららららららららららららららららら");
    }
  workers.clear();
  for (auto& notes : made) workers.emplace_back([&notes] { notes.clear(); });
  for (auto& w : workers) w.join();

  // Chunks given back are used again without harm.
  TSongData song;
  for (int i = 0; i < 3000; ++i) song.Notes().AddNoteOn(0, 60, 100, i * 0.5);
  EXPECT_EQ(song.Notes().Count(), 3000);
  EXPECT_EQ(song.Notes().GetNotes(2999).StartSec, 1499.5);
}

TEST(SongNoteSlab, BlocksOfAnySizeComeBackWritable) {
  for (size_t size :
       {size_t{1}, size_t{16}, size_t{152}, size_t{4096}, size_t{16384}, size_t{16385}, size_t{1} << 20}) {
    void* block = AllocateSongNote(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(double), 0u) << size;
    std::memset(block, 0xAB, size);
    FreeSongNote(block, size);
  }
  FreeSongNote(nullptr, 152);
}

#if defined(__SANITIZE_ADDRESS__)
// Notes share chunks, so the address sanitizer must still see a freed note.
TEST(SongNoteSlabDeathTest, AFreedNoteIsStillCaughtByTheAddressSanitizer) {
  auto keep = std::make_unique<TSongNoteItem>();  // holds the chunk
  TSongNoteItem* freed = new TSongNoteItem;
  delete freed;
  EXPECT_DEATH(std::printf("%d\n", static_cast<volatile TSongNoteItem*>(freed)->Key), "use-after-poison");
}
#endif

}  // namespace
