/*
 * Counts inflated bytes by running a heap-held zlib stream into one reused 32 KiB buffer. Feed
 * cuts input into pieces, and FeedPiece calls inflate until the piece is used up, adding each
 * pass's output to FCount.
 */
#include "foundation/InflateCount.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace p2 {

struct TInflateCount::TStream {
  z_stream Z{};
  bool Open = false;
  std::vector<Bytef> Out = std::vector<Bytef>(32 * 1024);
  ~TStream() {
    if (Open) inflateEnd(&Z);
  }
};

TInflateCount::TInflateCount(uint64_t enough, bool following)
    : FStream(std::make_unique<TStream>()), FEnough(enough), FFollowing(following) {
  // When initialisation fails the counter is done at once, so Feed returns false and Count stays
  // 0.
  FStream->Open = inflateInit(&FStream->Z) == Z_OK;
  FDone = !FStream->Open || enough == 0;
}

TInflateCount::~TInflateCount() = default;

bool TInflateCount::Feed(const uint8_t* data, size_t size) {
  // zlib takes its input in pieces below 4 GiB.
  constexpr size_t kPiece = size_t{1} << 30;
  while (!FDone && size > 0) {
    const size_t piece = std::min(size, kPiece);
    FeedPiece(data, static_cast<unsigned>(piece));
    data += piece;
    size -= piece;
  }
  return !FDone;
}

void TInflateCount::FeedPiece(const uint8_t* data, unsigned size) {
  z_stream& z = FStream->Z;
  z.next_in = data;
  z.avail_in = size;
  while (!FDone) {
    z.next_out = FStream->Out.data();
    z.avail_out = static_cast<uInt>(FStream->Out.size());
    const int result = inflate(&z, Z_NO_FLUSH);
    // The count can overshoot `enough` by up to one buffer.
    FCount += FStream->Out.size() - z.avail_out;
    if (FCount >= FEnough) {
      FDone = true;
    } else if (result == Z_STREAM_END) {
      // With `following`, the stream is reset to read a concatenated stream.
      FDone = !FFollowing || inflateReset(&z) != Z_OK;
    } else if (result != Z_OK) {
      // Z_BUF_ERROR only asks for more input; anything else is data zlib cannot read.
      FDone = result != Z_BUF_ERROR;
      return;
    }
    // Input used up with output room left means zlib holds nothing more.
    if (z.avail_in == 0 && z.avail_out != 0) return;
  }
}

}  // namespace p2
