#include "EditorTestSupport.h"

#include <cstdlib>

#include "common/TempDir.h"
#include "common/WaveBytes.h"
#include "foundation/FileUtils.h"

namespace p2test {
namespace {

struct TTestDocuments {
  TempDir Dir;
  TTestDocuments() { setenv("XDG_DOCUMENTS_DIR", Dir.path().c_str(), 1); }
};

const TTestDocuments gDocuments;

}  // namespace

const std::filesystem::path& TestDocuments() { return gDocuments.Dir.path(); }

std::string WriteWav(const std::filesystem::path& file, double seconds) {
  p2::WriteFileAtomic(file, SilentWaveBytes(seconds));
  return p2::PathToUtf8(file);
}

}  // namespace p2test
