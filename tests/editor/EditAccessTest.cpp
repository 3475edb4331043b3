#include "editor/AviUtl2EditAccess.h"

#include <gtest/gtest.h>

#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2RTTIBind.h"
#include "explorer/ExplorerFileList.h"
#include "foundation/FileUtils.h"

using namespace p2;

namespace {

int gDummy = 0;
TObjectHandle const kSomeObject = &gDummy;

TEST(EditAccessWithoutEditor, EveryOperationGivesItsNeutralResult) {
  ASSERT_EQ(EditHandle, nullptr);
  EXPECT_FALSE(InsideEditorFlag);
  std::string value = "stale";
  EXPECT_FALSE(GetObjectItemValue(kSomeObject, "セリフ入力@Pelmora2_Script", "セリフ", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(SetObjectItemValue(kSomeObject, "セリフ入力@Pelmora2_Script", "セリフ", "x"));
  EXPECT_EQ(GetFocusObject(), nullptr);
  EXPECT_EQ(FindObject(0, 0), nullptr);
  EXPECT_EQ(GetCursorFrame(), 0);
  EXPECT_EQ(GetCursorTime(), 0);
  EXPECT_DOUBLE_EQ(GetFrameSeconds(), 1.0 / 30);
  EXPECT_EQ(CreateObjectFromAlias(0, 30, 1, "[0]\r\nlayer=1\r\nframe=0,30\r\n"), nullptr);
  EXPECT_EQ(GetObjectAlias(kSomeObject), "");
  SetFocusObject(kSomeObject);
  SetCursorFrame(10);
  MoveCursorToObject(1, 10);
  DeleteObject(kSomeObject);
}

TEST(EditAccessWithoutEditor, ToolWindowsStartClosed) {
  EXPECT_FALSE(ToolFormOpenFlags.ToolBar || ToolFormOpenFlags.Chara || ToolFormOpenFlags.Serif ||
               ToolFormOpenFlags.Explorer || ToolFormOpenFlags.Music);
}

TEST(EditAccessWithoutEditor, PicturesLastThreeSecondsAtThirtyFrames) {
  TExplorerFilePicturelItem picture;
  picture.FileName = "/p/a.png";
  const std::string text = ReadFileBytes(PathFromUtf8(CreatePictureAlias(picture)));
  EXPECT_NE(text.find("frame=0,90\r\n"), std::string::npos);
}

class TNoEditorBind : public TAviUtl2RTTIBind {
 public:
  P2_PUBLISHED(TNoEditorBind, TAviUtl2RTTIBind)
  double Interval = 4;
  TNoEditorBind() {
    FAviEffect = "目パチ";
    BindFloat("間隔", "Interval", 0, 100);
  }
};
void TNoEditorBind::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Float("Interval", &TNoEditorBind::Interval);
}

TEST(EditAccessWithoutEditor, BindingsNeitherLoadNorSave) {
  TNoEditorBind bind;
  EXPECT_FALSE(bind.LoadFromAviUtl2Object());
  EXPECT_FALSE(bind.SaveToAviUtl2Object());
  EXPECT_EQ(bind.Interval, 4);
}

}  // namespace
