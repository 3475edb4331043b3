/*
 * Tests the thumbnail lists: the crop arithmetic of TThumbnailCrop, the set-up list with its crop
 * editor frame, the expression list and the character list. The probe structs make
 * DoGetDisplayBitmap and DoGetHint public, so tests can draw a row into a Bitmap and count pixels
 * of the shirt colour. Mouse, key and wheel events go to the report view's viewport or to the crop
 * frame. The tests then check the crop values stored in the set-up items, the thumbnail cache, the
 * error marks, and whether the list file was written.
 */
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <filesystem>
#include <memory>

#include "character/ui/CharaListView.h"
#include "character/ui/CharaPSDListView.h"
#include "character/ui/ListViewFace.h"
#include "character/ui/PSDScaleFrame.h"
#include "character/ui/ThumbnailCrop.h"
#include "character_ui/CharaUiFixture.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/BitmapQt.h"

namespace p2test {
namespace {

namespace fs = std::filesystem;

// The wheel delta becomes the vertical angle delta (120 per notch), and the event is delivered
// synchronously with sendEvent.
void Wheel(QWidget* target, QPoint pos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

// The lists with their display-bitmap operation opened for the tests.
struct TCharaPSDListProbe : TCharaPSDListView {
  using TListViewThumbnailEditScale::DoGetDisplayBitmap;
  using TCharaPSDListView::DoGetHint;
};
struct TCharaListProbe : TCharaListView {
  using TListViewThumbnailEditScale::DoGetDisplayBitmap;
};

// Counts exact ARGB matches, so only fully opaque pixels of that colour are counted.
int CountColour(const Bitmap& bitmap, QRgb colour) {
  const QImage image = WrapBitmap(bitmap);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour ? 1 : 0;
  return count;
}

// Colour of the "*shirt" layer; qRgb sets alpha to 0xFF, as drawn opaque pixels have.
constexpr QRgb kShirt = qRgb(0x3A, 0x6E, 0xC8);

// ---- crop arithmetic ----------------------------------------------------------

TEST(ThumbnailCrop, ClickDragAndZoomLimits) {
  // A move of 4 pixels on each axis is still a click; 5 pixels on either axis makes it a drag.
  EXPECT_TRUE(TThumbnailCrop::IsClick(10, 10, 14, 6));
  EXPECT_FALSE(TThumbnailCrop::IsClick(10, 10, 15, 10));
  EXPECT_FALSE(TThumbnailCrop::IsClick(10, 10, 10, 5));
  ThumbnailScaleItem item;
  // Starting a crop of a 240 x 320 picture takes the smaller side, 240, as the scale.
  TThumbnailCrop::StartScale(item, 240, 320);
  EXPECT_EQ(item.ThumbnailScale, 240);
  TThumbnailCrop::Drag(item, 5, -3);  // scaled by 240 / 100, truncated
  EXPECT_EQ(item.ThumbnailX, 12);
  EXPECT_EQ(item.ThumbnailY, -7);
  // One step in takes the scale from 240 to 144, which is 3/5, and moves the offset by 30 and 6,
  // 3/5 of the cursor position (50, 10).
  TThumbnailCrop::ZoomIn(item, 50, 10);
  EXPECT_EQ(item.ThumbnailScale, 144);
  EXPECT_EQ(item.ThumbnailX, 12 - 30);
  EXPECT_EQ(item.ThumbnailY, -7 - 6);
  // Repeated zooming in stops one step after the scale falls below 32, so it never drops further
  // than 32 * 3 / 5.
  for (int i = 0; i < 10; ++i) TThumbnailCrop::ZoomIn(item, 0, 0);
  EXPECT_LT(item.ThumbnailScale, 32);
  EXPECT_GE(item.ThumbnailScale, 32 * 3 / 5);
  // Zooming out is bounded by the given 240 in the same way: at most one 5/3 step past it.
  for (int i = 0; i < 20; ++i) TThumbnailCrop::ZoomOut(item, 0, 0, 240);
  EXPECT_GT(item.ThumbnailScale, 240);
  EXPECT_LE(item.ThumbnailScale, 240 * 5 / 3 + 1);
  // Reset restores the given scale and a zero offset.
  TThumbnailCrop::Reset(item, 240);
  EXPECT_EQ(item.ThumbnailScale, 240);
  EXPECT_EQ(item.ThumbnailX, 0);
  // Values read from a file never overflow.
  item.ThumbnailX = INT32_MAX;
  item.ThumbnailScale = INT32_MAX;
  TThumbnailCrop::Drag(item, 1000, 0);
  EXPECT_EQ(item.ThumbnailX, INT32_MAX);
}

// ---- set-up list with the crop editor -----------------------------------------

class SetUpList : public CharaUiTest {
 protected:
  // UTF-8 path of the saved sample picture shown by every row.
  std::string Psd;
  TCharaPSDList Setups;
  std::unique_ptr<TCharaListProbe> List;

  void SetUp() override {
    CharaUiTest::SetUp();
    Psd = SavePsd(SampleCharacter());
    Setups.Filename = PathToUtf8(Docs.path() / "setups.ini");
    // Three named set-ups; the list file is not written until something is confirmed.
    for (const char* name : {"one", "two", "three"}) Setups.AddNew()->Name = name;
    List = std::make_unique<TCharaListProbe>();
    List->resize(300, 400);
    // The list gets the picture path and the set-ups it draws thumbnails for.
    List->ShowList(Psd, &Setups);
    List->show();
  }
  QWidget* Viewport() { return List->ReportView()->viewport(); }
  // The thumbnail is a square as wide as the row is high at the row's left edge, so its centre
  // lies half a height in.
  QPoint ThumbnailCentre(int row) {
    const QRect rect = List->ItemRect(row);
    return QPoint(rect.left() + rect.height() / 2, rect.center().y());
  }
  // Selects the row and double-clicks its thumbnail.
  void OpenCrop(int row) {
    List->SetItemIndex(row);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, ThumbnailCentre(row));
    // Both checks confirm that the double-click opened the crop editor.
    ASSERT_TRUE(List->Edited());
    ASSERT_TRUE(List->FrameScale()->isVisible());
  }
};

TEST_F(SetUpList, ShowListNamesRowsAndDrawsCostumes) {
  // An empty name shows the default caption, and "a.b.c" drops its last dotted part, like a file
  // extension.
  Setups[1]->Name = "";
  Setups[2]->Name = "a.b.c";
  List->ShowList(Psd, &Setups);
  EXPECT_EQ(List->Item(0).Caption, "one");
  EXPECT_EQ(List->Item(1).Caption, "新しい立ち絵");
  EXPECT_EQ(List->Item(2).Caption, "a.b");
  Bitmap shirt(64, 64), coat(64, 64);
  // Row 0 keeps the file's own visibility, so the shirt is drawn.
  List->DoGetDisplayBitmap(0, shirt);
  TPSDImageAviUtl2 picture;
  picture.LoadFromFile(PathFromUtf8(Psd));
  for (const auto& node : picture.TreeLists())
    if (node->Name() == "*coat") node->SetVisible(true);
  Setups[1]->Dress().LayerStr = picture.GetLayerVisibleString();
  List->DoGetDisplayBitmap(1, coat);
  EXPECT_GT(CountColour(shirt, kShirt), 0);
  EXPECT_EQ(CountColour(coat, kShirt), 0);
  EXPECT_FALSE(List->ThumbnailError(0));
}

TEST_F(SetUpList, ADragOfFivePixelsPansAndAClickOfFourConfirms) {
  OpenCrop(0);
  TFramePsdFileImageScale* crop = List->FrameScale();
  EXPECT_EQ(Setups[0]->ThumbnailScale, kSampleWidth);  // the smaller side
  // The key of the uncropped thumbnail, compared once the crop changes.
  const std::string oldKey = List->CacheKey(0);
  // A 5-pixel drag pans by 5 * 240 / 100 = 12 and leaves the editor open.
  QTest::mousePress(crop, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(crop, QPoint(25, 20));
  QTest::mouseRelease(crop, Qt::LeftButton, {}, QPoint(25, 20));
  EXPECT_TRUE(crop->isVisible());
  EXPECT_EQ(Setups[0]->ThumbnailX, 5 * kSampleWidth / 100);
  EXPECT_FALSE(fs::exists(PathFromUtf8(Setups.Filename)));  // nothing confirmed yet
  // A move of 4 on each axis counts as a click: it confirms the crop, closes the editor and writes
  // the list file.
  QTest::mousePress(crop, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(crop, QPoint(24, 16));
  QTest::mouseRelease(crop, Qt::LeftButton, {}, QPoint(24, 16));
  EXPECT_FALSE(crop->isVisible());
  EXPECT_TRUE(fs::exists(PathFromUtf8(Setups.Filename)));
  // The new crop has a key of its own.
  EXPECT_NE(List->CacheKey(0), oldKey);
}

TEST_F(SetUpList, TheWheelZoomsTheCropAboutTheCursor) {
  OpenCrop(0);
  TFramePsdFileImageScale* crop = List->FrameScale();
  // One notch forward at (10, 20) zooms in to 144 and shifts the offset by -(10 * 3 / 5) and -(20
  // * 3 / 5).
  Wheel(crop, QPoint(10, 20), 120);
  EXPECT_EQ(Setups[0]->ThumbnailScale, kSampleWidth * 3 / 5);
  EXPECT_EQ(Setups[0]->ThumbnailX, -6);
  EXPECT_EQ(Setups[0]->ThumbnailY, -12);
  // One notch back returns the scale to 144 * 5 / 3 = 240 and X to 0.
  Wheel(crop, QPoint(10, 20), -120);
  EXPECT_EQ(Setups[0]->ThumbnailScale, kSampleWidth * 3 / 5 * 5 / 3);
  EXPECT_EQ(Setups[0]->ThumbnailX, 0);
  // A right click resets the scale to the picture's smaller side.
  QTest::mouseClick(crop, Qt::RightButton, {}, QPoint(60, 60));
  EXPECT_EQ(Setups[0]->ThumbnailScale, kSampleWidth);
}

TEST_F(SetUpList, ACroppedThumbnailShowsOnlyTheSquareAndReplacesTheOldPicture) {
  Bitmap whole(64, 64), cropped(64, 64);
  List->DoGetDisplayBitmap(0, whole);
  const int cachedBefore = List->Cache().Count();
  // A square over the shirt only.
  List->SetItemIndex(0);
  // These values crop a 40-pixel square that the test expects to be entirely shirt colour.
  Setups[0]->ThumbnailScale = 40;
  Setups[0]->ThumbnailX = -100;
  Setups[0]->ThumbnailY = -200;
  List->DoGetDisplayBitmap(0, cropped);
  EXPECT_EQ(CountColour(cropped, kShirt), 64 * 64);
  // The crop is cached as a new entry instead of overwriting the whole picture's entry.
  EXPECT_EQ(List->Cache().Count(), cachedBefore + 1);
  // Confirming drops every cached crop of the row.
  OpenCrop(0);
  List->EndEditThumbnail();
  EXPECT_FALSE(List->Edited());
  const std::string key = List->CacheKey(0);
  // The key up to and including its first '|' names the row; after confirming, no cached UID may
  // start with it.
  const std::string row = key.substr(0, key.find('|') + 1);
  for (int i = 0; i < List->Cache().Count(); ++i) EXPECT_NE(List->Cache()[i]->UID.rfind(row, 0), 0u);
}

TEST_F(SetUpList, ClickingTheListOrScrollingClosesTheCropEditor) {
  OpenCrop(0);
  // Clicking another row closes the editor without further confirmation.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, List->ItemRect(2).center());
  EXPECT_FALSE(List->Edited());
  EXPECT_FALSE(List->FrameScale()->isVisible());
}

TEST_F(SetUpList, DoubleClickBesideTheThumbnailAsksTheOwner) {
  int opened = 0;
  List->OnDblClick = [&](QObject*) { ++opened; };
  List->SetItemIndex(1);
  // A double-click 100 pixels right of the row centre misses the thumbnail, so it goes to
  // OnDblClick and records the row in EditIndex.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, List->ItemRect(1).center() + QPoint(100, 0));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(List->Edited());
  EXPECT_EQ(List->EditIndex(), 1);
}

TEST_F(SetUpList, CtrlWheelZoomsInSteps) {
  std::vector<int> changes;
  List->OnZoomChange = [&](QObject*, int index) { changes.push_back(index); };
  // The zoom starts at index 2; three notches up stop at 3, the top step, where rows are 128 high.
  EXPECT_EQ(List->ZoomIndex(), 2);
  for (int i = 0; i < 3; ++i) Wheel(Viewport(), QPoint(10, 10), 120, Qt::ControlModifier);
  EXPECT_EQ(List->ZoomIndex(), 3);
  EXPECT_EQ(List->RowHeight(), 128);
  // Five notches down stop at 0, and OnZoomChange fires once per real change: 3, 2, 1, 0.
  for (int i = 0; i < 5; ++i) Wheel(Viewport(), QPoint(10, 10), -120, Qt::ControlModifier);
  EXPECT_EQ(List->ZoomIndex(), 0);
  EXPECT_EQ(changes, (std::vector<int>{3, 2, 1, 0}));
  // Index 4 is out of range and leaves the zoom at 0; setting it in code fires no OnZoomChange.
  List->SetZoomIndex(4);
  EXPECT_EQ(List->ZoomIndex(), 0);
  List->SetZoomIndex(1);
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(SetUpList, RowOperations) {
  // Add without a selection appends; with one it inserts before it.
  List->SetItemIndex(-1);
  // With no selection the new row goes to the end and is selected.
  List->ItemAdd();
  ASSERT_EQ(Setups.Count(), 4);
  EXPECT_EQ(List->ItemIndex(), 3);
  List->SetItemIndex(1);
  // With row 1 selected the new row is inserted at 1, pushing "two" down to 2.
  List->ItemAdd();
  EXPECT_EQ(Setups.Count(), 5);
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Setups[2]->Name, "two");
  // Copies are named after their source.
  List->SetItemIndex(2);
  // The copy goes right after its source, is selected, and gets its name with the copy suffix.
  List->ItemCopy();
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(Setups[3]->Name, "two(コピー)");
  EXPECT_EQ(List->Item(3).Caption, "two(コピー)");
  // The selection is now the copy at 3, so copying again suffixes it twice and places it at 4.
  List->ItemCopy();
  EXPECT_EQ(Setups[4]->Name, "two(コピー)(コピー)");
  // Moves.
  List->SetItemIndex(0);
  // A move carries the selection with the row.
  List->ItemDown();
  EXPECT_EQ(Setups[1]->Name, "one");
  EXPECT_EQ(List->ItemIndex(), 1);
  List->ItemUp();
  EXPECT_EQ(Setups[0]->Name, "one");
  // Deleting the first row leaves no selection.
  List->ItemDelete();
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_EQ(Setups.Count(), 6);
  EXPECT_EQ(List->ItemCount(), 6);
  TCharaPSDList saved;
  saved.Filename = Setups.Filename;
  saved.LoadFromFile();
  EXPECT_EQ(saved.Count(), 6);
}

TEST_F(SetUpList, MovesAtTheEndsChangeAndSaveNothing) {
  // Moving the first row up or the last row down changes nothing and writes no file.
  List->SetItemIndex(0);
  List->ItemUp();
  List->SetItemIndex(2);
  List->ItemDown();
  EXPECT_EQ(Setups[0]->Name, "one");
  EXPECT_EQ(Setups[2]->Name, "three");
  EXPECT_FALSE(fs::exists(PathFromUtf8(Setups.Filename)));
}

TEST_F(SetUpList, ShortcutsWorkOnlyInsideTheEditor) {
  List->SetItemIndex(0);
  List->ReportView()->setFocus();
  // Ctrl+D copies and Delete removes only while InsideEditorFlag is set; outside it the count
  // stays at 3.
  QTest::keyClick(List->ReportView(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Setups.Count(), 3);
  InsideEditorFlag = true;
  QTest::keyClick(List->ReportView(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Setups.Count(), 4);
  QTest::keyClick(List->ReportView(), Qt::Key_Delete);
  InsideEditorFlag = false;
  EXPECT_EQ(Setups.Count(), 3);
  EXPECT_EQ(List->ItemCount(), 3);
}

TEST_F(SetUpList, AMissingPictureDrawsBlankRowsWithAnErrorMark) {
  Bitmap before(64, 64);
  List->DoGetDisplayBitmap(0, before);
  ASSERT_GT(CountColour(before, kShirt), 0);
  List->ShowList(PathToUtf8(Pictures.Path() / "gone.psd"), &Setups);
  Bitmap after(64, 64);
  after.Fill(0xFFFFFFFF);
  List->DoGetDisplayBitmap(0, after);
  EXPECT_EQ(CountColour(after, kShirt), 0);
  EXPECT_TRUE(List->ThumbnailError(0));
}

// ---- expression list -----------------------------------------------------------

TEST_F(CharaUiTest, ExpressionRowsShowTheirDefaultNameAndTheF2Shortcut) {
  TCharaFaceList faces;
  faces.Filename = PathToUtf8(Docs.path() / "faces.ini");
  TListViewFace list;
  list.resize(300, 300);
  list.ShowList(SavePsd(SampleCharacter()), &faces);
  list.show();
  // The new expression row gets the default caption.
  list.ItemAdd();
  ASSERT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.Item(0).Caption, "新しい表情");
  list.ReportView()->setFocus();
  QTest::keyClick(list.ReportView(), Qt::Key_D, Qt::ControlModifier);  // always on here
  EXPECT_EQ(faces.Count(), 2);
  // F2 opens the caption editor; Return stores the text in the item and saves the list, as the
  // reload shows.
  QTest::keyClick(list.ReportView(), Qt::Key_F2);
  ASSERT_TRUE(list.CaptionEditing());
  list.CaptionEditor()->setText("笑顔");
  QTest::keyClick(list.CaptionEditor(), Qt::Key_Return);
  EXPECT_EQ(faces[0]->Name, "笑顔");
  TCharaFaceList saved;
  saved.Filename = faces.Filename;
  saved.LoadFromFile();
  ASSERT_EQ(saved.Count(), 2);
  EXPECT_EQ(saved[0]->Name, "笑顔");
}

// ---- character list -----------------------------------------------------------

class CharacterList : public CharaUiTest {
 protected:
  TCharaList Charas;
  std::unique_ptr<TCharaPSDListProbe> List;

  void SetUp() override {
    CharaUiTest::SetUp();
    Charas.Filename = PathToUtf8(Docs.path() / "charas.ini");
    List = std::make_unique<TCharaPSDListProbe>();
    List->resize(200, 400);
    // The character list gets only its items, with no picture path.
    List->ShowList(&Charas);
    List->show();
  }
};

TEST_F(CharacterList, AMissingPsdDrawsABlankThumbnailNeverThePreviousOne) {
  const std::string present = SavePsd(SampleCharacter(), "present.psd");
  // DropANMFiles returns true only when something was added.
  ASSERT_TRUE(List->DropANMFiles({present}));
  TCharaItem* missing = Charas.AddNew();
  missing->FileName = PathToUtf8(Pictures.Path() / "missing.psd");
  // The missing item is added straight to the list, so ShowList is called again to show it.
  List->ShowList(&Charas);
  Bitmap first(64, 64), second(64, 64);
  // Prefilled white so the test can tell that nothing was drawn into the missing row.
  second.Fill(0xFFFFFFFF);
  List->DoGetDisplayBitmap(0, first);
  const int cached = List->Cache().Count();
  List->DoGetDisplayBitmap(1, second);
  EXPECT_GT(CountColour(first, kShirt), 0);
  EXPECT_EQ(CountColour(second, kShirt), 0);
  EXPECT_EQ(second.Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_FALSE(List->ThumbnailError(0));
  EXPECT_TRUE(List->ThumbnailError(1));
  // Drawing the missing row adds nothing to the cache.
  EXPECT_EQ(List->Cache().Count(), cached);
  // Rows carry no text; the hint is the file's base name.
  EXPECT_EQ(List->Item(0).Caption, "");
  std::string hint;
  List->DoGetHint(0, hint);
  EXPECT_EQ(hint, "present");
}

TEST_F(CharacterList, DropsAddEachPsdOnce) {
  const std::string a = SavePsd(SampleCharacter(), "a.psd");
  fs::create_directories(Pictures.Path() / "folder" / "inner");
  // A nested file with an upper-case extension is still found.
  const std::string b = SavePsd(SampleCharacter(), "folder/inner/b.PSD");
  // Only the name marks it: a .txt file is refused even with PSD content.
  SavePsd(SampleCharacter(), "folder/notes.txt");
  EXPECT_TRUE(List->DropANMFiles({a}));
  // A file already in the list is refused.
  EXPECT_FALSE(List->DropANMFiles({a}));
  EXPECT_FALSE(List->DropANMFiles({PathToUtf8(Pictures.Path() / "folder" / "notes.txt")}));
  // Links to folders are not followed.
  fs::create_directory_symlink(Pictures.Path() / "folder", Pictures.Path() / "link");
  EXPECT_FALSE(List->DropANMFiles({PathToUtf8(Pictures.Path() / "link")}));
  // Dropping the folder searches its subfolders and adds only b.PSD, named after its base name.
  EXPECT_TRUE(List->DropANMFiles({PathToUtf8(Pictures.Path() / "folder")}));
  ASSERT_EQ(Charas.Count(), 2);
  EXPECT_EQ(Charas[1]->FileName, b);
  EXPECT_EQ(Charas[1]->Name, "b");
  EXPECT_EQ(List->ItemCount(), 2);
  TCharaList saved;
  saved.Filename = Charas.Filename;
  saved.LoadFromFile();
  EXPECT_EQ(saved.Count(), 2);
}

TEST_F(CharacterList, TheDeleteKeyAsksFirst) {
  List->DropANMFiles({SavePsd(SampleCharacter(), "a.psd"), SavePsd(SampleCharacter(), "b.psd")});
  List->SetEnableShorcut(true);
  std::vector<std::string> asked;
  int answer = mrCancel;
  // The confirm dialog is replaced: it records each caption and returns answer, so cancel keeps
  // the row and ok deletes it.
  List->Confirm = [&](const std::string& caption) {
    asked.push_back(caption);
    return answer;
  };
  List->SetItemIndex(1);
  List->ReportView()->setFocus();
  QTest::keyClick(List->ReportView(), Qt::Key_Delete);
  EXPECT_EQ(Charas.Count(), 2);
  answer = mrOk;
  QTest::keyClick(List->ReportView(), Qt::Key_Delete);
  EXPECT_EQ(Charas.Count(), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"削除しますか？", "削除しますか？"}));
  // An owner's confirmed delete takes the key when it is set.
  int requests = 0;
  // With OnDeleteRequest set, Delete calls it and removes nothing itself.
  List->OnDeleteRequest = [&] { ++requests; };
  List->SetItemIndex(0);
  QTest::keyClick(List->ReportView(), Qt::Key_Delete);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(Charas.Count(), 1);
}

TEST_F(CharacterList, ShortcutsAreOffUntilEnabled) {
  List->DropANMFiles({SavePsd(SampleCharacter(), "a.psd"), SavePsd(SampleCharacter(), "b.psd")});
  List->SetItemIndex(1);
  List->ReportView()->setFocus();
  // Ctrl+Up does nothing until shortcuts are on; afterwards it moves row 1 to the top and the
  // selection with it.
  QTest::keyClick(List->ReportView(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Charas[0]->Name, "a");
  List->SetEnableShorcut(true);
  List->SetItemIndex(1);
  QTest::keyClick(List->ReportView(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Charas[0]->Name, "b");
  EXPECT_EQ(List->ItemIndex(), 0);
}

}  // namespace
}  // namespace p2test
