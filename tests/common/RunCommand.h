#pragma once
// Runs a shell command of a test (the reference tools it compares against,
// the programs the project builds).

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace p2test {

struct TCommandRun {
  int status = -1;  // the exit status; -1 when it could not run or was killed
  std::string output;
};

inline TCommandRun RunCommandWithStatus(const std::string& command) {
  TCommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The command's output; empty when it cannot run or fails.
inline std::string RunCommand(const std::string& command) {
  TCommandRun run = RunCommandWithStatus(command);
  return run.status == 0 ? std::move(run.output) : std::string();
}

// The names a shared library exports, sorted.
inline std::vector<std::string> LibraryExports(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream lines(RunCommand("nm -D --defined-only '" + path + "'"));
  std::string address, kind, name;
  while (lines >> address >> kind >> name) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace p2test
