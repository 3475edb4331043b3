#pragma once
// Pictures decoded row by row: a decoder hands each row to a sink, so a
// thumbnail never holds the whole picture. Also where decoders read their
// bytes from (memory or an open file).

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "foundation/Bitmap.h"
#include "foundation/FormBounds.h"

namespace p2 {

// Receives a picture's rows in any order, each pixel once; pixels never
// handed over count as transparent.
class TPictureRowSink {
 public:
  virtual ~TPictureRowSink() = default;
  // The picture's own size, before any row. The result is the smallest size
  // a decoder that can reduce while decoding may shrink the rows to.
  virtual void Begin(int width, int height, int& leastWidth, int& leastHeight) = 0;
  // The size of the rows that follow: the picture's own or a reduction.
  virtual void RowSize(int width, int height) = 0;
  // Row y: BGRA pixels at x = first, first + step, ... below the row width,
  // each at its own place in `bgra` (which spans the whole row).
  virtual void Row(int y, const uint8_t* bgra, int first, int step) = 0;
};

// Collects the rows into a Bitmap of the picture's own size.
class TBitmapRowSink : public TPictureRowSink {
 public:
  explicit TBitmapRowSink(Bitmap& bitmap) : FBitmap(bitmap) {}
  void Begin(int width, int height, int& leastWidth, int& leastHeight) override;
  void RowSize(int width, int height) override;
  void Row(int y, const uint8_t* bgra, int first, int step) override;

 private:
  Bitmap& FBitmap;
};

// Shrinks the rows into a rectangle of `dest` as they come, giving what
// StretchBitmap(dest, rect, picture, true) gives for the whole picture. Holds
// one sum per destination pixel, never the picture.
class TShrinkRowSink : public TPictureRowSink {
 public:
  explicit TShrinkRowSink(Bitmap& dest) : FDest(dest) {}
  void Begin(int width, int height, int& leastWidth, int& leastHeight) override;
  void RowSize(int width, int height) override;
  void Row(int y, const uint8_t* bgra, int first, int step) override;
  // Lays the shrunk picture over `dest`; nothing before a row size was given.
  void Finish();

 private:
  struct TSpan {
    int Begin = 0, End = 0;  // source pixels [Begin, End)
  };
  Bitmap& FDest;
  TRect FRect;
  int FSourceWidth = 0, FSourceHeight = 0;
  int FXBegin = 0, FYBegin = 0;        // where the first column and row go in dest
  std::vector<TSpan> FColumns, FRows;  // per destination column / row inside dest
  // Per source column / row: the first destination column / row holding it, -1 for none.
  std::vector<int> FFirstColumn, FFirstRow;
  std::vector<TPixelSums> FLine, FSums;  // one source row per column; all rows
};

// Where a decoder reads from: bytes in memory or an open file (not owned).
class TPictureSource {
 public:
  explicit TPictureSource(std::string_view bytes) : FBytes(bytes), FSize(bytes.size()) {}
  explicit TPictureSource(std::FILE* file);
  // Up to `count` bytes; fewer only at the end.
  size_t Read(void* to, size_t count);
  bool SeekTo(uint64_t position);
  // Up to `count` bytes at `position`, leaving the reading position (and a file's) where it is.
  size_t ReadAt(uint64_t position, void* to, size_t count) const;
  uint64_t Size() const { return FSize; }
  std::FILE* File() const { return FFile; }
  std::string_view Bytes() const { return FBytes; }

 private:
  std::string_view FBytes;
  uint64_t FSize = 0;
  std::FILE* FFile = nullptr;
  uint64_t FPosition = 0;
};

}  // namespace p2
