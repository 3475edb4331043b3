#pragma once
// Counts the bytes zlib data inflates to without keeping them: how much of a
// picture compressed data really holds, learnt before the picture's memory is
// taken. Fed piece by piece, so a file is never held whole for it.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace p2 {

class TInflateCount {
 public:
  // Counting stops once `enough` bytes are counted. With `following`, a
  // stream that ends before the input does may be followed by another.
  TInflateCount(uint64_t enough, bool following);
  ~TInflateCount();
  TInflateCount(const TInflateCount&) = delete;
  TInflateCount& operator=(const TInflateCount&) = delete;

  // Inflates the next `size` bytes of input. False once no further input can
  // add to the count: enough is counted, the data is broken or its stream
  // has ended.
  bool Feed(const uint8_t* data, size_t size);
  // What the data fed so far inflates to, at most a buffer past `enough`.
  uint64_t Count() const { return FCount; }

 private:
  struct TStream;
  void FeedPiece(const uint8_t* data, unsigned size);
  std::unique_ptr<TStream> FStream;
  uint64_t FEnough = 0;
  uint64_t FCount = 0;
  bool FFollowing = false;
  bool FDone = false;
};

}  // namespace p2
