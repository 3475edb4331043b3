#pragma once
// What the fuzz programs share: the input as bytes, the input written to a
// file for the readers that take a path, and a refusal taken as an answer. The files live in a folder of this
// process, removed when it ends normally.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace p2fuzz {

namespace fs = std::filesystem;

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The folder of this process, made on first use under the temporary folder
// ($TMPDIR). Also the Documents folder (XDG_DOCUMENTS_DIR) of the data folder.
const fs::path& FuzzFolder();
// Writes `bytes` to `name` in the fuzz folder (replacing what was there) and
// returns its path.
fs::path WriteFuzzFile(const std::string& name, std::string_view bytes);

// Runs `read`; a reader refusing bad bytes with an exception is what it must
// do, so that is no finding.
template <class F>
void Quietly(const F& read) {
  try {
    read();
  } catch (const std::exception&) {
  }
}

}  // namespace p2fuzz
