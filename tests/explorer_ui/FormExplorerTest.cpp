#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

#include "common/FailureBoxes.h"
#include "common/FullDisk.h"
#include "common/MessageBoxWatch.h"
#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerListPage.h"
#include "explorer/ui/FormExplorer.h"
#include "explorer_ui/ExplorerUiFixture.h"
#include "foundation/ui/UiErrorBoundary.h"

using namespace p2;
using namespace p2test;

namespace {

class FormExplorerTest : public ExplorerUiTest {
 protected:
  void TearDown() override {
    CloseForm();
    ExplorerUiTest::TearDown();
  }
  // Closes the window, which frees itself.
  void CloseForm() {
    if (!form) return;
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TFormExplorer& Open() {
    form = CreateFormExplorer();
    form->show();
    return *form;
  }
  TFrameExplorerHist& Hist() { return *form->FrameHist(); }
  TFrameExplorerListView& Page() { return *form->FrameExplorer(); }
  std::vector<std::string> HistFolders() {
    std::vector<std::string> folders;
    for (const auto& hist : form->Hists()) folders.push_back(hist->FolderName);
    return folders;
  }
  void Drop(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &drop);
  }
  void ClickRow(int row) {
    QListWidget* list = Hist().ListBox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
  }
  // Row for row the history's entries, each with its caption.
  void ExpectRowsShowTheHistory() {
    TListBoxExplorerHist* list = Hist().ListBox();
    ASSERT_EQ(list->count(), form->Hists().Count());
    for (int row = 0; row < list->count(); ++row) {
      const TExplorerHistItem* hist = form->Hists().GetHists(row);
      EXPECT_EQ(list->Hist(row), hist) << row;
      EXPECT_FALSE(hist->Name.empty()) << row;
      EXPECT_EQ(list->RowText(row), hist->Name) << row;
    }
  }
  // Each row clicked shows its folder as its kind.
  void ClickEveryRow() {
    for (int row = 0; row < Hist().ListBox()->count(); ++row) {
      ClickRow(row);
      EXPECT_EQ(Hist().ListBox()->ItemIndex(), row);
      EXPECT_EQ(Page().Folder(), WithTrailingSlash(HistFolders()[static_cast<size_t>(row)])) << row;
      EXPECT_EQ(Page().Explorer()->Folder(), Page().Folder()) << row;
      EXPECT_EQ(Page().Style(), form->Hists().GetHists(row)->Style) << row;
    }
  }
  size_t ErrorsNaming(const std::string& file) const {
    return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [&](const std::string& error) {
      return error.find("ファイルを書き込めません: " + file) != std::string::npos;
    }));
  }

  QPointer<TFormExplorer> form;
};

TEST_F(FormExplorerTest, FirstStartShowsThePicturesFolderAsAnAliasList) {
  Open();
  EXPECT_TRUE(ToolFormOpenFlags.Explorer);
  ASSERT_EQ(form->Hists().Count(), 1);
  EXPECT_EQ(form->Hists().GetHists(0)->FolderName, (home / "Pictures").string());
  EXPECT_EQ(form->Hists().GetHists(0)->Style, esAlias);
  EXPECT_EQ(Hist().CheckedStyle(), esAlias);
  EXPECT_NE(dynamic_cast<TExplorerListViewAlias*>(Page().Explorer()), nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Explorer"));
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  CloseForm();
  EXPECT_FALSE(ToolFormOpenFlags.Explorer);
  EXPECT_TRUE(fs::exists(Explorer() + "ExplorerWindow.ini"));
  EXPECT_TRUE(form.isNull()) << "the window frees itself";
}

TEST_F(FormExplorerTest, DropsOpenFoldersAndFilesFoldersButNotAliasFilesNorRightAfterAClick) {
  MakePictures();
  std::ofstream(home / "x.object") << "x";
  Open();
  Drop({(home / "x.object").string()});
  EXPECT_EQ(form->Hists().Count(), 1);
  Drop({pictures.string()});
  ASSERT_EQ(form->Hists().Count(), 2);
  EXPECT_EQ(HistFolders()[0], pictures.string());
  EXPECT_EQ(form->Hists().GetHists(0)->Style, esPicture);
  EXPECT_EQ(Page().Folder(), pictures.string() + "/");
  EXPECT_NE(dynamic_cast<TExplorerListViewPicture*>(Page().Explorer()), nullptr);
  EXPECT_EQ(Page().Explorer()->ItemCount(), 3);
  EXPECT_TRUE(Page().PanelConfig()->isVisible()) << "the grid of the first entry";
  // A file of that folder adds the folder with its trailing "/": one list file serves both.
  Drop({(pictures / "a.png").string()});
  ASSERT_EQ(form->Hists().Count(), 3);
  EXPECT_EQ(HistFolders()[0], pictures.string() + "/");
  EXPECT_EQ(Page().Folders().Count(), 2) << "the Pictures folder and this one";
  // Dropping a folder already in the history selects it.
  Drop({pictures.string()});
  EXPECT_EQ(form->Hists().Count(), 3);
  EXPECT_EQ(Hist().ListBox()->ItemIndex(), 1);
  // Within a second of a click on a history row drops are ignored.
  ClickRow(2);
  EXPECT_TRUE(form->DandDDisabled());
  fs::create_directories(home / "other");
  Drop({(home / "other").string()});
  EXPECT_EQ(form->Hists().Count(), 3);
  ASSERT_TRUE(PumpUntil([&] { return !form->DandDDisabled(); }));
  Drop({(home / "other").string()});
  EXPECT_EQ(form->Hists().Count(), 4);
}

TEST_F(FormExplorerTest, KindButtonsReshowTheFolderAndAreSaved) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  ASSERT_NE(dynamic_cast<TExplorerListViewPicture*>(Page().Explorer()), nullptr);
  Hist().StyleButton(esSound)->click();
  EXPECT_NE(dynamic_cast<TExplorerListViewSound*>(Page().Explorer()), nullptr);
  EXPECT_EQ(Page().Style(), esSound);
  EXPECT_EQ(Hist().CheckedStyle(), esSound);
  EXPECT_FALSE(Page().ZoomInButton()->isEnabled());
  EXPECT_EQ(Page().ListViewConfig()->ItemCount(), 8);
  TExplorerHistList saved;
  saved.Filename = Explorer() + kExplorerHistFile;
  saved.LoadFromFile();
  EXPECT_EQ(saved.GetHists(0)->Style, esSound);
  Hist().StyleButton(esNormal)->click();
  EXPECT_NE(dynamic_cast<TExplorerListViewNormal*>(Page().Explorer()), nullptr);
  EXPECT_FALSE(Page().PanelConfig()->isVisible()) << "normal entries have no settings";
}

// Whatever moves the highlight, the page shows that row's folder and its kind
// button is pressed, so 削除 and the kind buttons act on the folder shown.
TEST_F(FormExplorerTest, KeysInTheHistoryShowTheRowTheyMoveTo) {
  MakePictures();
  fs::create_directories(home / "sounds");
  Open();
  form->OpenFolder((home / "sounds").string());
  Hist().StyleButton(esSound)->click();
  form->OpenFolder(pictures.string());
  ASSERT_EQ(HistFolders(),
            (std::vector<std::string>{pictures.string(), (home / "sounds").string(), (home / "Pictures").string()}));
  ClickRow(0);
  const struct {
    Qt::Key key;
    int row;
    int style;
  } moves[] = {{Qt::Key_Down, 1, esSound},
               {Qt::Key_End, 2, esAlias},
               {Qt::Key_Up, 1, esSound},
               {Qt::Key_Home, 0, esPicture},
               {Qt::Key_PageDown, 2, esAlias}};
  for (const auto& move : moves) {
    QTest::keyClick(Hist().ListBox(), move.key);
    ASSERT_EQ(Hist().ListBox()->ItemIndex(), move.row) << move.key;
    EXPECT_EQ(Page().Folder(), HistFolders()[static_cast<size_t>(move.row)] + "/") << move.key;
    EXPECT_EQ(Page().Style(), move.style) << move.key;
    EXPECT_EQ(Hist().CheckedStyle(), move.style) << move.key;
  }
  QTest::keyClick(Hist().ListBox(), Qt::Key_Up);
  Hist().DeleteButton()->click();
  EXPECT_EQ(HistFolders(), (std::vector<std::string>{pictures.string(), (home / "Pictures").string()}));
  EXPECT_EQ(Page().Folder(), (home / "Pictures").string() + "/");
}

TEST_F(FormExplorerTest, DeletingAHistoryEntryForgetsItsListAndShowsTheNext) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  const int folderIndex = Page().Folders().IndexOfFolderName(pictures.string() + "/");
  ASSERT_GE(folderIndex, 0);
  const std::string listFile = Explorer() + Page().Folders().GetFolders(folderIndex)->FileName;
  ASSERT_TRUE(fs::exists(listFile));
  QTest::keyClick(Hist().ListBox(), Qt::Key_Delete);
  EXPECT_FALSE(fs::exists(listFile));
  EXPECT_EQ(Page().Folders().IndexOfFolderName(pictures.string() + "/"), -1);
  ASSERT_EQ(form->Hists().Count(), 1);
  EXPECT_EQ(Page().Folder(), (home / "Pictures").string() + "/");
  EXPECT_EQ(Hist().ListBox()->ItemIndex(), 0);
  // The last entry cannot be deleted.
  Hist().DeleteButton()->click();
  EXPECT_EQ(form->Hists().Count(), 1);
}

TEST_F(FormExplorerTest, HistoryRowsMoveRenameAndOpenWithTheFolderDialog) {
  MakePictures();
  Open();
  Hist().DlgOpen = [&](QWidget*, const std::string&) { return pictures.string(); };
  Hist().OpenButton()->click();
  EXPECT_EQ(HistFolders()[0], pictures.string());
  EXPECT_EQ(Page().Folder(), pictures.string() + "/");
  QTest::keyClick(Hist().ListBox(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(HistFolders()[1], pictures.string());
  EXPECT_EQ(Hist().ListBox()->ItemIndex(), 1);
  QTest::keyClick(Hist().ListBox(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(HistFolders()[1], pictures.string());
  // A double click edits the caption; Return keeps it in the history file.
  QListWidget* list = Hist().ListBox();
  const QPoint row1 = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
  ASSERT_TRUE(Hist().ListBox()->IsEditing());
  Hist().ListBox()->Editor()->setText(QStringLiteral("写真"));
  QTest::keyClick(Hist().ListBox()->Editor(), Qt::Key_Return);
  TExplorerHistList saved;
  saved.Filename = Explorer() + kExplorerHistFile;
  saved.LoadFromFile();
  EXPECT_EQ(saved.GetHists(1)->Name, "写真");
  // A cancelled dialog does nothing.
  Hist().DlgOpen = [](QWidget*, const std::string&) { return std::string(); };
  Hist().OpenButton()->click();
  EXPECT_EQ(form->Hists().Count(), 2);
}

TEST_F(FormExplorerTest, TheZoomStepIsKeptForTheNextOpening) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  Page().ZoomInButton()->click();
  Page().ZoomInButton()->click();
  EXPECT_EQ(Page().Explorer()->ZoomIndex(), 4);
  CloseForm();
  ASSERT_TRUE(form.isNull());
  Open();
  EXPECT_EQ(form->Bound().PictureZoomIndex, 4);
  ASSERT_NE(dynamic_cast<TExplorerListViewPicture*>(Page().Explorer()), nullptr);
  EXPECT_EQ(Page().Explorer()->ZoomIndex(), 4);
}

TEST_F(FormExplorerTest, EditingTheGridSavesTheEntryList) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  int changes = 0;
  Page().OnDataChange = [&](QObject*) { ++changes; };
  TListViewRTTI* grid = Page().ListViewConfig();
  ASSERT_EQ(grid->ItemCount(), 13);
  grid->SetItemIndex(0);  // "X"
  grid->EditBegin(1);
  QApplication::processEvents();
  auto* edit = qobject_cast<QLineEdit*>(grid->ComponentEdit());
  ASSERT_NE(edit, nullptr);
  edit->setText("42");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(changes, 1);
  TExplorerFilePictureList saved;
  saved.Filename =
      Explorer() + Page().Folders().GetFolders(Page().Folders().IndexOfFolderName(pictures.string() + "/"))->FileName;
  saved.LoadFromFile();
  EXPECT_EQ(saved.GetFiles(0)->X, 42);
}

}  // namespace

namespace {

TEST_F(FormExplorerTest, AClickedRowFillsTheGridAndAFileThatGoesEmptiesIt) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  TExplorerListViewBase* view = Page().Explorer();
  const auto batches = CountWatchBatches(view->Watch());
  std::vector<TExplorerFileItem*> clicked;
  Page().OnListClick = [&](QObject*, TExplorerFileItem* entry) { clicked.push_back(entry); };
  QTest::mouseClick(view->ActiveView()->viewport(), Qt::LeftButton, Qt::NoModifier, view->ItemRect(1).center());
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], view->Entry(1));
  EXPECT_EQ(Page().ListViewConfig()->Propertys().Object(), view->Entry(1));
  // The shown entry's file leaves the folder: the grid lets go of it.
  ASSERT_TRUE(PumpUntil([&] { return *batches > 0; })) << "the watch's first look at the folder";
  fs::remove(pictures / "b.png");
  ASSERT_TRUE(PumpUntil([&] { return view->ItemCount() == 2; }));
  EXPECT_EQ(Page().ListViewConfig()->Propertys().Object(), nullptr);
  EXPECT_FALSE(Page().PanelConfig()->isVisible());
}

}  // namespace

namespace {

// The history file cannot be written (a folder stands in its place): what the
// user does to the history stays in it, the failure is reported once while it
// repeats, and every row keeps working; a folder gone from the disk leaves no
// row behind.
TEST_F(FormExplorerTest, AHistoryThatCannotBeSavedKeepsEveryChangeAndEveryRowWorks) {
  MakePictures();
  const fs::path gone = home / "gone", other = home / "other";
  fs::create_directories(gone);
  fs::create_directories(other);
  Open();
  form->OpenFolder(gone.string());
  fs::remove_all(gone);  // the next folder added drops it
  const std::string histFile = Explorer() + kExplorerHistFile;
  fs::remove(histFile);
  fs::create_directory(histFile);

  Hist().DlgOpen = [&](QWidget*, const std::string&) { return pictures.string(); };
  QTest::mouseClick(Hist().OpenButton(), Qt::LeftButton);
  EXPECT_EQ(ErrorsNaming(histFile), 1u);
  EXPECT_EQ(HistFolders(), (std::vector<std::string>{pictures.string(), (home / "Pictures").string()}));
  ExpectRowsShowTheHistory();
  EXPECT_EQ(Hist().ListBox()->ItemIndex(), 0);
  EXPECT_EQ(Page().Folder(), pictures.string() + "/");
  ClickEveryRow();

  form->OpenFolder(other.string());
  ClickRow(0);
  QTest::keyClick(Hist().ListBox(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(HistFolders()[1], other.string());
  EXPECT_EQ(Hist().ListBox()->ItemIndex(), 1);
  ExpectRowsShowTheHistory();

  Hist().StyleButton(esSound)->click();
  EXPECT_EQ(form->Hists().GetHists(1)->Style, esSound);
  EXPECT_EQ(Page().Folder(), other.string() + "/");
  EXPECT_EQ(Page().Style(), esSound);

  Hist().DeleteButton()->click();
  EXPECT_EQ(HistFolders(), (std::vector<std::string>{pictures.string(), (home / "Pictures").string()}));
  EXPECT_EQ(Hist().ListBox()->ItemIndex(), 1);
  EXPECT_EQ(Page().Folder(), (home / "Pictures").string() + "/");
  ExpectRowsShowTheHistory();
  EXPECT_EQ(ErrorsNaming(histFile), 1u) << "two additions, the move, the kind and the deletion";
  ClickEveryRow();
}

// On a full disk the explorer shows the history it read: the entry it adds
// when it opens (the alias folder, as no entry is an alias list) is listed with
// it, and the failed save is reported.
TEST_F(FormExplorerTest, AHistoryThatCanBeReadButNotWrittenIsShownWhenTheWindowOpens) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  ClickRow(1);
  Hist().StyleButton(esNormal)->click();
  CloseForm();
  ASSERT_TRUE(form.isNull());
  errors.clear();
  {
    p2test::TFullDisk full;
    Open();
  }
  const std::string alias = GetAppFolder("Alias");
  EXPECT_EQ(HistFolders(), (std::vector<std::string>{alias, pictures.string(), (home / "Pictures").string()}));
  ExpectRowsShowTheHistory();
  EXPECT_EQ(ErrorsNaming(Explorer() + kExplorerHistFile), 1u);
  EXPECT_EQ(Page().Folder(), WithTrailingSlash(alias));
  ClickEveryRow();
}

}  // namespace

namespace {

class FormExplorerPictureTest : public FormExplorerTest {
 protected:
  // The picture folder is shown as pictures: every row named, every thumbnail
  // drawn from its file.
  void ExpectPicturesShown() {
    auto* view = dynamic_cast<TExplorerListViewPicture*>(Page().Explorer());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !view->FillRunning(); }));
    ASSERT_EQ(view->ItemCount(), 3);
    const struct {
      const char* caption;
      QColor colour;
    } rows[] = {{"a", Qt::red}, {"b", Qt::green}, {"c", Qt::blue}};
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(view->Item(row).Caption, rows[row].caption);
      ASSERT_TRUE(view->Images().ValidIndex(view->Item(row).ImageIndex)) << row;
      const QImage thumbnail = view->Images().Image(view->Item(row).ImageIndex).toImage();
      EXPECT_EQ(QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)), rows[row].colour) << row;
    }
  }
  size_t CacheErrors() const {
    return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [](const std::string& error) {
      return error.find("サムネイルはキャッシュを使わずに作ります") != std::string::npos;
    }));
  }
};

// Whether the thumbnail cache cannot be made or cannot be written, the
// pictures are listed and drawn without it, and the failure is told once, not
// for each picture nor each time a picture folder is shown.
TEST_F(FormExplorerPictureTest, PicturesAreListedAndDrawnWhenTheThumbnailCacheCannotBeUsed) {
  MakePictures();
  const std::string cacheFolder = Explorer() + "Cache";
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "the cache cannot be written" : "a file stands where the cache folder goes");
    fs::remove_all(cacheFolder);
    if (!fullDisk) std::ofstream(cacheFolder) << "not a folder";
    Open();
    errors.clear();
    {
      std::optional<TFullDisk> full;
      if (fullDisk) full.emplace();
      form->OpenFolder(pictures.string());
      ExpectPicturesShown();
      Hist().StyleButton(esSound)->click();
      Hist().StyleButton(esPicture)->click();
      ExpectPicturesShown();
      Page().ZoomInButton()->click();
      ExpectPicturesShown();
    }
    EXPECT_EQ(CacheErrors(), 1u);
    if (!fullDisk) {
      ASSERT_EQ(errors.size(), 1u) << "one box";
      EXPECT_NE(errors[0].find(cacheFolder), std::string::npos) << errors[0];
      EXPECT_EQ(DragFrom(*Page().Explorer(), 1).size(), 1u);
    }
    CloseForm();
  }
}

// The folder shown is moved away: the window says so, naming it, and shows
// nothing of it; its list file keeps the entries. Moved back and chosen
// again, it is listed and followed anew.
TEST_F(FormExplorerPictureTest, AShownFolderMovedAwayIsToldAndLeavesNoRows) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  TExplorerListViewBase* view = Page().Explorer();
  const auto batches = CountWatchBatches(view->Watch());
  ASSERT_TRUE(PumpUntil([&] { return *batches > 0; })) << "the watch's first look at the folder";
  ASSERT_EQ(view->ItemCount(), 3);
  ASSERT_TRUE(Page().PanelConfig()->isVisible());
  const std::string listFile =
      Explorer() + Page().Folders().GetFolders(Page().Folders().IndexOfFolderName(pictures.string() + "/"))->FileName;
  const std::string savedList = ReadFileBytes(listFile);
  errors.clear();

  const fs::path moved = home / "moved";
  fs::rename(pictures, moved);
  ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("フォルダが見つからない"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(pictures.string() + "/"), std::string::npos) << errors[0];
  EXPECT_EQ(Page().Explorer(), view);
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->EntryCount(), 0);
  EXPECT_FALSE(Page().PanelConfig()->isVisible());
  EXPECT_EQ(Page().ListViewConfig()->Propertys().Object(), nullptr);
  EXPECT_TRUE(DragFrom(*view, 0).empty());
  EXPECT_EQ(ReadFileBytes(listFile), savedList);

  fs::rename(moved, pictures);
  ClickRow(0);
  view = Page().Explorer();
  ASSERT_EQ(view->ItemCount(), 3);
  const auto again = CountWatchBatches(view->Watch());
  ASSERT_TRUE(PumpUntil([&] { return *again > 0; }));
  WritePng(pictures / "d.png", Qt::yellow);
  ASSERT_TRUE(PumpUntil([&] { return view->ItemCount() == 4; }));
  EXPECT_EQ(errors.size(), 1u);
}

// A history folder removed while another was shown: chosen, it is told as a
// folder that moves away while shown, and nothing of it is listed; its list
// file keeps the entries.
TEST_F(FormExplorerPictureTest, AChosenHistoryFolderThatIsGoneIsTold) {
  MakePictures();
  Open();
  form->OpenFolder(pictures.string());
  ASSERT_EQ(Page().Explorer()->ItemCount(), 3);
  const std::string listFile =
      Explorer() + Page().Folders().GetFolders(Page().Folders().IndexOfFolderName(pictures.string() + "/"))->FileName;
  const std::string savedList = ReadFileBytes(listFile);
  ASSERT_FALSE(savedList.empty());
  ClickRow(1);
  ASSERT_EQ(Page().Folder(), WithTrailingSlash((home / "Pictures").string()));
  const std::string savedFolders = ReadFileBytes(Explorer() + "Folders.ini");
  fs::remove_all(pictures);
  errors.clear();

  ClickRow(0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(
                "表示していたフォルダが見つからないか監視できないため、一覧を空にしました: " + pictures.string() + "/"),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(Page().Folder(), pictures.string() + "/");
  EXPECT_EQ(Page().Explorer()->ItemCount(), 0);
  EXPECT_FALSE(Page().PanelConfig()->isVisible());
  EXPECT_EQ(ReadFileBytes(listFile), savedList);
  EXPECT_EQ(ReadFileBytes(Explorer() + "Folders.ini"), savedFolders);

  // Back in its place and chosen again, it is listed with its entries.
  fs::create_directories(pictures);
  MakePictures();
  ClickRow(0);
  EXPECT_EQ(Page().Explorer()->ItemCount(), 3);
  EXPECT_EQ(errors.size(), 1u);
}

// A history whose first entry, the folder shown as the window opens, is a
// folder of the user's that has gone: the window says so in a box on it, as
// when that folder is chosen, and lists nothing of it.
TEST_F(FormExplorerTest, AtStartAGoneFolderOfTheUsersIsToldInTheWindow) {
  const fs::path gone = home / "gone";
  fs::create_directories(gone);
  TExplorerHistList hists;
  hists.Filename = Explorer() + kExplorerHistFile;
  hists.PutOnTop((home / "Pictures").string())->Style = esAlias;
  hists.PutOnTop(gone.string());
  hists.SaveToFile();
  fs::remove_all(gone);
  SetUiErrorReporter(nullptr);
  p2test::TMessageBoxWatch boxes;
  Open();
  ASSERT_TRUE(boxes.WaitForBoxes());
  EXPECT_EQ(boxes.Seen()[0].Text,
            "表示していたフォルダが見つからないか監視できないため、一覧を空にしました: " + gone.string() + "/");
  EXPECT_EQ(boxes.Seen()[0].Parent.data(), form.data());
  EXPECT_EQ(Page().Explorer()->ItemCount(), 0);
  EXPECT_EQ(HistFolders(), (std::vector<std::string>{gone.string(), (home / "Pictures").string()}));
  QApplication::processEvents();
  EXPECT_EQ(boxes.Seen().size(), 1u);
}

// The Pictures folder is the first entry the window makes itself: where the
// user has none, the window opens on its empty list without a word, at the
// first start and at the next.
TEST_F(FormExplorerTest, AtStartAPicturesFolderThatIsNotThereIsNotTold) {
  fs::remove_all(home / "Pictures");
  for (const char* start : {"first", "next"}) {
    SCOPED_TRACE(start);
    Open();
    ASSERT_EQ(HistFolders(), std::vector<std::string>{(home / "Pictures").string()});
    EXPECT_EQ(Page().Explorer()->ItemCount(), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
    CloseForm();
  }
}

// However the window is shown, what fails while it opens is told on it, not
// on the window the user touched last: here the first history, which cannot
// be saved on a full disk.
TEST_F(FormExplorerTest, AFailureWhileTheWindowOpensIsToldOnIt) {
  SetUiErrorReporter(nullptr);
  const p2test::TWatchingUserInput watch;
  p2test::TInputElsewhere elsewhere;
  p2test::TMessageBoxWatch boxes;
  {
    p2test::TFullDisk full;
    Open();
  }
  ASSERT_TRUE(boxes.WaitForBoxes());
  p2test::ExpectAboveTool(boxes.Seen()[0], form);
  EXPECT_NE(boxes.Seen()[0].Text.find("ファイルを書き込めません: " + Explorer() + kExplorerHistFile), std::string::npos)
      << boxes.Seen()[0].Text;
}

}  // namespace
