#pragma once
// The picture type of the core: 32-bit pixels with straight (not
// premultiplied) alpha, bytes blue, green, red, alpha, rows top-down with no
// padding (stride = width * 4). This is the memory layout of
// QImage::Format_ARGB32 on little-endian machines, so the UI wraps a Bitmap
// without copying.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace p2 {

// A colour as one number: 0xAARRGGBB.
using TColor32 = uint32_t;

class Bitmap {
 public:
  // Pictures larger than this are refused before any memory is taken.
  static constexpr int kMaxSide = 65535;
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  Bitmap() = default;
  Bitmap(int width, int height) { Resize(width, height); }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  int Stride() const { return FWidth * 4; }
  size_t ByteCount() const { return FPixels.size(); }

  uint8_t* Bits() { return FPixels.data(); }
  const uint8_t* Bits() const { return FPixels.data(); }
  uint8_t* Scanline(int y) { return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()); }
  const uint8_t* Scanline(int y) const {
    return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride());
  }

  TColor32 Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor32 color);

  // New size; every pixel becomes 0 (transparent black). Throws
  // std::length_error for a negative or too large size.
  void Resize(int width, int height);
  void Fill(TColor32 color);
  // New size with every pixel `color`; each byte is written once (Resize
  // followed by Fill writes the picture twice).
  void Reset(int width, int height, TColor32 color);

  bool operator==(const Bitmap& other) const = default;

 private:
  // Leaves bytes added by resize() uninitialised, for Reset.
  template <class T>
  struct TUninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = TUninitAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
  };
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t, TUninitAllocator<uint8_t>> FPixels;
};

// Throws std::length_error naming `what` when width x height is not a size a
// Bitmap accepts. Decoders call it before allocating.
void CheckBitmapSize(int64_t width, int64_t height, const char* what);

// Throws std::runtime_error naming `what` when a file of `fileBytes` bytes cannot hold a
// width x height picture, because its format needs at least `minimumBytes` for it even at
// the best compression. Decoders call it before allocating, so a tiny file with a huge header
// never takes the memory of the picture it claims.
void CheckPictureFits(uint64_t fileBytes, uint64_t minimumBytes, int64_t width, int64_t height, const char* what);
// The same refusal for a decoder that measures what the file can fill its own way; `why`,
// when given, follows in brackets.
[[noreturn]] void ThrowPictureDoesNotFit(uint64_t fileBytes, int64_t width, int64_t height, const char* what,
                                         const std::string& why = "");

// A picture of up to this many pixels (32 MB of Bitmap, a 4K UHD screen) is taken whatever its
// file holds; a larger one only as far as its compressed data fills it.
constexpr uint64_t kPicturePixelsFree = uint64_t{8} << 20;
// Refuses, as ThrowPictureDoesNotFit, a width x height picture larger than kPicturePixelsFree
// plus what its data decodes to. `decodedPixels(enough)` decodes the data without keeping it
// and counts the picture's pixels it fills, and may stop once it has counted `enough`; it runs
// only for a picture above the free allowance. `decoding` begins the reason ("its frames decode
// to"), the count follows.
void CheckPictureDecodes(uint64_t fileBytes, int64_t width, int64_t height, const char* what, const char* decoding,
                         const std::function<uint64_t(uint64_t enough)>& decodedPixels);

// Draws `source` scaled into the rectangle (left, top, width, height) of
// `dest`; parts outside `dest` are cut off. Shrinking averages the source
// pixels each destination pixel covers; enlarging repeats them. With `blend`
// the source is laid over what `dest` holds (by its alpha); without it the
// rectangle's pixels are replaced.
void StretchBitmap(Bitmap& dest, int left, int top, int width, int height, const Bitmap& source, bool blend);

// The two halves of a shrinking step, shared with the row-by-row shrinker: the average of
// `count` pixels from their sums (colour weighted by alpha), and laying a pixel over another.
struct TPixelSums {
  uint64_t B = 0, G = 0, R = 0, A = 0;
};
void AveragePixel(const TPixelSums& sums, uint64_t count, uint8_t out[4]);
void BlendPixelOver(uint8_t* dest, const uint8_t src[4]);

}  // namespace p2
