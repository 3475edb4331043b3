#pragma once
// The stand-in editor with its edit handle handed to the tools, as the plug-in
// entry does; the test fails if the tools call what the editor does not offer.

#include <gtest/gtest.h>

#include "editor/AviUtl2EditAccess.h"
#include "host/Host.h"

namespace p2test {

class THostEditAccess : public ::testing::Test {
 protected:
  p2::THost Host;
  p2::TTimeline& Timeline = Host.Timeline();
  void SetUp() override { p2::EditHandle = Host.EditHandle(); }
  void TearDown() override {
    p2::EditHandle = nullptr;
    EXPECT_TRUE(Host.UnexpectedCalls().empty());
  }
};

}  // namespace p2test
