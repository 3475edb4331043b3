#pragma once
// The tools run for a user whose home is a folder of the test's own: their
// data under its Documents folder, their settings under its .config, and a
// Pictures folder, the explorer's first folder.

#include <cstdlib>
#include <filesystem>

#include "foundation/AppFolderUtils.h"

namespace p2test {

inline void UseHomeOfItsOwn(const std::filesystem::path& home) {
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  std::filesystem::create_directories(home / "Pictures");
  p2::SetAppFolderRoot("Pelmora2");
}

}  // namespace p2test
