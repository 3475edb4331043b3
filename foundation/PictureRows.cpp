/*
 * Row sinks that decoders feed and the byte source they read from. A decoder calls Begin with the
 * picture's size, RowSize with the size it delivers, then Row for each row; TBitmapRowSink copies
 * rows into a bitmap, while TShrinkRowSink maps each destination column and row to a span of
 * source pixels, sums each row into FLine, folds that into FSums, and Finish averages the sums
 * onto dest. TPictureSource reads memory or a FILE, keeping its own position.
 */
#include "foundation/PictureRows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/ImageLoader.h"

namespace p2 {

// No reduction: the bitmap takes the picture at its own size.
void TBitmapRowSink::Begin(int width, int height, int& leastWidth, int& leastHeight) {
  leastWidth = width;
  leastHeight = height;
}

void TBitmapRowSink::RowSize(int width, int height) { FBitmap.Resize(width, height); }

void TBitmapRowSink::Row(int y, const uint8_t* bgra, int first, int step) {
  if (y < 0 || y >= FBitmap.Height()) return;
  uint8_t* out = FBitmap.Scanline(y);
  if (first == 0 && step == 1) {
    std::memcpy(out, bgra, static_cast<size_t>(FBitmap.Stride()));
    return;
  }
  // An interlace pass writes only its own pixels, keeping those of earlier passes.
  for (int x = first; x < FBitmap.Width(); x += step) std::memcpy(out + x * 4, bgra + x * 4, 4);
}

namespace {

// The source pixels [Begin, End) each of `count` destination pixels averages when `size`
// source pixels are stretched over `length` destination pixels starting at `start`; the same
// spans as StretchBitmap.
template <class TSpan>
std::vector<TSpan> Spans(int begin, int end, int start, int length, int size) {
  // E.g. 10 source pixels over 4 destination pixels from 0 give [0,3), [2,5), [5,8), [7,10);
  // neighbouring spans may share a pixel, and when enlarging each span still takes one pixel.
  std::vector<TSpan> spans;
  for (int d = begin; d < end; ++d) {
    const int64_t r = d - start;
    const int s0 = static_cast<int>(r * size / length);
    const int s1 = std::max(s0 + 1, static_cast<int>(((r + 1) * size + length - 1) / length));
    spans.push_back({s0, std::min(s1, size)});
  }
  return spans;
}

template <class TSpan>
std::vector<int> FirstSpans(const std::vector<TSpan>& spans, int size) {
  std::vector<int> first(static_cast<size_t>(size), -1);
  // Walking backwards leaves each source pixel with the lowest span holding it; pixels no span
  // holds stay -1.
  for (size_t i = spans.size(); i-- > 0;)
    for (int s = spans[i].Begin; s < spans[i].End; ++s) first[static_cast<size_t>(s)] = static_cast<int>(i);
  return first;
}

// A decoder that reduces (JPEG's DCT scaling) averages 8 x 8 blocks whose edges do not meet
// the thumbnail's boxes; leaving at least this many pixels per thumbnail pixel keeps the
// thumbnail within a level of the one shrunk from the whole picture.
constexpr int kLeastSourcePixels = 8;

}  // namespace

void TShrinkRowSink::Begin(int width, int height, int& leastWidth, int& leastHeight) {
  FRect = TRect{0, 0, FDest.Width(), FDest.Height()};
  FitRectToAspect(FRect, width, height);
  // FRect is the destination fitted to the picture's aspect; eight source pixels per destination
  // pixel means a 160 x 120 rect asks for at least 1280 x 960.
  leastWidth = std::max(FRect.Width(), 1) * kLeastSourcePixels;
  leastHeight = std::max(FRect.Height(), 1) * kLeastSourcePixels;
}

void TShrinkRowSink::RowSize(int width, int height) {
  FSourceWidth = width;
  FSourceHeight = height;
  FColumns.clear();
  FRows.clear();
  // Cleared first, so with nothing to draw Row and Finish find no spans and do nothing.
  if (FRect.Width() <= 0 || FRect.Height() <= 0 || width <= 0 || height <= 0 || FDest.Empty()) return;
  // Only destination pixels inside dest get spans; FXBegin and FYBegin place the first of them.
  FXBegin = std::max(FRect.Left, 0);
  FYBegin = std::max(FRect.Top, 0);
  const int xEnd = std::min(FRect.Right, FDest.Width()), yEnd = std::min(FRect.Bottom, FDest.Height());
  FColumns = Spans<TSpan>(FXBegin, xEnd, FRect.Left, FRect.Width(), width);
  FRows = Spans<TSpan>(FYBegin, yEnd, FRect.Top, FRect.Height(), height);
  FFirstColumn = FirstSpans(FColumns, width);
  FFirstRow = FirstSpans(FRows, height);
  FLine.assign(FColumns.size(), TPixelSums{});
  FSums.assign(FColumns.size() * FRows.size(), TPixelSums{});
}

void TShrinkRowSink::Row(int y, const uint8_t* bgra, int first, int step) {
  if (y < 0 || y >= FSourceHeight || FRows.empty() || step < 1 || first < 0) return;
  const int firstRow = FFirstRow[static_cast<size_t>(y)];
  if (firstRow < 0) return;
  std::fill(FLine.begin(), FLine.end(), TPixelSums{});
  const int columns = static_cast<int>(FColumns.size());
  for (int x = first; x < FSourceWidth; x += step) {
    const uint8_t* p = bgra + static_cast<size_t>(x) * 4;
    if (p[3] == 0) continue;  // adds nothing but its count, which the spans give
    // Both ends of the spans grow with c, so from the first column holding x every column with
    // Begin <= x holds it too.
    for (int c = FFirstColumn[static_cast<size_t>(x)];
         c >= 0 && c < columns && FColumns[static_cast<size_t>(c)].Begin <= x; ++c) {
      TPixelSums& sum = FLine[static_cast<size_t>(c)];
      // Channels are weighted by alpha and summed in 64 bits.
      sum.B += uint64_t{p[0]} * p[3];
      sum.G += uint64_t{p[1]} * p[3];
      sum.R += uint64_t{p[2]} * p[3];
      sum.A += p[3];
    }
  }
  // The row's sums join each destination row whose span holds y, by the same walk as the columns.
  for (size_t r = static_cast<size_t>(firstRow); r < FRows.size() && FRows[r].Begin <= y; ++r) {
    TPixelSums* sums = FSums.data() + r * FColumns.size();
    for (size_t c = 0; c < FColumns.size(); ++c) {
      sums[c].B += FLine[c].B;
      sums[c].G += FLine[c].G;
      sums[c].R += FLine[c].R;
      sums[c].A += FLine[c].A;
    }
  }
}

void TShrinkRowSink::Finish() {
  for (size_t r = 0; r < FRows.size(); ++r) {
    uint8_t* row = FDest.Scanline(FYBegin + static_cast<int>(r));
    // The divisor is the span's full area, counting pixels that added nothing.
    const uint64_t height = static_cast<uint64_t>(FRows[r].End - FRows[r].Begin);
    for (size_t c = 0; c < FColumns.size(); ++c) {
      uint8_t pixel[4];
      AveragePixel(FSums[r * FColumns.size() + c], height * static_cast<uint64_t>(FColumns[c].End - FColumns[c].Begin),
                   pixel);
      // The average is blended over what dest holds, not copied.
      BlendPixelOver(row + (FXBegin + static_cast<int>(c)) * 4, pixel);
    }
  }
}

TPictureSource::TPictureSource(std::FILE* file) : FFile(file) {
  struct stat info {};
  // FSize stays 0 when fstat fails; ReadAt then reads nothing and SeekTo refuses every position
  // but 0.
  if (file && fstat(fileno(file), &info) == 0) FSize = static_cast<uint64_t>(info.st_size);
}

size_t TPictureSource::Read(void* to, size_t count) {
  size_t done = 0;
  if (FFile) {
    done = std::fread(to, 1, count, FFile);
  } else {
    // Memory reads stop at the end, even with the position past it.
    done = static_cast<size_t>(std::min<uint64_t>(count, FSize - std::min(FPosition, FSize)));
    if (done) std::memcpy(to, FBytes.data() + FPosition, done);
  }
  FPosition += done;
  return done;
}

size_t TPictureSource::ReadAt(uint64_t position, void* to, size_t count) const {
  if (position >= FSize) return 0;
  count = static_cast<size_t>(std::min<uint64_t>(count, FSize - position));
  if (!FFile) {
    std::memcpy(to, FBytes.data() + position, count);
    return count;
  }
  size_t done = 0;
  while (done < count) {
    // pread leaves the file offset as it is; it is retried after a signal and stops short at the
    // end or on an error.
    const ssize_t got =
        ::pread(fileno(FFile), static_cast<char*>(to) + done, count - done, static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

bool TPictureSource::SeekTo(uint64_t position) {
  if (position > FSize) return false;
  if (position == FPosition) return true;
  // A failed file seek leaves the position unchanged.
  if (FFile && fseeko(FFile, static_cast<off_t>(position), SEEK_SET) != 0) return false;
  FPosition = position;
  return true;
}

}  // namespace p2
