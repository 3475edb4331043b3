#pragma once
// Shared by the editor tests: a data folder of their own.

#include <filesystem>

namespace p2test {

// The Documents folder of this test process (set as XDG_DOCUMENTS_DIR before
// any test runs, so the global alias writer saves inside it).
const std::filesystem::path& TestDocuments();

}  // namespace p2test
