#include "music/SongNoteSlab.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/PageCommit.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define P2_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define P2_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define P2_POISON(p, n) ((void)(p), (void)(n))
#define P2_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace p2 {

namespace {

constexpr size_t kChunkBytes = 256 * 1024;  // a power of two: a note finds its chunk by masking
constexpr size_t kWindowBytes = 64 * 1024;
constexpr size_t kAlign = alignof(void*);      // what notes need; the heap would give 16
constexpr size_t kLargest = kChunkBytes / 16;  // anything bigger comes from the heap

constexpr size_t kKeptChunks = 32;  // empty chunks kept for the next song (8 MiB)

// The chunk's count of live notes, plus one while a thread still cuts from it.
struct alignas(kAlign) TChunkHeader {
  std::atomic<size_t> Refs{1};
};

// Empty chunks whose pages the process already has, so reading the next song
// costs no page faults. Never destroyed: notes may be freed during exit.
struct TKeptChunks {
  std::mutex Lock;
  std::vector<char*> Chunks;
};

TKeptChunks& Kept() {
  static TKeptChunks* kept = new TKeptChunks;
  return *kept;
}

char* TakeKeptChunk() {
  TKeptChunks& kept = Kept();
  std::lock_guard lock(kept.Lock);
  if (kept.Chunks.empty()) return nullptr;
  char* chunk = kept.Chunks.back();
  kept.Chunks.pop_back();
  return chunk;
}

void Release(char* chunk) {
  auto* header = reinterpret_cast<TChunkHeader*>(chunk);
  if (header->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  header->~TChunkHeader();
  {
    TKeptChunks& kept = Kept();
    std::lock_guard lock(kept.Lock);
    if (kept.Chunks.size() < kKeptChunks) {
      kept.Chunks.push_back(chunk);
      return;
    }
  }
  P2_UNPOISON(chunk, kChunkBytes);
  std::free(chunk);
}

// The chunk this thread cuts notes from.
struct TCursor {
  char* Chunk = nullptr;
  size_t Next = 0;
  size_t Taken = 0;  // bytes whose pages were taken from the system

  ~TCursor() { Retire(); }
  void Retire() {
    if (Chunk) Release(Chunk);
    Chunk = nullptr;
  }
  void NewChunk() {
    Retire();
    char* chunk = TakeKeptChunk();
    Taken = chunk ? kChunkBytes : 0;
    if (!chunk) chunk = static_cast<char*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
    if (!chunk) throw std::bad_alloc();
    new (chunk) TChunkHeader;
    Chunk = chunk;
    Next = sizeof(TChunkHeader);
    P2_POISON(Chunk + Next, kChunkBytes - Next);
  }
  void TakeWindow() {
    CommitPagesForWriting(Chunk + Taken, kWindowBytes);
    Taken += kWindowBytes;
  }
};

thread_local TCursor tCursor;

size_t Rounded(size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

}  // namespace

void* AllocateSongNote(size_t size) {
  if (size > kLargest) return ::operator new(size);
  size = Rounded(size);
  TCursor& cursor = tCursor;
  if (!cursor.Chunk || cursor.Next + size > kChunkBytes) cursor.NewChunk();
  while (cursor.Next + size > cursor.Taken) cursor.TakeWindow();
  char* note = cursor.Chunk + cursor.Next;
  cursor.Next += size;
  reinterpret_cast<TChunkHeader*>(cursor.Chunk)->Refs.fetch_add(1, std::memory_order_relaxed);
  P2_UNPOISON(note, size);
  return note;
}

void FreeSongNote(void* note, size_t size) {
  if (!note) return;
  if (size > kLargest) {
    ::operator delete(note);
    return;
  }
  P2_POISON(note, Rounded(size));
  Release(reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(note) & ~uintptr_t(kChunkBytes - 1)));
}

}  // namespace p2
