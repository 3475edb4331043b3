#include "module/ModuleInfo.h"

#include <gtest/gtest.h>

namespace p2 {
namespace {

TEST(ModuleInfo, PairsAreAppendedUnescapedInOrder) {
  std::string s;
  AddModuleInfo(s, "frame", 12);
  AddModuleInfo(s, "framerate", 30);
  AddModuleInfo(s, "text", std::string_view("a=b;c"));
  AddModuleInfo(s, "sec", 0.4);
  EXPECT_EQ(s, "frame=12;framerate=30;text=a=b;c;sec=0.4;");
}

TEST(ModuleInfo, RealsHaveUpTo15SignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"}, {30.0, "30"}, {1.0 / 3.0, "0.333333333333333"}, {-2.5, "-2.5"},
               {1e-5, "1e-05"}, {123456789012345678.0, "1.23456789012346e+17"}};
  for (const auto& c : cases) EXPECT_EQ(FormatModuleFloat(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace p2
