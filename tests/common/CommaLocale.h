// A locale whose decimal separator is a comma, built with localedef into a
// temporary folder (machines rarely have one installed), switched on for the
// life of the object and off again afterwards.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/TempDir.h"

namespace p2test {

class CommaLocale {
 public:
  explicit CommaLocale(int category = LC_ALL) : category_(category) {
    const char* old = std::setlocale(category_, nullptr);
    previous_ = old ? old : "C";
    const std::string folder = dir_.path().string();
    const std::string command = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(category_, "de_DE.UTF-8")) return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    active_ = std::string(buffer) == "1,5";
  }
  ~CommaLocale() {
    std::setlocale(category_, previous_.c_str());
    unsetenv("LOCPATH");
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // The C library really formats numbers with a decimal comma now.
  bool Active() const { return active_; }

 private:
  TempDir dir_;
  int category_;
  std::string previous_;
  bool active_ = false;
};

}  // namespace p2test
