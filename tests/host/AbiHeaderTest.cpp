/*
 * Checks that compiling the ABI header as C and as C++ gives the same record sizes and field
 * offsets. Each index here must match the case of the same number in p2_abi_size_from_c.
 */
#include "editor/AviUtl2PluginCore.h"

#include <gtest/gtest.h>

extern "C" size_t p2_abi_size_from_c(int which);

namespace {

TEST(AbiHeader, CAndCppAgreeOnLayout) {
  const size_t fromCpp[] = {
      sizeof(p2::TEditSection),       sizeof(p2::TPluginHostTable),
      sizeof(p2::TSCRIPT_MODULE_PARAM), sizeof(p2::TFilterPluginTable),
      sizeof(p2::TInputPluginTable),  sizeof(p2::TInputPluginInfo),
      offsetof(p2::TEditSection, set_cursor_layer_frame), offsetof(p2::TFilterTrackItem, value)};
  for (int i = 0; i < static_cast<int>(std::size(fromCpp)); ++i) {
    EXPECT_EQ(p2_abi_size_from_c(i), fromCpp[i]) << "record " << i;
  }
}

}  // namespace
