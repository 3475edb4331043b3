/*
 * Tests the character tool window. It starts with plain rules (layer-name marks, part levels, the
 * unregister plan), then uses a fixture that saves a sample PSD, opens the window and drops the
 * file in, so each test starts with one chosen character. The tests drive the window with clicks,
 * keys and frame methods, then check what it shows and what it saves by reading the set-up,
 * expression and element files back. A reporter set in SetUp collects UI errors into Errors. A
 * last fixture runs the window against a host timeline to check that placements are read from and
 * written to the focused object.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

#include "character/AliasManagerObjectPsd.h"
#include "character/AliasManagerScriptDress.h"
#include "character/AliasManagerScriptFace.h"
#include "character/CharaAliasKinds.h"
#include "character/CharaList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListView.h"
#include "character/ui/CharaListViewFrame.h"
#include "character/ui/CharaPSDConfigFrame.h"
#include "character/ui/CharaPSDDressFrame.h"
#include "character/ui/CharaPSDEditFrame.h"
#include "character/ui/CharaPSDElementFrame.h"
#include "character/ui/CharaPSDFrame.h"
#include "character/ui/CharaPSDLipTalkFrame.h"
#include "character/ui/CharaPSDListView.h"
#include "character/ui/CharaPSDPartsFrame.h"
#include "character/ui/CharaPSDTestFrame.h"
#include "character/ui/CharaToolBar.h"
#include "character/ui/CharaUnregister.h"
#include "character/ui/FaceEditFrame.h"
#include "character/ui/FaceElementEditPanel.h"
#include "character/ui/LayerNames.h"
#include "character/ui/ListViewFace.h"
#include "character/ui/ListViewFaceFrame.h"
#include "character/ui/PSDPreviewForm.h"
#include "character/ui/PartLevels.h"
#include "character/ui/PsdFileTreeView.h"
#include "character_ui/CharaUiFixture.h"
#include "common/CrLfLines.h"
#include "common/MouseInput.h"
#include "common/ToolWindows.h"
#include "editor/AliasManager.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/BitmapEx.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "host/Host.h"

namespace p2test {
namespace {

namespace fs = std::filesystem;
using p2test::Lines;

// ---- plain rules ----------------------------------------------------------------

TEST(LayerNames, StripMarksAndCollectWhatTheCostumeSwitchesOn) {
  // Marks and spaces are stripped only at the ends: "*!# coat " becomes "coat", a name made only
  // of marks becomes empty, and "a*b" keeps its inner mark.
  EXPECT_EQ(StripLayerMarks("*!# coat "), "coat");
  EXPECT_EQ(StripLayerMarks("@+-"), "");
  EXPECT_EQ(StripLayerMarks("a*b"), "a*b");
}

// Assign puts a part at a level and takes it off any other level of the same setting, and a second
// part at a level replaces the first. Assigning an eye part sets EyeStyle to 1. Reset clears one
// setting's levels and style, while the talk levels stay.
TEST(PartLevels, AssignMovesAPartAndResetsClearEverything) {
  TCharaPSDItem config;
  using S = TPartLevels::TSetting;
  TPartLevels::Assign(config, S::Eye, 1, 7);
  EXPECT_EQ(config.EyeSyncBlink().GetEyes(1), 7);
  TPartLevels::Assign(config, S::Eye, 5, 7);  // moved from closed to open
  EXPECT_EQ(config.EyeSyncBlink().GetEyes(1), 0);
  EXPECT_EQ(config.EyeSyncBlink().GetEyes(5), 7);
  EXPECT_EQ(config.Base().EyeStyle, 1);
  TPartLevels::Assign(config, S::Eye, 5, 8);  // a second part replaces the first
  EXPECT_EQ(TPartLevels::LevelOf(config, S::Eye, 7), -1);
  config.Base().LipStyle = 0;
  TPartLevels::Assign(config, S::Talk, 0, 9);  // "解除" of a part without a level
  EXPECT_EQ(config.Base().LipStyle, 0);
  TPartLevels::Assign(config, S::Song, 1, 3);  // "通常" is index 0
  TPartLevels::Assign(config, S::Song, 7, 4);  // "ん" is index 6
  EXPECT_EQ(config.LipSyncSong().MouthNon, 3);
  EXPECT_EQ(config.LipSyncSong().MouthN, 4);
  TPartLevels::Assign(config, S::Talk, 1, 5);
  EXPECT_EQ(TPartLevels::TestPart(config, S::Talk, 0), 5);  // the strip's "閉じ"
  TPartLevels::Reset(config, S::Eye);
  EXPECT_EQ(config.EyeSyncBlink().GetEyes(5), 0);
  EXPECT_EQ(config.Base().EyeStyle, 0);
  EXPECT_EQ(config.LipSyncTalk().GetMouths(1), 5);
}

// Five characters; the first two share the file name x.psd in different folders. A plan that
// removes nothing, or every row, is empty, so one character always stays. Removing row 0 alone
// keeps the shared files because row 1 still uses them, while removing both deletes them. Rows
// keep the given order. Removing 3 and 1 leaves old rows 0, 2 and 4, and NextRow 1 is old row 2.
// Removing 3 and 4 leaves three rows, and NextRow 2 is the last.
TEST(CharaUnregister, KeepsOneCharacterAndSharedFiles) {
  TCharaList charas;
  for (const char* file : {"/a/x.psd", "/b/x.psd", "/c/y.psd", "/d/z.psd", "/e/w.psd"})
    charas.AddNew()->FileName = file;
  const TCharaUnregisterPlan none = PlanCharaUnregister(charas, {});
  EXPECT_TRUE(none.Rows.empty());
  EXPECT_TRUE(PlanCharaUnregister(charas, {0, 1, 2, 3, 4}).Rows.empty());
  const TCharaUnregisterPlan shared = PlanCharaUnregister(charas, {0});
  EXPECT_EQ(shared.Rows, (std::vector<int>{0}));
  EXPECT_EQ(shared.DeleteFiles, (std::vector<bool>{false}));  // /b/x.psd stays
  const TCharaUnregisterPlan both = PlanCharaUnregister(charas, {1, 0});
  EXPECT_EQ(both.DeleteFiles, (std::vector<bool>{true, true}));
  const TCharaUnregisterPlan two = PlanCharaUnregister(charas, {3, 1});
  EXPECT_EQ(two.Rows, (std::vector<int>{3, 1}));
  EXPECT_EQ(two.NextRow, 1);
  EXPECT_EQ(PlanCharaUnregister(charas, {3, 4}).NextRow, 2);
}

// ---- the tool window ----------------------------------------------------------

class CharaTool : public CharaUiTest {
 protected:
  // Owned here so that a test can close the window and build a new one to check what was saved.
  std::unique_ptr<TFormChara> Form;
  std::string Psd;
  // Every message the UI error reporter receives. Tests clear it before each action whose errors
  // they count.
  std::vector<std::string> Errors;

  // The reporter is set before the form exists, so errors raised while it opens are caught. After
  // the drop, exactly one character is registered, which every test assumes.
  void SetUp() override {
    CharaUiTest::SetUp();
    SetUiErrorReporter([this](const std::string& message) { Errors.push_back(message); });
    RegisterCharaAliasKinds();
    Psd = SavePsd(SampleCharacter(), "sample.psd");
    Form = std::make_unique<TFormChara>();
    Form->show();
    Form->DropFiles({Psd});
    ASSERT_EQ(Form->Charas().Count(), 1);
  }
  // The form goes first, so anything it reports while closing still lands in Errors before the
  // reporter is cleared.
  void TearDown() override {
    Form.reset();
    SetUiErrorReporter(nullptr);
  }
  TFrameCharaPSDEdit* Editor() { return Form->FramePSD()->FrameEdit(); }
  // The first set-up of the chosen character.
  TCharaPSDItem* SetUp0() { return Form->CharaPSDs()[0]; }
  TCharaItem* Chara() { return Form->Charas()[0]; }
  // Clicks the named node of the costume tree. The tree fills on a thread, so each lookup waits
  // until that has finished. A node that has no tree item yet gets its last owner expanded, and
  // the lookup runs again.
  void ClickTree(const std::string& name) {
    TPsdFileTreeView* tree = Editor()->FrameDress()->TreeView();
    ASSERT_TRUE(PumpUntil([tree] { return !tree->IsThread(); }));
    QTreeWidgetItem* item = nullptr;
    for (const auto& node : Form->PsdImage().TreeLists())
      if (node->Name() == name) item = static_cast<QTreeWidgetItem*>(node->FNode);
    if (item == nullptr) {  // open its group first
      for (const auto& node : Form->PsdImage().TreeLists())
        if (node->Name() == name && !node->FOwners.empty())
          static_cast<QTreeWidgetItem*>(node->FOwners.back()->FNode)->setExpanded(true);
      ASSERT_TRUE(PumpUntil([tree] { return !tree->IsThread(); }));
      for (const auto& node : Form->PsdImage().TreeLists())
        if (node->Name() == name) item = static_cast<QTreeWidgetItem*>(node->FNode);
    }
    ASSERT_NE(item, nullptr) << name;
    // Scrolled into view so that the item's visual rect lies inside the viewport when it is
    // clicked.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
};

// The dropped PSD gets one default set-up and one default expression, and its elements are read
// from the layers.
TEST_F(CharaTool, ADroppedPsdIsChosenWithOneSetUpAndOneExpression) {
  EXPECT_EQ(Form->FramePSD()->ListView()->ItemCount(), 1);
  EXPECT_EQ(Form->FramePSD()->ListView()->Item(0).Caption, "新しい立ち絵");
  EXPECT_EQ(Form->FrameFace()->ListView()->Item(0).Caption, "新しい表情");
  EXPECT_FALSE(Form->PictureMissing());
  EXPECT_EQ(Form->Elements().Count(), 3);  // Eyes, Mouth and the costumes of Body
  // Not saved until changed.
  EXPECT_FALSE(fs::exists(PathFromUtf8(Chara()->GetCharaFileName())));
}

// Clicking the coat node copies the tree's visibility into the set-up's costume string. It also
// names the set-up after the node with its mark stripped and writes the file, so a fresh load
// reads the same costume. The close button then hides the preview.
TEST_F(CharaTool, ACostumeClickRenamesAndSavesTheSetUp) {
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Form->FramePSD()->ViewChange(true);
  EXPECT_TRUE(Form->FramePSD()->FormPreview()->isVisible());
  ClickTree("*coat");
  EXPECT_EQ(SetUp0()->Dress().LayerStr, Form->PsdImage().GetLayerVisibleString());
  EXPECT_EQ(SetUp0()->Name, "coat");
  EXPECT_EQ(Form->FramePSD()->ListView()->Item(0).Caption, "coat");
  TCharaPSDList saved;
  Chara()->LoadCharaPSD(saved);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved[0]->Dress().LayerStr, SetUp0()->Dress().LayerStr);
  Form->FramePSD()->CloseButton()->click();
  EXPECT_FALSE(Form->FramePSD()->FormPreview()->isVisible());
}

// A part clicked on the lip-talk page changes only the shown picture. The level change that
// follows saves the costume as it was before the part was tried, and switching pages puts the
// picture back.
TEST_F(CharaTool, TriedPartsNeverReachTheSavedCostume) {
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Form->FramePSD()->ViewChange(true);
  const std::string costume = Form->PsdImage().GetLayerVisibleString();
  Editor()->PageSwitch()->Activate(1);
  TFrameCharaPSDLipTalk* page = Editor()->FrameLipTalk();
  // Eyes is the first element; its parts are listed.
  ASSERT_GT(page->FrameParts()->ListBox()->count(), 1);
  TListBoxEditPart* parts = page->FrameParts()->ListBox();
  QTest::mouseClick(parts->viewport(), Qt::LeftButton, {}, parts->visualItemRect(parts->item(1)).center());
  EXPECT_NE(Form->PsdImage().GetLayerVisibleString(), costume);  // the part is tried
  page->FrameParts()->EyeBlinkChange(1);                         // a level change is saved...
  EXPECT_EQ(SetUp0()->Dress().LayerStr, costume);                // ...with the costume as it was
  EXPECT_NE(SetUp0()->EyeSyncBlink().GetEyes(1), 0);
  EXPECT_EQ(SetUp0()->Base().EyeStyle, 1);
  TCharaPSDList saved;
  Chara()->LoadCharaPSD(saved);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved[0]->Dress().LayerStr, costume);
  Editor()->PageSwitch()->Activate(2);  // leaving the page restores the picture
  EXPECT_EQ(Form->PsdImage().GetLayerVisibleString(), costume);
}

// After *closed is assigned to level 1, the strip's index 0 shows it. Visibility is reset first,
// so only the strip can show it. In the pop-up menu's first submenu, the fifth action is checked
// and the first is not. ResetAll clears both the level and EyeStyle.
TEST_F(CharaTool, TheEyeStripShowsTheLevelsPart) {
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Editor()->PageSwitch()->Activate(1);
  TFrameCharaPSDLipTalk* page = Editor()->FrameLipTalk();
  TListBoxEditPart* parts = page->FrameParts()->ListBox();
  parts->SetItemIndex(1);  // *closed
  page->FrameParts()->EyeBlinkChange(1);
  Form->PsdImage().VisibleInit();
  page->FrameTestEye()->SetIndex(1);
  page->FrameTestEye()->SetIndex(0);  // "閉じ": level 1
  bool closedShown = false;
  for (const auto& node : Form->PsdImage().TreeLists())
    if (node->Name() == "*closed") closedShown = node->FVisible;
  EXPECT_TRUE(closedShown);
  page->UpdateMenuChecks();
  EXPECT_TRUE(page->MenuPop()->actions()[0]->menu()->actions()[4]->isChecked());   // 閉じ
  EXPECT_FALSE(page->MenuPop()->actions()[0]->menu()->actions()[0]->isChecked());  // 開き
  page->ResetAll();
  EXPECT_EQ(SetUp0()->EyeSyncBlink().GetEyes(1), 0);
  EXPECT_EQ(SetUp0()->Base().EyeStyle, 0);
}

// Choosing the closed part for Eyes names the expression after the part with its mark stripped and
// saves one expression with one part. Choosing index 0 clears both the part and the name.
TEST_F(CharaTool, AnExpressionIsNamedAfterWhatItSwitchesOn) {
  TFrameListViewFace* page = Form->FrameFace();
  Form->PageSwitch()->Activate(1);
  page->ListView()->SetItemIndex(0);
  page->EditSelected();
  EXPECT_TRUE(page->PanelEdit()->isVisible());
  TFaceElementEditPanel* panel = page->FrameEdit()->PanelElement();
  ASSERT_EQ(panel->RowCount(), 3);
  EXPECT_EQ(panel->Row(0)->FLabelPanel->text().toStdString(), "Eyes");
  panel->Row(0)->FComboBox->setCurrentIndex(2);  // closed
  TCharaFaceItem* face = Form->Faces()[0];
  EXPECT_EQ(face->Name, "closed");
  EXPECT_EQ(page->ListView()->Item(0).Caption, "closed");
  TCharaFaceList saved;
  Chara()->LoadCharaFace(saved);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved[0]->Faces.Count(), 1);
  // "(なし)" starts again from the picture's own visibility.
  panel->Row(0)->FComboBox->setCurrentIndex(0);
  EXPECT_EQ(face->Faces[0]->Part, "");
  EXPECT_EQ(face->Name, "");
  // Switching pages closes the editor.
  Form->PageSwitch()->Activate(0);
  EXPECT_FALSE(page->PanelEdit()->isVisible());
}

// Each drag mode makes its own file: mode 1 is an alias naming the PSD, mode 2 is a costume alias
// that does not contain the PSD path, and mode 3 is a Temp.png as wide as the sample picture. The
// character list's drag file also names the PSD.
TEST_F(CharaTool, DragModesOfferTheirFiles) {
  TFrameListViewCharaPSD* page = Form->FramePSD();
  page->ListView()->SetItemIndex(0);
  // Mode 1: a PSD character object naming the picture.
  const std::string aliasFile = page->MakeDragFile();
  ASSERT_FALSE(aliasFile.empty());
  const std::string psdAlias = ReadFileBytes(PathFromUtf8(aliasFile));
  EXPECT_NE(psdAlias.find(Psd), std::string::npos);
  EXPECT_EQ(SetUp0()->Base().PSDFile, Psd);
  // Mode 2: a costume object carrying the costume.
  page->Button("tbWear")->setChecked(true);
  EXPECT_EQ(page->DragMode(), 2);
  const std::string dressAlias = ReadFileBytes(PathFromUtf8(page->MakeDragFile()));
  EXPECT_NE(dressAlias.find("服装設定@Pelmora2_Script"), std::string::npos);
  EXPECT_EQ(dressAlias.find(Psd), std::string::npos);
  // Mode 3: the picture with the set-up's costume.
  page->Button("tbPicture")->setChecked(true);
  Form->PsdImage().SetLayerVisibleString("");
  const std::string png = page->MakeDragFile();
  EXPECT_EQ(PathFromUtf8(png).filename(), "Temp.png");
  TBitmapEx picture;
  picture.LoadFromFile(PathFromUtf8(png));
  EXPECT_EQ(picture.Width(), kSampleWidth);
  // The character list drags the default set-up.
  Form->FrameList()->SetItemIndex(0);
  EXPECT_NE(ReadFileBytes(PathFromUtf8(Form->FrameList()->MakeDragFile())).find(Psd), std::string::npos);
}

// The twin is added straight to the list rather than through a drop, so it is not refused, and
// choosing it reports the shared set-up file. Unregistering the sample keeps the file because the
// twin still uses it. Unregistering the twin next deletes it. A third unregister is ignored,
// because one character must stay.
TEST_F(CharaTool, UnregisteringKeepsFilesSharedByAnotherCharacter) {
  fs::create_directories(Pictures.Path() / "other");
  // A list written before such twins were refused; choosing the twin warns.
  const std::string twin = SavePsd(SampleCharacter(), "other/sample.psd");
  Form->Charas().AddNew()->FileName = twin;
  Form->FrameList()->ShowList(&Form->Charas());
  Form->ChooseChara(Form->Charas()[1]);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("「" + twin + "」は同じファイル名の「" + Psd + "」と設定ファイルを共有しています"),
            std::string::npos);
  Form->DropFiles({SavePsd(SampleCharacter(), "third.psd")});
  ASSERT_EQ(Form->Charas().Count(), 3);
  Form->ChooseChara(Chara());
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Form->FramePSD()->ListView()->ItemCopy();  // writes the set-up file of "sample"
  const std::string setUps = Chara()->GetCharaFileName();
  ASSERT_TRUE(fs::exists(PathFromUtf8(setUps)));
  TFrameListViewChara* list = Form->FrameList();
  list->Confirm = [](const std::string&) { return mrOk; };
  list->SetItemIndex(0);
  list->Unregister();
  EXPECT_EQ(Form->Charas().Count(), 2);
  EXPECT_TRUE(fs::exists(PathFromUtf8(setUps)));  // other/sample.psd still uses it
  list->SetItemIndex(0);
  list->Unregister();
  EXPECT_FALSE(fs::exists(PathFromUtf8(setUps)));
  EXPECT_EQ(Form->Charas().Count(), 1);
  list->SetItemIndex(0);
  list->Unregister();  // the last one stays
  EXPECT_EQ(Form->Charas().Count(), 1);
}

// Choosing a character whose PSD is gone leaves no layers and no elements, writes no element file,
// and gives the set-up list an empty picture file name.
TEST_F(CharaTool, AMissingPsdShowsTheErrorStateAndMakesNoElementFile) {
  TCharaItem* gone = Form->Charas().AddNew();
  gone->FileName = PathToUtf8(Pictures.Path() / "gone.psd");
  Form->ChooseChara(gone);
  EXPECT_TRUE(Form->PictureMissing());
  EXPECT_EQ(Form->PsdImage().Layers().Count(), 0);
  EXPECT_EQ(Form->Elements().Count(), 0);
  EXPECT_FALSE(fs::exists(PathFromUtf8(gone->GetElementFileName())));
  EXPECT_TRUE(Form->FramePSD()->ListView()->PictureFileName().empty());
}

// One ZoomIn moves the zoom step to 3. The step is kept in the window bounds, so a new window
// built after closing starts with it.
TEST_F(CharaTool, ZoomStepsSurviveClosingTheWindow) {
  Form->FramePSD()->ListView()->ZoomIn();
  EXPECT_EQ(Form->Bound().PSDZoomIndex, 3);
  Form->close();
  Form = std::make_unique<TFormChara>();
  Form->show();
  EXPECT_EQ(Form->FramePSD()->ZoomIndex(), 3);
}

// Without saved bounds the preview first opens clear of the tool's window,
// which is kept above others: it covers neither the character list nor the
// editor, wherever the tool is, and lies in the work area.
TEST_F(CharaTool, ThePreviewFirstOpensClearOfTheToolWindow) {
  // Deleted before each case, so the preview has no saved bounds and takes its first-open
  // placement.
  const fs::path bounds = PathFromUtf8(GetAppFolder("Dress") + "PreviewWindow.ini");
  // A double click beside the set-up's thumbnail, a click first as a user's starts.
  const auto editSetUp = [](TFormChara& form) {
    TCharaListView* list = form.FramePSD()->ListView();
    const QRect row = list->ItemRect(0);
    const QPoint at(row.left() + row.height() + 20, row.center().y());
    QTest::mouseClick(list->Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->Viewport(), Qt::LeftButton, {}, at);
    return form.FramePSD()->FormPreview();
  };
  // What a double click on the expression does.
  const auto editExpression = [](TFormChara& form) {
    EXPECT_TRUE(ClickToolButton(form.ToolBar(), QStringLiteral("表情")));
    form.FrameFace()->ListView()->SetItemIndex(0);
    form.FrameFace()->EditSelected();
    return form.FrameFace()->FormPreview();
  };
  // Each way of opening the preview is tried with the tool at the top-left corner, where there is
  // no room to the left or above, and once more elsewhere.
  const struct {
    QPoint tool;
    std::function<TFormPSDPreview*(TFormChara&)> edit;
  } cases[] = {{{0, 0}, editSetUp}, {{200, 80}, editSetUp}, {{0, 0}, editExpression}, {{320, 120}, editExpression}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tool.x()) + "," + std::to_string(c.tool.y()));
    fs::remove(bounds);
    Form = std::make_unique<TFormChara>();
    Form->show();
    Form->move(c.tool);
    TFormPSDPreview* preview = c.edit(*Form);
    ASSERT_TRUE(preview->isVisible());
    // frameGeometry includes the title bar and frame, so an overlap of the window decorations also
    // counts.
    const QRect shown = preview->frameGeometry(), tool = Form->frameGeometry();
    EXPECT_FALSE(shown.intersects(tool)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                         << shown.height();
    // The preview must lie wholly inside the available area of its own screen.
    EXPECT_TRUE(preview->screen()->availableGeometry().contains(shown));
    ReleaseMouse();
  }
}

// ---- one character's settings, saving, the chosen row ---------------------------

QAction* ToolButton(TCharaToolBar* bar, const char* name) {
  // Uses EXPECT rather than ASSERT, so a missing action is reported by name and the test goes on.
  QAction* action = bar->findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(action, nullptr) << name;
  return action;
}

// Clicks the centre of the row's rect, in viewport coordinates, as a user would.
void ClickRow(QListWidget* box, int row) {
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(row)).center());
}

// A double click on the clicked row opens the in-place editor; Enter keeps the text.
void EditRow(TListBoxEdit* box, int row, const QString& text) {
  const QPoint at = box->visualItemRect(box->item(row)).center();
  QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
  // The double click leaves the button held as far as the application knows.
  QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, at);
  // Asserted, so no text is typed when the editor did not open.
  ASSERT_TRUE(box->Editor()->isVisible());
  box->Editor()->setText(text);
  QTest::keyClick(box->Editor(), Qt::Key_Return);
}

// Each element's caption followed by its parts' captions, in list order.
std::vector<std::string> ElementCaptions(const TPSDElementList& elements) {
  // Parts are indented by two spaces, so a compare of the lists shows which element each part
  // belongs to.
  std::vector<std::string> captions;
  for (const auto& element : elements) {
    captions.push_back(element->GetCaption());
    for (const auto& part : element->Parts()) captions.push_back("  " + part->GetCaption());
  }
  return captions;
}

void ClickCharaRow(TFrameListViewChara* frame, int row) {
  TCharaPSDListView* list = frame->ListView();
  QTest::mouseClick(list->Viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
}

// Collects every selected row, so a test can check that exactly one row is highlighted, not just
// the current index.
std::vector<int> SelectedRows(TCharaPSDListView* list) {
  std::vector<int> rows;
  for (int row = 0; row < list->ItemCount(); ++row)
    if (list->Selected(row)) rows.push_back(row);
  return rows;
}

// A PSD named like the sample but kept in another folder is refused whether it is dropped, found
// in a dropped folder, or opened. Each way gives one error naming both paths and saying it cannot
// be registered. No character is added, the sample stays chosen, and its set-up file is unchanged
// byte for byte.
TEST_F(CharaTool, APsdNamedLikeARegisteredOneIsRefusedAndItsSettingsStay) {
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Form->FramePSD()->ListView()->ItemCopy();  // writes the set-up file of "sample"
  const fs::path setUps = PathFromUtf8(Chara()->GetCharaFileName());
  const std::string saved = ReadFileBytes(setUps);
  fs::create_directories(Pictures.Path() / "other");
  const std::string twin = SavePsd(ManyLayers(3), "other/sample.psd");
  TFrameListViewChara* list = Form->FrameList();
  // Stands in for the file dialog, so 開く adds exactly the twin.
  list->AskFiles = [&] { return std::vector<std::string>{twin}; };
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"drop", [&] { RunGuarded([&] { Form->DropFiles({twin}); }); }},
      {"folder drop", [&] { RunGuarded([&] { Form->DropFiles({PathToUtf8(Pictures.Path() / "other")}); }); }},
      {"開く", [&] { ToolButton(list->ToolBar(), "tbFileOpen")->trigger(); }},
  };
  for (const auto& [way, add] : ways) {
    SCOPED_TRACE(way);
    Errors.clear();
    add();
    EXPECT_EQ(Form->Charas().Count(), 1);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(twin), std::string::npos);
    EXPECT_NE(Errors[0].find(Psd), std::string::npos);
    EXPECT_NE(Errors[0].find("登録できません"), std::string::npos);
    EXPECT_EQ(Form->Chosen(), Chara());
    EXPECT_EQ(ReadFileBytes(setUps), saved);
  }
}

// Only PSD files are registered: the PSD files among the chosen or dropped
// paths are added, and the rest is named in one message.
TEST_F(CharaTool, PathsThatAreNoPsdFilesAreNamedAndThePsdFilesAmongThemAdded) {
  // The .png holds text, so only its name can mark it as a non-PSD.
  const std::string png = PathToUtf8(Pictures.Path() / "red.png");
  const std::string text = PathToUtf8(Pictures.Path() / "notes.txt");
  const std::string folder = PathToUtf8(Pictures.Path() / "texts");
  WriteFileAtomic(PathFromUtf8(png), "only its kind counts");
  WriteFileAtomic(PathFromUtf8(text), "text");
  fs::create_directories(PathFromUtf8(folder));
  WriteFileAtomic(PathFromUtf8(folder) / "a.txt", "text");
  TFrameListViewChara* list = Form->FrameList();
  const std::pair<const char*, std::function<void(const std::vector<std::string>&)>> ways[] = {
      {"開く",
       [&](const std::vector<std::string>& paths) {
         list->AskFiles = [paths] { return paths; };
         ToolButton(list->ToolBar(), "tbFileOpen")->trigger();
       }},
      {"drop on the window", [&](const std::vector<std::string>& paths) { DropFiles(Form.get(), paths); }},
      {"drop on the list", [&](const std::vector<std::string>& paths) { DropFiles(list->ListView(), paths); }},
  };
  // Gives each way a new PSD name (added1, added2, added3), because a repeated name would be
  // refused as a twin.
  int made = 0;
  for (const auto& [way, add] : ways) {
    SCOPED_TRACE(way);
    const int count = Form->Charas().Count();
    Errors.clear();
    // A lone non-PSD adds nothing and gives one message naming it.
    add({png});
    EXPECT_EQ(Form->Charas().Count(), count);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("PSD ファイル（.psd）のみ登録できます"), std::string::npos) << Errors[0];
    EXPECT_NE(Errors[0].find(png), std::string::npos) << Errors[0];

    const std::string psd = SavePsd(ManyLayers(2), "added" + std::to_string(++made) + ".psd");
    Errors.clear();
    // In a mixed set, only the PSD is added. One message names the PNG and the text file, says the
    // folder has no PSD, and does not name the added PSD.
    add({png, psd, text, folder});
    ASSERT_EQ(Form->Charas().Count(), count + 1);
    EXPECT_EQ(Form->Charas()[count]->FileName, psd);
    ASSERT_EQ(Errors.size(), 1u);
    for (const std::string& named : {png, text, "フォルダ「" + folder + "」には PSD ファイルがありません"})
      EXPECT_NE(Errors[0].find(named), std::string::npos) << named << "\n" << Errors[0];
    EXPECT_EQ(Errors[0].find(psd), std::string::npos) << Errors[0];
  }
}

// Switching through the editor pages and closing them writes no set-up file and leaves the element
// file's bytes unchanged.
TEST_F(CharaTool, LookingAtTheEditorPagesSavesNothing) {
  TFrameListViewCharaPSD* page = Form->FramePSD();
  const fs::path elements = PathFromUtf8(Chara()->GetElementFileName());
  const std::string elementBytes = ReadFileBytes(elements);  // made when first chosen
  page->ListView()->SetItemIndex(0);
  page->ViewChange(true);
  for (int index : {1, 2, 0, 1, 0}) Editor()->PageSwitch()->Activate(index);
  page->CloseButton()->click();
  EXPECT_FALSE(fs::exists(PathFromUtf8(Chara()->GetCharaFileName())));
  EXPECT_EQ(ReadFileBytes(elements), elementBytes);
}

// Renames Mouth and moves it to the top, renames a part of it and raises that part, and reverses
// Body's parts. A new window must then list the same elements and parts in the same order.
TEST_F(CharaTool, ElementAndPartEditsSurviveReopening) {
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Form->FramePSD()->ViewChange(true);
  Editor()->PageSwitch()->Activate(1);
  TFrameCharaPSDLipTalk* page = Editor()->FrameLipTalk();
  TListBoxEditColor* elements = page->FrameElement()->ListBox();
  TListBoxEditPart* parts = page->FrameParts()->ListBox();
  ASSERT_EQ(elements->count(), 3);
  ClickRow(elements, 1);  // Mouth: renamed and moved to the top
  EditRow(elements, 1, "くち");
  // Ctrl+Up moves the current element up one place, from row 1 to row 0.
  QTest::keyClick(elements, Qt::Key_Up, Qt::ControlModifier);
  // Row 0 is now くち, and its two parts are listed.
  ClickRow(elements, 0);
  ASSERT_EQ(parts->count(), 2);
  ClickRow(parts, 1);
  EditRow(parts, 1, "いー");
  // Moves いー from row 1 to row 0, so it becomes くち's first part.
  ToolButton(page->FrameParts()->ToolBar(), "tbUp")->trigger();
  ClickRow(elements, 2);  // Body: its parts reversed
  ToolButton(page->FrameParts()->ToolBar(), "tbReverce")->trigger();
  const std::vector<std::string> edited = ElementCaptions(Form->Elements());
  ASSERT_EQ(edited.front(), "くち");
  ASSERT_EQ(edited[1], "  いー");

  Form->close();
  Form = std::make_unique<TFormChara>();
  Form->show();
  EXPECT_EQ(ElementCaptions(Form->Elements()), edited);
}

// A character added by a drop, or by 開く, becomes the chosen row and the only highlighted one, and
// its picture is shown in the set-up list. 解除 removes the chosen third row, then chooses and
// highlights row 1, the last one left, without any error.
TEST_F(CharaTool, AddedCharactersAreChosenAndHighlighted) {
  TFrameListViewChara* list = Form->FrameList();
  RunGuarded([&] { Form->DropFiles({SavePsd(SampleCharacter(), "second.psd")}); });
  EXPECT_EQ(Form->Chosen(), Form->Charas()[1]);
  EXPECT_EQ(SelectedRows(list->ListView()), std::vector<int>{1});
  const std::string third = SavePsd(SampleCharacter(), "third.psd");
  list->AskFiles = [&] { return std::vector<std::string>{third}; };
  ToolButton(list->ToolBar(), "tbFileOpen")->trigger();
  ASSERT_EQ(Form->Charas().Count(), 3);
  EXPECT_EQ(Form->Chosen(), Form->Charas()[2]);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(SelectedRows(list->ListView()), std::vector<int>{2});
  EXPECT_EQ(Form->FramePSD()->ListView()->PictureFileName(), third);
  // "解除" removes the highlighted, chosen one.
  list->Confirm = [](const std::string&) { return mrOk; };
  ToolButton(list->ToolBar(), "tbDelete")->trigger();
  ASSERT_EQ(Form->Charas().Count(), 2);
  EXPECT_EQ(Form->Charas().IndexOfFileName(third), -1);
  EXPECT_EQ(Form->Chosen(), Form->Charas()[1]);
  EXPECT_EQ(SelectedRows(list->ListView()), std::vector<int>{1});
  EXPECT_TRUE(Errors.empty());
}

// Without the fixture's drop, the first file opened into an empty tool is chosen, highlighted, and
// shown with one set-up.
TEST_F(CharaUiTest, TheFirstCharacterOpenedIsChosenAndShown) {
  RegisterCharaAliasKinds();
  TFormChara form;
  form.show();
  const std::string psd = SavePsd(SampleCharacter());
  form.FrameList()->AskFiles = [&] { return std::vector<std::string>{psd}; };
  ToolButton(form.FrameList()->ToolBar(), "tbFileOpen")->trigger();
  ASSERT_EQ(form.Charas().Count(), 1);
  EXPECT_EQ(form.Chosen(), form.Charas()[0]);
  EXPECT_EQ(SelectedRows(form.FrameList()->ListView()), std::vector<int>{0});
  EXPECT_EQ(form.FramePSD()->ListView()->ItemCount(), 1);
  EXPECT_EQ(form.FramePSD()->ListView()->PictureFileName(), psd);
}

// Four broken inputs: a text file named .psd, the sample cut to 100 bytes, an oversized header
// followed by one extra byte, and a registered file that is later deleted. Each gives one message
// naming the file, 読み込めません for the first three and 見つかりません for the missing one. The character
// stays chosen, with no layers.
TEST_F(CharaTool, UnreadableOrMissingPsdsAreNamedInJapanese) {
  const std::string notPsd = PathToUtf8(Pictures.Path() / "notes.psd");
  WriteFileAtomic(PathFromUtf8(notPsd), "just some text, no picture");
  const std::string whole = ReadFileBytes(PathFromUtf8(Psd));
  const std::string cut = PathToUtf8(Pictures.Path() / "cut.psd");
  WriteFileAtomic(PathFromUtf8(cut), whole.substr(0, 100));
  // A header claiming a canvas of 8000 x 8000 pixels in 41 bytes.
  std::vector<uint8_t> claiming = ClaimingPsdBytes(8000, 8000, 1);
  claiming.push_back(0);
  const std::string canvas = PathToUtf8(Pictures.Path() / "canvas.psd");
  WriteFileAtomic(PathFromUtf8(canvas), std::string(claiming.begin(), claiming.end()));
  const std::string gone = SavePsd(SampleCharacter(), "gone.psd");
  // Registered while the file exists, then deleted, so the list holds a character whose file is
  // gone.
  RunGuarded([&] { Form->DropFiles({gone}); });
  fs::remove(PathFromUtf8(gone));
  // The sample in row 0 is chosen first, so clicking the missing file's row later is a change of
  // character.
  ClickCharaRow(Form->FrameList(), 0);
  const std::pair<std::string, const char*> cases[] = {
      {notPsd, "読み込めません"}, {cut, "読み込めません"}, {canvas, "読み込めません"}, {gone, "見つかりません"}};
  for (const auto& [file, words] : cases) {
    SCOPED_TRACE(file);
    Errors.clear();
    const int row = Form->Charas().IndexOfFileName(file);
    // Files not yet listed are dropped. The missing file is already listed, so its row is clicked
    // instead.
    if (row < 0)
      RunGuarded([&] { Form->DropFiles({file}); });
    else
      ClickCharaRow(Form->FrameList(), row);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("PSD ファイル「" + file + "」"), std::string::npos) << Errors[0];
    EXPECT_NE(Errors[0].find(words), std::string::npos) << Errors[0];
    EXPECT_TRUE(Form->PictureMissing());
    EXPECT_EQ(Form->PsdImage().Layers().Count(), 0);
    EXPECT_EQ(Form->Chosen()->FileName, file);
  }
}

// Every named button of the window's visible bars: shown whole, inside its
// bar and the window (none behind an overflow menu).
void ExpectEveryButtonInReach(QWidget* window) {
  QApplication::processEvents();  // the layouts settle
  int checked = 0;
  for (QAction* action : window->findChildren<QAction*>()) {
    // An action counts as part of its parent widget's bar. Unnamed actions, and actions of hidden
    // bars, are skipped.
    auto* bar = qobject_cast<QWidget*>(action->parent());
    if (action->objectName().isEmpty() || bar == nullptr || !bar->isVisible()) continue;
    QToolButton* button = nullptr;
    for (QToolButton* candidate : bar->findChildren<QToolButton*>())
      if (candidate->defaultAction() == action) button = candidate;
    ASSERT_NE(button, nullptr) << action->objectName().toStdString();
    EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
    // The button's rect, mapped into the bar and then into the window, must lie inside each, so no
    // button is clipped or pushed out of reach.
    const QRect inBar(button->mapTo(bar, QPoint(0, 0)), button->size());
    EXPECT_TRUE(bar->rect().contains(inBar)) << action->objectName().toStdString();
    const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << action->objectName().toStdString();
    ++checked;
  }
  // At least one button must be checked, so a window in which nothing matched fails.
  EXPECT_GT(checked, 0);
}

// Checked at the default 520x478 on the set-up page, on each of the editor's three pages, on the
// expression page, and in the expression editor.
TEST_F(CharaTool, EveryToolButtonIsInReachAtTheDefaultSize) {
  ASSERT_EQ(Form->size(), QSize(520, 478));
  const auto check = [this](const char* where) {
    SCOPED_TRACE(where);
    ExpectEveryButtonInReach(Form.get());
  };
  check("立ち絵");
  Form->FramePSD()->ListView()->SetItemIndex(0);
  Form->FramePSD()->ViewChange(true);
  for (int page : {0, 1, 2}) {
    Editor()->PageSwitch()->Activate(page);
    check(page == 0 ? "服装" : page == 1 ? "目パチ・口パク" : "設定");
  }
  Form->PageSwitch()->Activate(1);
  check("表情");
  Form->FrameFace()->ListView()->SetItemIndex(0);
  Form->FrameFace()->EditSelected();
  check("表情の編集");
}

// On both bars, the two zoom icons offer the same sizes and render at 32x32, and their buttons are
// equally tall.
TEST_F(CharaTool, TheZoomButtonsAreAPair) {
  for (TCharaToolBar* bar : {Form->FramePSD()->ToolBar(), Form->FrameFace()->ToolBar()}) {
    QAction* zoomIn = ToolButton(bar, "tbZoomIn");
    QAction* zoomOut = ToolButton(bar, "tbZoomOut");
    EXPECT_EQ(zoomIn->icon().availableSizes(), zoomOut->icon().availableSizes());
    EXPECT_EQ(zoomIn->icon().actualSize(QSize(32, 32)), QSize(32, 32));
    EXPECT_EQ(zoomOut->icon().actualSize(QSize(32, 32)), QSize(32, 32));
    EXPECT_EQ(bar->widgetForAction(zoomIn)->sizeHint().height(), bar->widgetForAction(zoomOut)->sizeHint().height());
  }
}

// 拡大 and 縮小 wrap as one: side by side on the same row at the default size
// and at every width around it, on the set-up list's bar and the expression list's.
TEST_F(CharaTool, TheZoomButtonsWrapTogether) {
  const QSize designed = Form->size();
  const auto expectSideBySide = [](TCharaToolBar* bar, const char* where) {
    QApplication::processEvents();  // the layouts settle
    QWidget* in = bar->widgetForAction(ToolButton(bar, "tbZoomIn"));
    QWidget* out = bar->widgetForAction(ToolButton(bar, "tbZoomOut"));
    ASSERT_TRUE(in && out && in->isVisible() && out->isVisible()) << where;
    EXPECT_EQ(out->y(), in->y()) << where << " at bar width " << bar->width();
    EXPECT_GT(out->x(), in->x()) << where << " at bar width " << bar->width();
  };
  for (int page : {0, 1}) {
    Form->PageSwitch()->Activate(page);
    TCharaToolBar* bar = page == 0 ? Form->FramePSD()->ToolBar() : Form->FrameFace()->ToolBar();
    const char* where = page == 0 ? "立ち絵" : "表情";
    Form->resize(designed);
    expectSideBySide(bar, where);
    // Widths from 200 below to 300 above the designed width, in steps of 10. For a 520-pixel
    // window that is 320 to 820, which is 51 widths.
    for (int width = designed.width() - 200; width <= designed.width() + 300; width += 10) {
      Form->resize(width, designed.height());
      expectSideBySide(bar, where);
    }
  }
  Form->resize(designed);
}

// ---- dragging out and the editor's focused object ---------------------------------

// Presses the row and moves away with the button held, as a user starting a
// drag does; the files the frame offers.
std::vector<std::string> DragOut(TDragShellFile* drag, TListViewEx* list, int row) {
  // The executor replaces the real drag and collects each URL's local path. It captures offered by
  // reference, so it is cleared before offered is returned.
  std::vector<std::string> offered;
  drag->SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
  });
  DragAway(list->Viewport(), list->ItemRect(row).center(), QPoint(0, 20));
  drag->SetDragExecutor(nullptr);
  return offered;
}

std::string OnlyFileText(const std::vector<std::string>& files) {
  EXPECT_EQ(files.size(), 1u);
  // Returns empty text on a wrong count, so the caller's compare fails instead of reading a
  // missing entry.
  return files.size() == 1 ? ReadFileBytes(PathFromUtf8(files[0])) : std::string();
}

// Unlike ToolButton, clicks the button widget itself, and first asserts that it is visible and
// enabled, as a user's click needs.
void ClickButton(TCharaToolBar* bar, const char* name) {
  QAction* action = bar->findChild<QAction*>(QString::fromLatin1(name));
  ASSERT_NE(action, nullptr) << name;
  QWidget* button = bar->widgetForAction(action);
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Each drag's file is compared with text written for the same settings. Mode 1 is compared with
// literal lines; with every style on, it is compared with a TAliasManager built from the set-up
// and elements. Modes 2 and 3, an expression, and the character list follow.
TEST_F(CharaTool, EachDragOffersWhatTheAliasWriterWrites) {
  // Enlarged so that every bar button clicked below is visible and enabled.
  Form->resize(1200, 800);
  TFrameListViewCharaPSD* page = Form->FramePSD();
  page->ListView()->SetItemIndex(0);
  page->ViewChange(true);
  ClickTree("*coat");
  page->ViewChange(false);
  const std::string costume = SetUp0()->Dress().LayerStr;
  ASSERT_FALSE(costume.empty());
  TPSDConfigBase& b = SetUp0()->Base();
  // These values show the file's rounding: Y -20.126 is written as -20.13, RotateZ 359.999 as
  // 360.00, and AspectRatio -12.3456 as -12.346, with three places like 拡大率.
  b.X = 10.5;
  b.Y = -20.126;
  b.Z = 1;
  b.CenterX = 2;
  b.RotateZ = 359.999;
  b.Scale = 80;
  b.AspectRatio = -12.3456;
  b.Transparent = 30;
  b.BlendMode = "加算";
  b.Volume = 50;
  b.Inversion = 1;
  // With every style off, mode 1's text carries none of the elements' filters or expressions.
  b.EyeStyle = b.LipStyle = b.SongStyle = b.FaceStyle = 0;

  // Mode 1: the PSD character object.
  EXPECT_EQ(OnlyFileText(DragOut(page->Drag(), page->ListView(), 0)), Lines({"[0]",
                                                                             "layer=2",
                                                                             "frame=30,110",
                                                                             "[0.0]",
                                                                             "effect.name=動画ファイル",
                                                                             "再生位置=0.000,33333.300,再生範囲,0",
                                                                             "再生速度=100.00",
                                                                             "ファイル=" + Psd,
                                                                             "トラック=0",
                                                                             "ループ再生=0",
                                                                             "音声付き=0",
                                                                             "YUV=",
                                                                             "[0.1]",
                                                                             "effect.name=映像再生",
                                                                             "X=10.50",
                                                                             "Y=-20.13",
                                                                             "Z=1.00",
                                                                             "中心X=2.00",
                                                                             "中心Y=0.00",
                                                                             "中心Z=0.00",
                                                                             "X軸回転=0.00",
                                                                             "Y軸回転=0.00",
                                                                             "Z軸回転=360.00",
                                                                             "拡大率=80.000",
                                                                             "縦横比=-12.346",
                                                                             "透明度=30.00",
                                                                             "合成モード=加算",
                                                                             "音量=50.00",
                                                                             "[0.2]",
                                                                             "effect.name=翠雲堂2 PSD View",
                                                                             "PSDファイル=" + Psd,
                                                                             "反転=左右反転",
                                                                             "服装データ=" + costume}));
  // With every style on, the filters and expressions of the character's elements join.
  b.EyeStyle = b.LipStyle = b.SongStyle = b.FaceStyle = 1;
  TAliasManager writer;
  auto* psd = writer.Add<TAliasManagerObjectPsd>();
  ASSERT_NE(psd, nullptr);
  psd->PSDConfig = SetUp0();
  psd->Elements = &Form->Elements();
  EXPECT_EQ(OnlyFileText(DragOut(page->Drag(), page->ListView(), 0)), writer.SaveToText());

  // Mode 2: the costume object.
  ClickButton(page->ToolBar(), "tbWear");
  ASSERT_EQ(page->DragMode(), 2);
  EXPECT_EQ(
      OnlyFileText(DragOut(page->Drag(), page->ListView(), 0)),
      Lines({"[0]", "layer=2", "frame=30,110", "[0.0]", "effect.name=服装設定@Pelmora2_Script", "服装=" + costume}));

  // Mode 3: the picture with the set-up's costume, whatever the preview shows.
  ClickButton(page->ToolBar(), "tbPicture");
  ASSERT_EQ(page->DragMode(), 3);
  // The preview is reset to its initial visibility, so the coat can appear in the dragged picture
  // only if the picture comes from the set-up's costume.
  Form->PsdImage().VisibleInit();
  Form->PsdImage().Render();
  const Bitmap initial = Form->PsdImage().Bitmap();
  const std::vector<std::string> png = DragOut(page->Drag(), page->ListView(), 0);
  ASSERT_EQ(png.size(), 1u);
  EXPECT_EQ(PathFromUtf8(png[0]).filename(), "Temp.png");
  TBitmapEx dragged;
  dragged.LoadFromFile(PathFromUtf8(png[0]));
  TPSDImageAviUtl2 expected;
  expected.LoadFromFile(PathFromUtf8(Psd));
  expected.SetLayerVisibleString(costume);
  expected.Render();
  // Must match, pixel for pixel, a fresh image loaded from the PSD with the costume string
  // applied.
  EXPECT_TRUE(static_cast<const Bitmap&>(dragged) == expected.Bitmap());
  EXPECT_FALSE(initial == expected.Bitmap()) << "the coat must show in the picture";

  // An expression: the expression object with a copy of its parts.
  TFrameListViewFace* faces = Form->FrameFace();
  Form->PageSwitch()->Activate(1);
  faces->ListView()->SetItemIndex(0);
  faces->EditSelected();
  faces->FrameEdit()->PanelElement()->Row(0)->FComboBox->setCurrentIndex(2);  // closed
  QTest::mouseClick(faces->CloseButton(), Qt::LeftButton);
  ASSERT_EQ(Form->Faces()[0]->Faces.Count(), 1);
  TAliasManager faceWriter;
  auto* face = faceWriter.Add<TAliasManagerScriptFace>();
  ASSERT_NE(face, nullptr);
  // The writer gets a copy of the expression's saved parts, which is what the drag should write.
  face->Faces.Assign(Form->Faces()[0]->Faces);
  const std::string faceText = OnlyFileText(DragOut(faces->Drag(), faces->ListView(), 0));
  EXPECT_EQ(faceText, faceWriter.SaveToText());
  EXPECT_NE(faceText.find("effect.name=表情設定@Pelmora2_Script"), std::string::npos) << faceText;

  // A character from the list: a default set-up of its picture without elements.
  TCharaPSDItem defaults;
  defaults.Base().PSDFile = Psd;
  TAliasManager charaWriter;
  auto* chara = charaWriter.Add<TAliasManagerObjectPsd>();
  ASSERT_NE(chara, nullptr);
  chara->PSDConfig = &defaults;
  EXPECT_EQ(OnlyFileText(DragOut(Form->FrameList()->Drag(), Form->FrameList()->ListView(), 0)),
            charaWriter.SaveToText());
}

// The tools as they run inside the editor: the stand-in's timeline behind the edit handle.
class CharaToolInEditor : public CharaTool {
 protected:
  std::unique_ptr<THost> Host;

  // The host, its edit handle and the inside-editor flag are all in place before CharaTool::SetUp
  // creates the form.
  void SetUp() override {
    Host = std::make_unique<THost>();
    EditHandle = Host->EditHandle();
    InsideEditorFlag = true;
    CharaTool::SetUp();
    Form->resize(1200, 800);
  }
  // The reverse of SetUp: the form goes before the flag, the handle and the host it was built
  // against.
  void TearDown() override {
    CharaTool::TearDown();
    InsideEditorFlag = false;
    EditHandle = nullptr;
    Host.reset();
  }
  // A character object with the given placement, focused in the editor.
  TTimelineObject* FocusCharacter(double x, double scale, const char* blend, int32_t layer) {
    TCharaPSDItem placed;
    placed.Base().PSDFile = Psd;
    placed.Base().X = x;
    placed.Base().Scale = scale;
    placed.Base().BlendMode = blend;
    TAliasManager writer;
    auto* object = writer.Add<TAliasManagerObjectPsd>();
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    object->PSDConfig = &placed;
    std::string error;
    TTimelineObject* obj = Host->Timeline().CreateFromAlias(writer.SaveToText(), layer, 0, 100, &error);
    EXPECT_NE(obj, nullptr) << error;
    Host->Timeline().SetFocus(obj);
    return obj;
  }
  std::string Item(const TTimelineObject* obj, const char* item) {
    return Host->Timeline().GetItemValue(obj, "映像再生", item).value_or("<none>");
  }
  TCharaPSDList Saved() {
    TCharaPSDList saved;
    Chara()->LoadCharaPSD(saved);
    return saved;
  }
  std::string GridValue(TConfigPanel* panel, const std::string& name) {
    TListViewRTTI* grid = panel->ListView();
    for (int row = 0; row < grid->ItemCount(); ++row)
      if (grid->Item(row).Caption == name && !grid->Item(row).SubItems.empty()) return grid->Item(row).SubItems[0];
    return "<none>";
  }
};

// The page's 読込 copies the focused object's placement into the set-up and saves it at once. The
// editor's 読込 picks up later changes made in the timeline and keeps X. Each 書込 goes to whichever
// object has the focus at that moment.
TEST_F(CharaToolInEditor, ThePlacementIsReadFromAndWrittenToTheFocusedObject) {
  TFrameListViewCharaPSD* page = Form->FramePSD();
  page->ListView()->SetItemIndex(0);
  TTimelineObject* first = FocusCharacter(120, 80, "加算", 1);
  ASSERT_NE(first, nullptr);

  // The page's "読込": read and saved at once.
  ClickButton(page->ToolBar(), "tbRead");
  EXPECT_DOUBLE_EQ(SetUp0()->Base().X, 120);
  EXPECT_DOUBLE_EQ(SetUp0()->Base().Scale, 80);
  EXPECT_EQ(SetUp0()->Base().BlendMode, "加算");
  TCharaPSDList saved = Saved();
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_DOUBLE_EQ(saved[0]->Base().X, 120);
  EXPECT_EQ(saved[0]->Base().BlendMode, "加算");

  // The set-up editor's "読込" after the object was moved in the editor.
  page->ViewChange(true);
  Editor()->PageSwitch()->Activate(2);
  TFrameCharaPSDConfig* config = Editor()->FrameConfig();
  ASSERT_TRUE(Host->Timeline().SetItemValue(first, "映像再生", "Y", "-45.5"));
  ASSERT_TRUE(Host->Timeline().SetItemValue(first, "映像再生", "透明度", "30"));
  ClickButton(config->ReadWriteBar(), "tbRead");
  EXPECT_DOUBLE_EQ(SetUp0()->Base().Y, -45.5);
  EXPECT_DOUBLE_EQ(SetUp0()->Base().Transparent, 30);
  // The config grid shows the newly read value without being reopened.
  EXPECT_EQ(GridValue(Editor()->FrameConfig()->PanelBase(), "Y"), "-45.5");
  saved = Saved();
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_DOUBLE_EQ(saved[0]->Base().Y, -45.5);
  EXPECT_DOUBLE_EQ(saved[0]->Base().X, 120);

  // The set-up editor's "書込".
  SetUp0()->Base().X = -33;
  SetUp0()->Base().RotateZ = 90;
  ClickButton(Editor()->FrameConfig()->ReadWriteBar(), "tbWrite");
  EXPECT_EQ(Item(first, "X"), "-33");
  EXPECT_EQ(Item(first, "Z軸回転"), "90");
  EXPECT_EQ(Item(first, "Y"), "-45.5");

  // The page's "書込" goes to whichever object has the focus now.
  page->ViewChange(false);
  TTimelineObject* second = FocusCharacter(0, 100, "通常", 2);
  ASSERT_NE(second, nullptr);
  SetUp0()->Base().Scale = 150;
  ClickButton(page->ToolBar(), "tbWrite");
  EXPECT_EQ(Item(second, "拡大率"), "150");
  EXPECT_EQ(Item(second, "X"), "-33");
  EXPECT_EQ(Item(second, "合成モード"), "加算");
  // The first object lost the focus, so it keeps its scale of 80.
  EXPECT_EQ(Item(first, "拡大率"), "80");
}

}  // namespace
}  // namespace p2test
