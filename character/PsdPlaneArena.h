#pragma once
// One anonymous mapping that holds the planes of the layers a rendering
// decodes. It is asked for in huge pages where the system gives them, so that
// writing a big picture's planes takes a few hundred page faults instead of
// hundreds of thousands, and it goes back to the system as soon as the last
// plane in it goes.

#include <cstdint>
#include <memory>

namespace p2 {

class TPsdPlaneArena {
 public:
  // Below this the heap serves the planes as well.
  static constexpr int64_t kMinBytes = int64_t{8} << 20;
  // A mapping of at least `bytes`; null for fewer than kMinBytes or when the
  // system refuses it (the planes then take memory of their own).
  static std::shared_ptr<TPsdPlaneArena> Map(int64_t bytes);
  ~TPsdPlaneArena();
  TPsdPlaneArena(const TPsdPlaneArena&) = delete;
  TPsdPlaneArena& operator=(const TPsdPlaneArena&) = delete;

  // The next `bytes` of `arena`, not initialised, as a pointer that keeps
  // the mapping; null when they do not fit. Not for several threads at once.
  static std::shared_ptr<uint8_t> Take(const std::shared_ptr<TPsdPlaneArena>& arena, int64_t bytes);
  // The bytes of every mapping alive (the heap does not count them).
  static int64_t MappedBytes();

 private:
  TPsdPlaneArena(uint8_t* base, int64_t size) : FBase(base), FSize(size) {}
  uint8_t* FBase = nullptr;
  int64_t FSize = 0, FUsed = 0;
};

}  // namespace p2
