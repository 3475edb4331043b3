#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptTree.h"

namespace p2test {
namespace {

// Stands in for a libFuzzer program whose library assertion fails on the first input: with
// -close_fd_mask=3 what the program writes to stderr itself is lost, while libFuzzer's own
// report goes on.
const char* const kAsserting = R"(#!/usr/bin/env bash
exec 3>&2
prefix=./
for arg in "$@"; do
  case $arg in
    -close_fd_mask=3) exec 2>/dev/null ;;
    -artifact_prefix=*) prefix=${arg#-artifact_prefix=} ;;
  esac
done
echo "fuzz_planted: planted.cpp:3: int Check(int): Assertion \`size < 2' failed." >&2
echo "==7== ERROR: libFuzzer: deadly signal" >&3
echo crash >"${prefix}crash-1"
echo "artifact_prefix='$prefix'; Test unit written to ${prefix}crash-1" >&3
exit 1
)";

// Stands in for a program that finds nothing; its options go to its log.
const char* const kClean = R"(#!/usr/bin/env bash
echo "options: $*" >&2
echo "stat::number_of_executed_units: 1" >&2
)";

std::string TextOf(const std::filesystem::path& file) {
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

class TFuzzTree : public TScriptTree {
 public:
  TFuzzTree()
      : TScriptTree("fuzz", {{"scripts/build", "#!/bin/sh\necho build/fuzz\n", true},
                             {"build/fuzz/fuzz/fuzz_planted", kAsserting, true},
                             {"build/fuzz/fuzz/fuzz_ust", kClean, true},
                             {"build/fuzz/fuzz/fuzz_png", kClean, true},
                             {"fuzz/corpus/planted/seed", "x"},
                             {"fuzz/corpus/ust/seed", "x"},
                             {"fuzz/corpus/png/seed", "x"}}) {}
};

TEST(FuzzScript, AFailedAssertionIsNamedThoughTheProgramsStderrIsClosed) {
  const TFuzzTree tree;
  const auto [lines, status] = tree.Run();
  EXPECT_EQ(status, 1);
  const std::vector<std::string> expected = {
      "  Test unit written to build/fuzz/findings/planted/crash-1",
      "  log: build/fuzz/logs/planted.log",
      "fuzz_planted: FOUND fuzz_planted: planted.cpp:3: int Check(int): Assertion `size < 2' failed.",
      "fuzz_png: clean for 60s (1 inputs)",
      "fuzz_ust: clean for 60s (1 inputs)",
  };
  EXPECT_EQ(lines, expected);
}

TEST(FuzzScript, ReadersOfTextsAndSongsTakeLongInputs) {
  const TFuzzTree tree;
  tree.Run();
  EXPECT_NE(TextOf(tree.Dir() / "build/fuzz/logs/ust.log").find(" -max_len=65536 "), std::string::npos);
  EXPECT_EQ(TextOf(tree.Dir() / "build/fuzz/logs/png.log").find("-max_len"), std::string::npos);
}

}  // namespace
}  // namespace p2test
