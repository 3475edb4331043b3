/*
 * Checks the edit-access functions with no editor attached and across the boundary to one. With
 * EditHandle null, each read gives its neutral value and each write does nothing. TRecordingEditor
 * installs a hand-built handle and section whose entries record the arguments they receive. The
 * boundary tests check argument order, UTF-16 effect and item names, the neutral result of a call
 * made while a section runs, and that missing section entries are skipped.
 */
#include "editor/AviUtl2EditAccess.h"

#include <gtest/gtest.h>

#include "editor/AviUtl2RTTIBind.h"

using namespace p2;

namespace {

int gDummy = 0;
// A fixed non-null handle to pass in and compare against.
TObjectHandle const kSomeObject = &gDummy;

TEST(EditAccessWithoutEditor, EveryOperationGivesItsNeutralResult) {
  ASSERT_EQ(EditHandle, nullptr);
  EXPECT_FALSE(InsideEditorFlag);
  std::string value = "stale";
  EXPECT_FALSE(GetObjectItemValue(kSomeObject, "セリフ入力@Pelmora2_Script", "セリフ", value));
  // The value is cleared even with no editor attached.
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

class TNoEditorBind : public TAviUtl2RTTIBind {
 public:
  P2_PUBLISHED(TNoEditorBind, TAviUtl2RTTIBind)
  double Interval = 4;
  TNoEditorBind() {
    FAviEffect = "目パチ";
    // Binds the item 間隔 of the effect 目パチ to the Interval property, with a range of 0 to 100.
    BindFloat("間隔", "Interval", 0, 100);
  }
};
// Defines the Interval property that BindFloat names.
void TNoEditorBind::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Float("Interval", &TNoEditorBind::Interval);
}

TEST(EditAccessWithoutEditor, BindingsNeitherLoadNorSave) {
  TNoEditorBind bind;
  EXPECT_FALSE(bind.LoadFromAviUtl2Object());
  EXPECT_FALSE(bind.SaveToAviUtl2Object());
  // With no editor both calls return false, and Interval keeps its default of 4.
  EXPECT_EQ(bind.Interval, 4);
}

// A hand-made edit section that records what crosses the boundary.
struct TRecordingEditor {
  static inline TEditInfo Info{};
  static inline TEditSection Section{};
  static inline TEditHandle Handle{};
  static inline int Sections = 0;
  static inline std::string Alias;
  static inline int32_t Layer = 0, Frame = 0, Length = 0;
  static inline std::u16string Effect, Item;
  static inline double NestedFrameSeconds = 0;

  // Counts each section and runs the callback at once with the shared section.
  static bool Call(TEditSectionCallback callback) {
    ++Sections;
    callback(&Section);
    return true;
  }
  static TObjectHandle Create(const char* alias, int32_t layer, int32_t frame, int32_t length) {
    Alias = alias;
    Layer = layer;
    Frame = frame;
    Length = length;
    return kSomeObject;
  }
  static const char* GetItem(TObjectHandle, const char16_t* effect, const char16_t* item) {
    Effect = effect;
    Item = item;
    return "12.5";
  }
  // An editor calling back into the tools while a section runs.
  static TObjectHandle NestedFocus() {
    NestedFrameSeconds = GetFrameSeconds();
    return kSomeObject;
  }

  // Rate 60 over scale 1 gives frames of 1/60 s; only three section entries are filled, and the
  // handle installed here is removed by the destructor.
  TRecordingEditor() {
    Info.rate = 60;
    Info.scale = 1;
    Section.info = &Info;
    Section.create_object_from_alias = &Create;
    Section.get_object_item_value = &GetItem;
    Section.get_focus_object = &NestedFocus;
    Handle.call_edit_section = &Call;
    Sections = 0;
    EditHandle = &Handle;
  }
  ~TRecordingEditor() { EditHandle = nullptr; }
};

TEST(EditAccessBoundary, ArgumentsCrossInTheEditorsOrderAndEncoding) {
  TRecordingEditor editor;
  // The caller passes frame, length, layer and alias; the section entry receives alias, layer,
  // frame and length.
  EXPECT_EQ(CreateObjectFromAlias(10, 20, 3, "[0]"), kSomeObject);
  EXPECT_EQ(TRecordingEditor::Alias, "[0]");
  EXPECT_EQ(TRecordingEditor::Layer, 3);
  EXPECT_EQ(TRecordingEditor::Frame, 10);
  EXPECT_EQ(TRecordingEditor::Length, 20);
  std::string value;
  EXPECT_TRUE(GetObjectItemValue(kSomeObject, "セリフ入力@Pelmora2_Script", "セリフ", value));
  EXPECT_EQ(value, "12.5");
  // Effect and item names reach the editor as UTF-16.
  EXPECT_EQ(TRecordingEditor::Effect, u"セリフ入力@Pelmora2_Script");
  EXPECT_EQ(TRecordingEditor::Item, u"セリフ");
}

TEST(EditAccessBoundary, AnOperationInsideASectionGetsItsNeutralResult) {
  TRecordingEditor editor;
  EXPECT_EQ(GetFocusObject(), kSomeObject);
  // GetFrameSeconds called inside the running section got the 1/30 s default, not the editor's
  // 1/60 s, and opened no second section.
  EXPECT_DOUBLE_EQ(TRecordingEditor::NestedFrameSeconds, 1.0 / 30);
  EXPECT_EQ(TRecordingEditor::Sections, 1);
  EXPECT_DOUBLE_EQ(GetFrameSeconds(), 1.0 / 60);
}

TEST(EditAccessBoundary, MissingSectionEntriesAreNotCalled) {
  TRecordingEditor editor;
  TRecordingEditor::Section.get_object_alias = nullptr;
  TRecordingEditor::Section.set_cursor_layer_frame = nullptr;
  EXPECT_EQ(GetObjectAlias(kSomeObject), "");
  SetCursorFrame(3);
  // Both calls still open a section, two in all, but skip their null entries; GetObjectAlias then
  // gives an empty string.
  EXPECT_EQ(TRecordingEditor::Sections, 2);
}

}  // namespace
