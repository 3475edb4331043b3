#include "EditorTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"

namespace p2test {
namespace {

struct TTestDocuments {
  TempDir Dir;
  TTestDocuments() { setenv("XDG_DOCUMENTS_DIR", Dir.path().c_str(), 1); }
};

const TTestDocuments gDocuments;

void Put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

}  // namespace

const std::filesystem::path& TestDocuments() { return gDocuments.Dir.path(); }

std::string WriteWav(const std::filesystem::path& file, double seconds) {
  constexpr uint32_t rate = 8000;
  const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * rate));
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);         // PCM
  Put16(out, 1);         // mono
  Put32(out, rate);
  Put32(out, rate * 2);  // bytes per second
  Put16(out, 2);         // block align
  Put16(out, 16);        // bits
  out.write("data", 4);
  Put32(out, dataBytes);
  for (uint32_t i = 0; i < samples; ++i) Put16(out, 0);
  return p2::PathToUtf8(file);
}

}  // namespace p2test
