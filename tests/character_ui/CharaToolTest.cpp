#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <memory>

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
#include "character/ui/CharaPSDPartsFrame.h"
#include "character/ui/CharaPSDTestFrame.h"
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
#include "foundation/BitmapEx.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ToolBarPanelManager.h"

namespace p2::test {
namespace {

namespace fs = std::filesystem;

// ---- plain rules ----------------------------------------------------------------

TEST(LayerNames, StripMarksAndCollectWhatTheCostumeSwitchesOn) {
  EXPECT_EQ(StripLayerMarks("*!# coat "), "coat");
  EXPECT_EQ(StripLayerMarks("@+-"), "");
  EXPECT_EQ(StripLayerMarks("a*b"), "a*b");
}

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

TEST(CharaUnregister, KeepsOneCharacterAndSharedFiles) {
  TCharaList charas;
  for (const char* file : {"/a/x.psd", "/b/x.psd", "/c/y.psd", "/d/z.psd", "/e/w.psd"}) charas.AddNew()->FileName = file;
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
  std::unique_ptr<TFormChara> Form;
  std::string Psd;

  void SetUp() override {
    CharaUiTest::SetUp();
    RegisterCharaAliasKinds();
    Psd = SavePsd(SampleCharacter(), "sample.psd");
    Form = std::make_unique<TFormChara>();
    Form->show();
    Form->DropFiles({Psd});
    ASSERT_EQ(Form->Charas().Count(), 1);
  }
  void TearDown() override { Form.reset(); }
  TFrameCharaPSDEdit* Editor() { return Form->FramePSD()->FrameEdit(); }
  TCharaPSDItem* SetUp0() { return Form->CharaPSDs()[0]; }
  TCharaItem* Chara() { return Form->Charas()[0]; }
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
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
};

TEST_F(CharaTool, ADroppedPsdIsChosenWithOneSetUpAndOneExpression) {
  EXPECT_EQ(Form->FramePSD()->ListView()->ItemCount(), 1);
  EXPECT_EQ(Form->FramePSD()->ListView()->Item(0).Caption, "新しい立ち絵");
  EXPECT_EQ(Form->FrameFace()->ListView()->Item(0).Caption, "新しい表情");
  EXPECT_FALSE(Form->PictureMissing());
  EXPECT_EQ(Form->Elements().Count(), 3);  // Eyes, Mouth and the costumes of Body
  // Not saved until changed.
  EXPECT_FALSE(fs::exists(PathFromUtf8(Chara()->GetCharaFileName())));
}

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
  page->FrameParts()->EyeBlinkChange(1);                          // a level change is saved...
  EXPECT_EQ(SetUp0()->Dress().LayerStr, costume);                 // ...with the costume as it was
  EXPECT_NE(SetUp0()->EyeSyncBlink().GetEyes(1), 0);
  EXPECT_EQ(SetUp0()->Base().EyeStyle, 1);
  TCharaPSDList saved;
  Chara()->LoadCharaPSD(saved);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved[0]->Dress().LayerStr, costume);
  Editor()->PageSwitch()->Activate(2);  // leaving the page restores the picture
  EXPECT_EQ(Form->PsdImage().GetLayerVisibleString(), costume);
}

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

TEST_F(CharaTool, UnregisteringKeepsFilesSharedByAnotherCharacter) {
  fs::create_directories(Pictures.Path() / "other");
  const std::string twin = SavePsd(SampleCharacter(), "other/sample.psd");
  Form->DropFiles({twin, SavePsd(SampleCharacter(), "third.psd")});
  ASSERT_EQ(Form->Charas().Count(), 3);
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

TEST_F(CharaTool, ZoomStepsSurviveClosingTheWindow) {
  Form->FramePSD()->ListView()->ZoomIn();
  EXPECT_EQ(Form->Bound().PSDZoomIndex, 3);
  Form->close();
  Form = std::make_unique<TFormChara>();
  Form->show();
  EXPECT_EQ(Form->FramePSD()->ZoomIndex(), 3);
}

}  // namespace
}  // namespace p2::test
