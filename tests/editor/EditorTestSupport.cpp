/*
 * A static temporary folder is set as XDG_DOCUMENTS_DIR during static initialization;
 * TestDocuments returns its path.
 */
#include "EditorTestSupport.h"

#include <cstdlib>

#include "common/TempDir.h"

namespace p2test {
namespace {

struct TTestDocuments {
  TempDir Dir;
  TTestDocuments() { setenv("XDG_DOCUMENTS_DIR", Dir.path().c_str(), 1); }
};

const TTestDocuments gDocuments;

}  // namespace

const std::filesystem::path& TestDocuments() { return gDocuments.Dir.path(); }

}  // namespace p2test
