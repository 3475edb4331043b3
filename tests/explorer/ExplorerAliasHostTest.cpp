#include "explorer/AliasManagerObjectPicture.h"

#include <gtest/gtest.h>

#include "common/TestDocuments.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "host/Host.h"

using namespace p2;

namespace {

// The stand-in editor with its edit handle handed to the tools, as the plug-in entry does.
class EditAccess : public ::testing::Test {
 protected:
  THost Host;
  TTimeline& Timeline = Host.Timeline();
  void SetUp() override { EditHandle = Host.EditHandle(); }
  void TearDown() override {
    EditHandle = nullptr;
    EXPECT_TRUE(Host.UnexpectedCalls().empty());
  }
};

TEST_F(EditAccess, PictureLastsNinetyFramesAtNtscRate) {
  Timeline.Rate = 30000;
  Timeline.Scale = 1001;
  TExplorerFilePicturelItem picture;
  picture.FileName = "/p/a.png";
  const std::string text = ReadFileBytes(PathFromUtf8(CreatePictureAlias(picture)));
  EXPECT_NE(text.find("frame=0,90\r\n"), std::string::npos);
  EXPECT_NE(CreateObjectFromAlias(0, 90, 0, text), nullptr);
}

}  // namespace
