#include "fuzz/FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace p2fuzz {
namespace {

struct TFolder {
  fs::path Path;
  TFolder() {
    std::string pattern = (fs::temp_directory_path() / "p2fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
    Path = pattern;
    // Nothing a reader does may touch the user's data folder.
    setenv("XDG_DOCUMENTS_DIR", pattern.c_str(), 1);
  }
  ~TFolder() {
    std::error_code error;
    fs::remove_all(Path, error);
  }
};

}  // namespace

const fs::path& FuzzFolder() {
  static const TFolder folder;
  return folder.Path;
}

// Plain stdio: the inputs are thrown away, so nothing is synced.
fs::path WriteFuzzFile(const std::string& name, std::string_view bytes) {
  const fs::path path = FuzzFolder() / name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (written != bytes.size()) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace p2fuzz

// What a reader writes back (a cache index, say) is thrown away with the
// input: making it durable would only spend the fuzzing time on the disk.
extern "C" int fsync(int) { return 0; }
