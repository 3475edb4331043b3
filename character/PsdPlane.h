#pragma once
// A decoded channel plane: its first Rows() rows of `width` bytes are stored,
// the rows below them read as zero. The bytes are written once, by the
// decoder; copies share them (pictures of the same file hold one plane).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace p2 {

class TPsdPlane {
 public:
  // Room for `bytes` of its own, not initialised; Allocate takes it when it fits.
  void Reserve(int64_t bytes);
  // Room for `capacity` bytes at `bytes`, kept alive by that pointer.
  void Place(std::shared_ptr<uint8_t> bytes, int64_t capacity);
  // `rows` rows of `width` bytes, not initialised.
  void Allocate(int64_t width, int64_t rows);
  void clear();
  bool empty() const { return FRows == 0; }
  int64_t Rows() const { return FRows; }
  int64_t Width() const { return FWidth; }
  const std::shared_ptr<uint8_t>& Storage() const { return FBytes; }
  // Row y, or nullptr for a row that is not stored (all zero).
  const uint8_t* Row(int64_t y) const { return y < FRows ? FBytes.get() + y * FWidth : nullptr; }
  uint8_t* MutableRow(int64_t y) { return FBytes.get() + y * FWidth; }
  // The byte at y * width + x.
  uint8_t operator[](size_t index) const {
    return index < static_cast<size_t>(FRows * FWidth) ? FBytes.get()[index] : uint8_t{0};
  }

 private:
  std::shared_ptr<uint8_t> FBytes;
  int64_t FCapacity = 0, FWidth = 0, FRows = 0;
};

}  // namespace p2
