#pragma once
// What the fuzz programs share: the input as bytes, and the input written to
// a file for the readers that take a path. The files live in a folder of this
// process, removed when it ends normally.

#include <cstddef>
#include <cstdint>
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

}  // namespace p2fuzz
