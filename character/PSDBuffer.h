#pragma once
// A 32-bit picture: pixels 0xAARRGGBB in native order, so each pixel's bytes
// are blue, green, red, alpha (straight alpha), rows top to bottom.

#include <cstdint>
#include <vector>

namespace p2 {

class TPSDBuffer {
 public:
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

  // Resizes and fills with `fill`.
  void SetSize(int width, int height, uint32_t fill = 0) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), fill);
  }
  void Fill(uint32_t value) { FPixels.assign(FPixels.size(), value); }
  void Clear() { SetSize(0, 0); }

  uint32_t* ScanLine(int y) { return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  const uint32_t* ScanLine(int y) const { return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  uint32_t Pixel(int x, int y) const { return ScanLine(y)[x]; }
  const std::vector<uint32_t>& Pixels() const { return FPixels; }
  std::vector<uint32_t>& Pixels() { return FPixels; }

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t> FPixels;
};

}  // namespace p2
