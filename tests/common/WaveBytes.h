#pragma once
// A silent 16-bit mono PCM WAVE file at 8000 Hz, as bytes: sound files for
// tests that only need a length.

#include <cmath>
#include <cstdint>
#include <string>

namespace p2test {

inline std::string SilentWaveBytes(double seconds) {
  constexpr uint32_t rate = 8000;
  const uint32_t dataBytes = static_cast<uint32_t>(std::lround(seconds * rate)) * 2;
  std::string w;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto u16 = [&](uint16_t v) {
    w += static_cast<char>(v & 0xFF);
    w += static_cast<char>(v >> 8);
  };
  w += "RIFF";
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);  // bytes per second
  u16(2);         // block align
  u16(16);        // bits
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

}  // namespace p2test
