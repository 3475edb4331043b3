#pragma once
// A Documents folder of the test program's own (XDG_DOCUMENTS_DIR), made when
// the program starts, so the tools' data folder never touches the user's.

#include <cstdlib>
#include <filesystem>

#include "common/TempDir.h"

namespace p2test {

struct TTestDocumentsFolder {
  TempDir Dir;
  TTestDocumentsFolder() { setenv("XDG_DOCUMENTS_DIR", Dir.path().c_str(), 1); }
};

inline const TTestDocumentsFolder gTestDocuments;

inline const std::filesystem::path& TestDocumentsFolder() { return gTestDocuments.Dir.path(); }

}  // namespace p2test
