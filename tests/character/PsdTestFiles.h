#pragma once
// A temporary folder per test for the PSD files it builds.

#include <filesystem>
#include <string>

#include "character/PsdBuilder.h"
#include "common/TempDir.h"

namespace p2test {

class TPsdTempDir {
 public:
  const std::filesystem::path& Path() const { return FDir.path(); }
  std::filesystem::path Save(const TPsdBuilder& builder, const std::string& name = "picture.psd") const {
    const auto file = FDir / name;
    builder.Save(file.string());
    return file;
  }

 private:
  p2test::TempDir FDir;
};

}  // namespace p2test
