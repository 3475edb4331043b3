/*
 * Checks that a picture alias written with the timeline at 30000/1001 frames a second still spans
 * frame=0,90, and that CreateObjectFromAlias accepts that text over the same 0 to 90 range.
 */
#include "explorer/AliasManagerObjectPicture.h"

#include <gtest/gtest.h>

#include "common/HostEditAccess.h"
#include "common/TestDocuments.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "host/Host.h"

using namespace p2;

namespace {

using EditAccess = p2test::THostEditAccess;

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
