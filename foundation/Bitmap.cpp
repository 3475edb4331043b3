/*
 * Holds 4-byte pixels in B, G, R, A byte order, the low byte of a TColor32 first, and checks
 * picture sizes. The size checks throw before anything is allocated. CheckPictureFits and
 * CheckPictureDecodes let a decoder refuse a file that is too small, or that decodes too few
 * pixels, for the size it claims. StretchBitmap scales by alpha-weighted box averaging, then
 * copies or blends each destination pixel.
 */
#include "foundation/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace p2 {

void CheckBitmapSize(int64_t width, int64_t height, const char* what) {
  // A negative side, a side above kMaxSide, or a product above kMaxPixels throws std::length_error
  // naming the caller.
  if (width < 0 || height < 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide ||
      width * height > Bitmap::kMaxPixels) {
    throw std::length_error(std::string(what) + ": picture size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is not supported");
  }
}

void CheckPictureFits(uint64_t fileBytes, uint64_t minimumBytes, int64_t width, int64_t height, const char* what) {
  if (fileBytes < minimumBytes) ThrowPictureDoesNotFit(fileBytes, width, height, what);
}

void ThrowPictureDoesNotFit(uint64_t fileBytes, int64_t width, int64_t height, const char* what,
                            const std::string& why) {
  throw std::runtime_error(std::string(what) + ": a file of " + std::to_string(fileBytes) +
                           " bytes cannot hold a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                           (why.empty() ? "" : " (" + why + ")"));
}

void CheckPictureDecodes(uint64_t fileBytes, int64_t width, int64_t height, const char* what, const char* decoding,
                         const std::function<uint64_t(uint64_t enough)>& decodedPixels) {
  // Negative sides count as 0. Up to kPicturePixelsFree pixels pass with no decoding; beyond that,
  // the decoder is asked for only the excess, and fewer pixels than that throws.
  const uint64_t pixels = static_cast<uint64_t>(std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0));
  if (pixels <= kPicturePixelsFree) return;
  const uint64_t decoded = decodedPixels(pixels - kPicturePixelsFree);
  if (decoded < pixels - kPicturePixelsFree)
    ThrowPictureDoesNotFit(fileBytes, width, height, what,
                           std::string(decoding) + " " + std::to_string(decoded) + " pixels");
}

void Bitmap::Resize(int width, int height) {
  CheckBitmapSize(width, height, "Bitmap");
  FWidth = width;
  FHeight = height;
  // assign zero-fills, so a resized bitmap is transparent black.
  FPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

void Bitmap::Reset(int width, int height, TColor32 color) {
  CheckBitmapSize(width, height, "Bitmap");
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The buffer is rebuilt only when the size changes, and shrink_to_fit asks to release the old
  // capacity first.
  if (FPixels.size() != count * 4) {
    FPixels.clear();
    FPixels.shrink_to_fit();
    FPixels.resize(count * 4);
  }
  FWidth = width;
  FHeight = height;
  // The bytes are laid out low byte first whatever the machine's byte order, then read as one
  // uint32 for the fill.
  const uint8_t bytes[4] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 24)};
  uint32_t pixel;
  std::memcpy(&pixel, bytes, 4);
  std::fill_n(reinterpret_cast<uint32_t*>(FPixels.data()), count, pixel);
}

TColor32 Bitmap::Pixel(int x, int y) const {
  // No bounds check: x and y must lie inside the bitmap.
  const uint8_t* p = Scanline(y) + x * 4;
  return TColor32{p[0]} | TColor32{p[1]} << 8 | TColor32{p[2]} << 16 | TColor32{p[3]} << 24;
}

void Bitmap::SetPixel(int x, int y, TColor32 color) {
  uint8_t* p = Scanline(y) + x * 4;
  p[0] = static_cast<uint8_t>(color);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color >> 16);
  p[3] = static_cast<uint8_t>(color >> 24);
}

// The first row is filled by doubling copies of one pixel and then copied to
// the other rows: every byte is written once, from a source still in cache.
void Bitmap::Fill(TColor32 color) {
  if (Empty()) return;
  SetPixel(0, 0, color);
  uint8_t* first = Scanline(0);
  const size_t stride = size_t(Stride());
  // E.g. stride 20: copies of 4, 8 and then the last 4 bytes grow the row from 4 to 8, 16 and 20
  // bytes.
  for (size_t done = 4; done < stride; done *= 2) std::memcpy(first + done, first, std::min(done, stride - done));
  for (int y = 1; y < FHeight; ++y) std::memcpy(Scanline(y), first, stride);
}

void AveragePixel(const TPixelSums& sums, uint64_t count, uint8_t out[4]) {
  // Colour sums are alpha-weighted, so dividing by the alpha sum, with rounding, undoes the
  // weight, while alpha is averaged over count. E.g. B 200 at alpha 100 plus a transparent pixel
  // gives B (20000 + 50) / 100 = 200 and alpha (100 + 1) / 2 = 50.
  if (sums.A == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  out[0] = static_cast<uint8_t>((sums.B + sums.A / 2) / sums.A);
  out[1] = static_cast<uint8_t>((sums.G + sums.A / 2) / sums.A);
  out[2] = static_cast<uint8_t>((sums.R + sums.A / 2) / sums.A);
  out[3] = static_cast<uint8_t>((sums.A + count / 2) / count);
}

// Straight-alpha "source over destination".
void BlendPixelOver(uint8_t* dest, const uint8_t src[4]) {
  const uint32_t sa = src[3];
  if (sa == 255) {
    std::copy(src, src + 4, dest);
    return;
  }
  if (sa == 0) return;
  // Destination alpha is scaled by what the source leaves uncovered. E.g. source alpha 128 over
  // alpha 255 gives da 127 and outA 255; outA is never 0 here because sa is at least 1.
  const uint32_t da = dest[3] * (255 - sa) / 255;
  const uint32_t outA = sa + da;
  for (int c = 0; c < 3; ++c) dest[c] = static_cast<uint8_t>((src[c] * sa + dest[c] * da + outA / 2) / outA);
  dest[3] = static_cast<uint8_t>(outA);
}

namespace {

// Averages source pixels [x0, x1) x [y0, y1), weighting colour by alpha so
// transparent pixels lend no colour to their neighbours.
void AverageBox(const Bitmap& source, int x0, int x1, int y0, int y1, uint8_t out[4]) {
  TPixelSums sums;
  uint64_t count = 0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* p = source.Scanline(y) + x0 * 4;
    for (int x = x0; x < x1; ++x, p += 4) {
      sums.B += uint64_t{p[0]} * p[3];
      sums.G += uint64_t{p[1]} * p[3];
      sums.R += uint64_t{p[2]} * p[3];
      sums.A += p[3];
      ++count;
    }
  }
  AveragePixel(sums, count, out);
}

}  // namespace

void StretchBitmap(Bitmap& dest, int left, int top, int width, int height, const Bitmap& source, bool blend) {
  if (width <= 0 || height <= 0 || source.Empty() || dest.Empty()) return;
  const int sw = source.Width(), sh = source.Height();
  // Only the part of the target rectangle inside dest is drawn; int64 keeps left + width from
  // overflowing.
  const int xBegin = std::max(left, 0), xEnd = static_cast<int>(std::min<int64_t>(int64_t{left} + width, dest.Width()));
  const int yBegin = std::max(top, 0), yEnd = static_cast<int>(std::min<int64_t>(int64_t{top} + height, dest.Height()));
  for (int dy = yBegin; dy < yEnd; ++dy) {
    const int64_t ry = dy - top;
    // Destination row ry covers source rows from ry * sh / height up to the ceiling of (ry + 1) *
    // sh / height, and at least one row. E.g. shrinking 10 rows to 4, row 1 averages rows 2 to 4.
    const int y0 = static_cast<int>(ry * sh / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(((ry + 1) * sh + height - 1) / height));
    uint8_t* row = dest.Scanline(dy);
    for (int dx = xBegin; dx < xEnd; ++dx) {
      const int64_t rx = dx - left;
      const int x0 = static_cast<int>(rx * sw / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(((rx + 1) * sw + width - 1) / width));
      uint8_t pixel[4];
      AverageBox(source, x0, std::min(x1, sw), y0, std::min(y1, sh), pixel);
      if (blend)
        BlendPixelOver(row + dx * 4, pixel);
      else
        std::copy(pixel, pixel + 4, row + dx * 4);
    }
  }
}

}  // namespace p2
