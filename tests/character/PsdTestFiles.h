#pragma once
// A temporary folder per test (and process: several checkouts may run the
// same test at once) for the PSD files it builds.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "character/PsdBuilder.h"

namespace p2::test {

class TPsdTempDir {
 public:
  TPsdTempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() / "p2_character_tests" /
            (std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TPsdTempDir() {
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
  }
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path Save(const TPsdBuilder& builder, const std::string& name = "picture.psd") const {
    const auto file = FPath / name;
    builder.Save(file.string());
    return file;
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace p2::test
