#pragma once
// Runs a shell command of a test (the reference tools it compares against).

#include <cstdio>
#include <string>

namespace p2test {

// The command's output; empty when it cannot run or fails.
inline std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return pclose(pipe) == 0 ? output : std::string();
}

}  // namespace p2test
