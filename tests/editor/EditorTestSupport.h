#pragma once
// Shared by the editor tests: a data folder of their own and sound files.

#include <filesystem>
#include <string>

namespace p2test {

// The Documents folder of this test process (set as XDG_DOCUMENTS_DIR before
// any test runs, so the global alias writer saves inside it).
const std::filesystem::path& TestDocuments();

// A 16-bit mono PCM WAVE file of `seconds` at 8000 Hz; returns its path as UTF-8.
std::string WriteWav(const std::filesystem::path& file, double seconds);

}  // namespace p2test
