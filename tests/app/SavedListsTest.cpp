// Every list that is saved after each change, with its file made unwritable
// (a folder stands where the file goes): the change is kept in the list, the
// failure is reported naming the file, and the view shows the list row for
// row, so that every click afterwards is safe.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/CharaList.h"
#include "character/PsdBuilder.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListViewFrame.h"
#include "character/ui/CharaPSDListView.h"
#include "common/HomeOfItsOwn.h"
#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "common/ToolWindows.h"
#include "common/WatchBatches.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifProject.h"
#include "dialogue/SerifScenario.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "dialogue/ui/FrameSerifScenario.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifSceneTab.h"
#include "dialogue/ui/FrameSerifWatcher.h"
#include "dialogue/ui/FrameSerifWatcherList.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "dialogue/ui/TabControlEdit.h"
#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ui/FormExplorer.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/FolderWatch.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListBoxEx.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ToolbarCaptions.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicProject.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FrameListViewMusicLipSync.h"
#include "music/ui/FrameMusicLipSync.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicToolBar.h"

using namespace p2;
namespace fs = std::filesystem;

namespace {

using p2test::ClickListRow;
using p2test::DoubleClickListRow;
using TNames = std::vector<std::string>;
// A SelectedRow value that makes TExplorerEntries skip the selection check in
// ExpectViewFollowsList. It is -2 rather than -1 because -1 is itself checked: TScenarioCast
// expects ItemIndex() to be -1 after its paste.
constexpr int kAnyRow = -2;

// Types `text` into the in-place editor of the list and presses Return.
void TypeIntoEditor(QLineEdit* editor, const char* text) {
  // The in-place editor must already be open from the step before. ASSERT_TRUE only returns from
  // this helper, so the caller carries on and the failure is reported through gtest.
  ASSERT_TRUE(editor->isVisible());
  // The text is set whole and Return commits it, so the commit goes through the editor's own
  // Return handling as a typed entry would.
  editor->setText(QString::fromUtf8(text));
  QTest::keyClick(editor, Qt::Key_Return);
}

// Opens the editor of row `row` of a settings grid, as a click on its value does.
QWidget* EditGridRow(TListViewRTTI* grid, int row) {
  // The row is selected first so that EditBegin(1) opens the editor on that row's value column.
  // processEvents lets the editor widget be created and shown before ComponentEdit() is read.
  grid->SetItemIndex(row);
  grid->EditBegin(1);
  QApplication::processEvents();
  // Returns whatever editor the grid created for the row. Callers cast it to the editor they
  // expect: a line edit for text rows, a combo box for drop-down rows.
  return grid->ComponentEdit();
}

// Types `text` into row `row` of a settings grid and presses Return.
void TypeIntoGrid(TListViewRTTI* grid, int row, const char* text) {
  // qobject_cast yields null when the row's editor is not a QLineEdit (a drop-down row, for
  // example), and the assertion then names the row.
  auto* edit = qobject_cast<QLineEdit*>(EditGridRow(grid, row));
  ASSERT_NE(edit, nullptr) << row;
  edit->setText(QString::fromUtf8(text));
  QTest::keyClick(edit, Qt::Key_Return);
  // Lets the commit, and any save it triggers, finish before the caller checks the list and the
  // reports.
  QApplication::processEvents();
}

// Chooses entry `index` of the drop-down of row `row` of a settings grid.
void ChooseInGrid(TListViewRTTI* grid, int row, int index) {
  // Null when the row's editor is not a drop-down, and the assertion then names the row.
  auto* combo = qobject_cast<QComboBox*>(EditGridRow(grid, row));
  ASSERT_NE(combo, nullptr) << row;
  // Emits activated directly, as a user's pick does. setCurrentIndex would not emit activated, so
  // handlers tied to that signal would not run.
  emit combo->activated(index);
  QApplication::processEvents();
}

// Clicks row `row` of a list view in report style.
void ClickViewRow(TListViewEx* view, int row) {
  // Scrolling first keeps the target row inside the viewport. processEvents lets the scroll take
  // effect before ItemRect(row) is read; otherwise the click could land on another row or on
  // nothing.
  view->ReportView()->scrollTo(view->ReportView()->model()->index(row, 0));
  QApplication::processEvents();
  QTest::mouseClick(view->ReportView()->viewport(), Qt::LeftButton, {}, view->ItemRect(row).center());
}

// Null is tolerated because the windows are held in QPointer, which turns null once Qt has deleted
// the form. Sending DeferredDelete events runs any pending deleteLater, so the window is gone
// before the next case starts.
void Close(QWidget* window) {
  if (window == nullptr) return;
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows of a list box, row for row the items of `list`, each row showing its name.
template <class TList, class TName>
void ExpectRows(const TListBoxEdit& box, const TList& list, TName name) {
  // The count is asserted first so the loop never asks the list for an index past its end.
  // RowObject is compared by pointer: each row must stand for the very item object, not merely one
  // with an equal name.
  ASSERT_EQ(box.count(), list.Count());
  for (int row = 0; row < box.count(); ++row) {
    EXPECT_EQ(box.RowObject(row), list.Items(row)) << row;
    EXPECT_EQ(box.RowText(row), name(*list.Items(row))) << row;
  }
}

// One list of one tool, driven through the tool's window.
class TSavedList {
 public:
  // Home is the case's temporary home folder. The PNGs, PSDs, UST files and watched folders a case
  // needs are created under it.
  explicit TSavedList(const fs::path& home) : Home(home) {}
  // Cases are held and deleted as unique_ptr<TSavedList>, so the destructor is virtual; the
  // derived destructors close the tool windows.
  virtual ~TSavedList() = default;
  // Opens the tool with a few entries in the list.
  virtual void Open() = 0;
  // The file the list is saved to.
  virtual std::string File() const = 0;
  // Makes the change as the user does; the names the list holds afterwards.
  // Sets the row the change leaves selected.
  virtual TNames Change(const std::string& operation) = 0;
  // Read from the tool's model rather than from the view, so the test compares what the tool keeps
  // in memory with the names Change returned.
  virtual TNames Names() const = 0;
  // The view shows the list, with the expected row selected and what that
  // row stands for shown.
  virtual void ExpectViewFollowsList() = 0;
  // Clicks each row in turn; each shows what it stands for.
  virtual void ClickEveryRow() = 0;

  // Set by Change and by each ClickEveryRow step before ExpectViewFollowsList runs. -1 means no
  // row selected; kAnyRow means the check is skipped, and only TExplorerEntries skips it.
  int SelectedRow = kAnyRow;
  // A change is reported once; not so where it takes several events.
  bool ReportedOnce = true;

 protected:
  // The folder given to the constructor; subclasses build their input files under it.
  fs::path Home;
};

// --- explorer: history, folder list and a folder's entry list -----------------

class TExplorerList : public TSavedList {
 public:
  using TSavedList::TSavedList;
  // Close does nothing if the QPointer has already gone null.
  ~TExplorerList() override { Close(Form); }

  // Creates folders a, b and c, three 8×8 red PNGs in a and a text file in b, then opens a and
  // then b. The names expected in Change show the history then reads b, a, Pictures, newest first.
  void Open() override {
    for (const char* name : {"a", "b", "c"}) fs::create_directories(Home / name);
    for (const char* name : {"a1.png", "a2.png", "a3.png"}) {
      QImage image(8, 8, QImage::Format_ARGB32);
      image.fill(Qt::red);
      // A failed save stops Open at this point; the test catches it through HasFatalFailure.
      ASSERT_TRUE(image.save(QString::fromStdString((Home / "a" / name).string()), "PNG"));
    }
    // Gives folder b a single non-picture entry.
    std::ofstream(Home / "b" / "b.txt") << "b";
    Form = CreateFormExplorer();
    Form->show();
    Form->OpenFolder(Folder("a"));
    Form->OpenFolder(Folder("b"));
  }
  // History names as the form holds them, in list order.
  TNames HistNames() const {
    TNames names;
    for (const auto& hist : Form->Hists()) names.push_back(hist->Name);
    return names;
  }
  // Absolute path of a folder under Home, in the form passed to OpenFolder and returned by the
  // replaced dialogs.
  std::string Folder(const char* name) const { return (Home / name).string(); }
  TFrameExplorerHist& Hist() const { return *Form->FrameHist(); }
  TFrameExplorerListView& Page() const { return *Form->FrameExplorer(); }
  // Clicks through the list's viewport with the shared helper, so the history's own click handling
  // runs.
  void ClickHistRow(int row) { ClickListRow(Hist().ListBox(), row); }

  // The history rows are its entries, and the page shows the selected one's folder.
  void ExpectHistoryShown() {
    // The rows must match Form->Hists() item for item, and the selected row determines what the
    // page should show.
    TListBoxExplorerHist* list = Hist().ListBox();
    ExpectRows(*list, Form->Hists(), [](const TExplorerHistItem& hist) { return hist.Name; });
    // Hist() of the selected index is null when no row is selected, and the assertion stops the
    // check there.
    const TExplorerHistItem* shown = list->Hist(list->ItemIndex());
    ASSERT_NE(shown, nullptr);
    // The page's folder carries a trailing slash, so the history's folder name is compared with
    // one added.
    EXPECT_EQ(Page().Folder(), WithTrailingSlash(shown->FolderName));
    EXPECT_EQ(Page().Explorer()->Folder(), Page().Folder());
    // Both the page's display style and the style button checked in the history frame must match
    // the selected entry.
    EXPECT_EQ(Page().Style(), shown->Style);
    EXPECT_EQ(Hist().CheckedStyle(), shown->Style);
  }
  // count() is read again on each pass, and each click must select its row and bring that entry's
  // folder onto the page.
  void ClickEveryHistRow() {
    for (int row = 0; row < Hist().ListBox()->count(); ++row) {
      ClickHistRow(row);
      EXPECT_EQ(Hist().ListBox()->ItemIndex(), row);
      ExpectHistoryShown();
    }
  }

  // Becomes null if Qt deletes the form, which Close relies on.
  QPointer<TFormExplorer> Form;
};

class TExplorerHistory : public TExplorerList {
 public:
  using TExplorerList::TExplorerList;
  // The history file sits in the explorer's folder under a fixed name.
  std::string File() const override { return GetExplorerFolder() + kExplorerHistFile; }
  TNames Names() const override { return HistNames(); }
  TNames Change(const std::string& operation) override {
    if (operation == "add") {
      // Replacing DlgOpen makes the Open button take folder c without showing a dialog. The new
      // entry goes to the top: c, b, a, Pictures.
      Hist().DlgOpen = [this](QWidget*, const std::string&) { return Folder("c"); };
      QTest::mouseClick(Hist().OpenButton(), Qt::LeftButton);
      SelectedRow = 0;
      return {"c", "b", "a", "Pictures"};
    }
    // Every other operation starts from row 0, which is b.
    ClickHistRow(0);
    if (operation == "move") {
      // b moves one place down, giving a, b, Pictures, and the selection follows it to row 1.
      QTest::mouseClick(Hist().DownButton(), Qt::LeftButton);
      SelectedRow = 1;
      return {"a", "b", "Pictures"};
    }
    if (operation == "delete") {
      // Deleting b leaves a, Pictures, with row 0 selected.
      QTest::mouseClick(Hist().DeleteButton(), Qt::LeftButton);
      SelectedRow = 0;
      return {"a", "Pictures"};
    }
    // rename
    QListWidget* list = Hist().ListBox();
    // A press, double-click and release at the centre of row 0 open its in-place editor, which
    // TypeIntoEditor requires to be visible.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    // The typed name replaces b, giving 名前, a, Pictures.
    TypeIntoEditor(Hist().ListBox()->Editor(), "名前");
    SelectedRow = 0;
    return {"名前", "a", "Pictures"};
  }
  void ExpectViewFollowsList() override {
    EXPECT_EQ(Hist().ListBox()->ItemIndex(), SelectedRow);
    ExpectHistoryShown();
  }
  void ClickEveryRow() override { ClickEveryHistRow(); }
};

class TExplorerFolders : public TExplorerList {
 public:
  using TExplorerList::TExplorerList;
  // The folder list has a file of its own, separate from the history file.
  std::string File() const override { return GetExplorerFolder() + kExplorerFoldersFile; }
  // Folder names in the page's folder list, which is ordered differently from the history.
  TNames Names() const override {
    TNames names;
    for (const auto& folder : Page().Folders()) names.push_back(folder->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    if (operation == "add") {
      // The same Open-button path as for the history, but the folder list appends c at its end:
      // Pictures, a, b, c.
      Hist().DlgOpen = [this](QWidget*, const std::string&) { return Folder("c"); };
      QTest::mouseClick(Hist().OpenButton(), Qt::LeftButton);
      SelectedRow = 0;
      return {"Pictures", "a", "b", "c"};
    }
    // delete: the history entry and with it the folder's list
    ClickHistRow(0);
    QTest::mouseClick(Hist().DeleteButton(), Qt::LeftButton);
    SelectedRow = 0;
    return {"Pictures", "a"};
  }
  // Every folder in the history has its entry in the folder list.
  void ExpectViewFollowsList() override {
    // IndexOfFolderName is negative for a folder that is absent, so every history entry, looked up
    // with its trailing slash, must have an entry here.
    EXPECT_EQ(Hist().ListBox()->ItemIndex(), SelectedRow);
    ExpectHistoryShown();
    for (const auto& hist : Form->Hists())
      EXPECT_GE(Page().Folders().IndexOfFolderName(WithTrailingSlash(hist->FolderName)), 0) << hist->FolderName;
  }
  void ClickEveryRow() override { ClickEveryHistRow(); }
};

class TExplorerEntries : public TExplorerList {
 public:
  using TExplorerList::TExplorerList;
  // Opens folder a, from history row 1 (the history reads b, a, Pictures), so the page lists its
  // three PNGs.
  void Open() override {
    TExplorerList::Open();
    ClickHistRow(1);  // the pictures of "a"
    ASSERT_EQ(Page().Explorer()->EntryCount(), 3);
    // The folder list stores folder a with a trailing slash.
    const int index = Page().Folders().IndexOfFolderName(Folder("a") + "/");
    ASSERT_GE(index, 0);
    // The entry list's file name comes from folder a's entry in the folder list, so File() is
    // known only after Open.
    ListFile = GetExplorerFolder() + Page().Folders().GetFolders(index)->FileName;
  }
  std::string File() const override { return ListFile; }
  TNames Names() const override {
    TNames names;
    for (int i = 0; i < Page().Explorer()->EntryCount(); ++i) names.push_back(Page().Explorer()->Entry(i)->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    if (operation == "show") {
      // Shown again: the list is read and cannot be saved, yet the folder is
      // watched, so a picture put in it is listed.
      ClickHistRow(0);
      ClickHistRow(1);
      // Waits until the watch has delivered at least one batch, so that it is running before the
      // new picture is copied in.
      const auto batches = p2test::CountWatchBatches(Page().Explorer()->Watch());
      EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return *batches > 0; })) << "the folder is watched";
      // a4.png, a copy of a1.png, is the change the watch has to pick up.
      fs::copy_file(Home / "a" / "a1.png", Home / "a" / "a4.png");
      // ProcessEventsUntil keeps the event loop turning until the view lists four entries; if the
      // watch never reports, the wait runs out and the expectation fails.
      EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return Page().Explorer()->EntryCount() == 4; }));
      // A re-show does not settle on a fixed selection, and the save may fail on more than one
      // event, so the selection check is skipped and one or more reports are accepted.
      SelectedRow = kAnyRow;
      ReportedOnce = false;
      return {"a4.png", "a1", "a2", "a3"};
    }
    // Moves the first entry, a1, one place down: a2, a1, a3, with row 1 selected.
    ClickEntry(0);
    QTest::mouseClick(Page().DownButton(), Qt::LeftButton);
    SelectedRow = 1;
    return {"a2", "a1", "a3"};
  }
  // A row per entry; the grid shows the selected one.
  void ExpectViewFollowsList() override {
    TExplorerListViewBase* view = Page().Explorer();
    // There must be one view item per entry, whether or not the selection is checked.
    ASSERT_EQ(view->ItemCount(), view->EntryCount());
    if (SelectedRow == kAnyRow) return;
    EXPECT_EQ(view->ItemIndex(), SelectedRow);
    // The settings grid must show the entry of the selected row.
    EXPECT_EQ(Page().ListViewConfig()->Propertys().Object(), view->Entry(view->ItemIndex()));
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Page().Explorer()->ItemCount(); ++row) {
      ClickEntry(row);
      // Each click sets the row the following check expects.
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 private:
  // ActiveView is whichever view the current style shows. It is scrolled to the row and read again
  // after processEvents, so the click lands on the item's rectangle in the view on screen.
  void ClickEntry(int row) {
    TExplorerListViewBase* view = Page().Explorer();
    QAbstractItemView* shown = view->ActiveView();
    shown->scrollTo(shown->model()->index(row, 0));
    QApplication::processEvents();
    QTest::mouseClick(view->ActiveView()->viewport(), Qt::LeftButton, {}, view->ItemRect(row).center());
  }
  // Set by Open from the folder list; empty until then.
  std::string ListFile;
};

// --- dialogue tool: projects, cast and scenes ------------------------------------

class TSerifList : public TSavedList {
 public:
  using TSavedList::TSavedList;
  // Both calls are skipped if the form is already gone. RequestClose reaches the form before its
  // window is closed.
  ~TSerifList() override {
    if (Window) Window->RequestClose();
    Close(Window);
  }

  // Projects 一 and 二; 一 holds the cast 甲, 乙, 丙 and the scenes 01, 02,
  // 03 of one line each.
  void Open() override {
    // Writes the project list (一, 二) and then, in project 一's folder, its cast and three scenes,
    // before the form is created to show them.
    TSerifProjectList projects(GetAppFolder(kSerifFolder), kSerifProjectFile);
    for (const char* name : {"一", "二"}) projects.ProjectAdd()->ProjectName = name;
    projects.SaveToFile();
    // The file-name constants are joined straight onto this folder, so it needs the trailing
    // slash.
    const std::string folder = projects.GetAbsoluteFolderByIndex(0) + "/";
    TSerifCharaList cast;
    cast.Filename = folder + kSerifCharasFile;
    for (const char* name : {"甲", "乙", "丙"}) cast.AddNew()->Name = name;
    cast.SaveToFile();
    TSerifSceneList scenes;
    scenes.Filename = folder + kSerifSceneFile;
    for (const char* name : {"01", "02", "03"}) {
      TSerifSceneItem* scene = scenes.AddNew();
      scene->Name = name;
      // Each scene gets a single line spoken by 甲, so the first line of any scene can be compared
      // after a change.
      TSerifSceneMsgItem* msg = scene->Msgs().AddNew();
      msg->Chara = "甲";
      msg->Voice = std::string("セリフ") + name;
    }
    scenes.SaveToFile();
    // The form is created only after the files are saved.
    Window = CreateFormSerif();
    Window->show();
    QApplication::processEvents();
  }
  // Opens project 一 with a double click.
  void OpenFirstProject() {
    // A double-click on row 0 opens project 一; a non-empty ProjectFolder() shows it opened.
    DoubleClickListRow(Window->FrameProject()->ListBox(), 0);
    ASSERT_FALSE(Window->ProjectFolder().empty());
  }

  // Becomes null once Qt deletes the form.
  QPointer<TFormSerif> Window;
};

class TSerifProjects : public TSerifList {
 public:
  using TSerifList::TSerifList;
  // The project list file sits in the app's dialogue folder.
  std::string File() const override { return GetAppFolder(kSerifFolder) + kSerifProjectFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& project : Window->Projects()) names.push_back(project->ProjectName);
    return names;
  }
  TNames Change(const std::string& operation) override {
    auto* list = Window->FrameProject()->ListBox();
    // Answers every confirmation with mrOk, so delete runs without a dialog.
    list->SetConfirmFunction([](const std::string&) { return mrOk; });
    // Delete starts from row 1 (二); every other operation starts from row 0 (一).
    ClickListRow(list, operation == "delete" ? 1 : 0);
    if (operation == "add") {
      p2test::ClickCaption(Window->FrameProject(), "追加");
      // The new project goes to the top, ahead of 一 and 二.
      SelectedRow = 0;
      return {"新しいプロジェクト", "一", "二"};
    }
    if (operation == "copy") {
      p2test::ClickCaption(Window->FrameProject(), "複製");
      // The copy goes directly below its source, so it is row 1.
      SelectedRow = 1;
      // The copy has the files of its source.
      EXPECT_TRUE(fs::exists(Window->Projects().GetAbsoluteFolderByIndex(1) + "/" + kSerifCharasFile));
      return {"一", "一(コピー)", "二"};
    }
    if (operation == "delete") {
      p2test::ClickCaption(Window->FrameProject(), "削除");
      // Deleting 二 leaves only 一, selected.
      SelectedRow = 0;
      return {"一"};
    }
    if (operation == "move") {
      p2test::ClickCaption(Window->FrameProject(), "下へ");
      // 一 moves below 二 and stays selected, at row 1.
      SelectedRow = 1;
      return {"二", "一"};
    }
    // rename
    p2test::ClickCaption(Window->FrameProject(), "改名");
    // Renaming 一 to 三 keeps its place at row 0.
    TypeIntoEditor(list->Editor(), "三");
    SelectedRow = 0;
    return {"三", "二"};
  }
  void ExpectViewFollowsList() override {
    auto* list = Window->FrameProject()->ListBox();
    // Project names come from the model and must match the row texts one for one.
    ExpectRows(*list, Window->Projects(), [](const TSerifProjectItem& project) { return project.ProjectName; });
    EXPECT_EQ(list->ItemIndex(), SelectedRow);
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Window->FrameProject()->ListBox()->count(); ++row) {
      // Each click must select its row and change nothing in the list.
      ClickListRow(Window->FrameProject()->ListBox(), row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }
};

class TSerifCast : public TSerifList {
 public:
  using TSerifList::TSerifList;
  void Open() override {
    TSerifList::Open();
    // Opens project 一 and switches to the cast page through its page button.
    OpenFirstProject();
    Window->PageButton(spChara)->trigger();
    ASSERT_TRUE(Frame().isVisible());
    Frame().Confirm = [](const std::string&) { return mrOk; };
    // Counts what the tool is told, the tool doing all the same.
    Frame().OnChange = [this, tool = Frame().OnChange](TFrameSerifCharaList* frame) {
      ++Told;
      tool(frame);
    };
  }
  // The cast file sits in the open project's folder.
  std::string File() const override { return Window->ProjectFolder() + kSerifCharasFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& chara : Window->Charas()) names.push_back(chara->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    // Move starts from row 0 (甲); the other operations act on row 1 (乙).
    ClickListRow(Frame().ListBox(), operation == "move" ? 0 : 1);
    if (operation == "delete") {
      // Removing 乙 leaves 甲, 丙, with row 0 selected.
      p2test::ClickCaption(&Frame(), "解除");
      SelectedRow = 0;
      return {"甲", "丙"};
    }
    if (operation == "copy") {
      // Ctrl+C inserts 乙コピー right after 乙 and selects it, at row 2.
      QTest::keyClick(Frame().ListBox(), Qt::Key_C, Qt::ControlModifier);
      SelectedRow = 2;
      return {"甲", "乙", "乙コピー", "丙"};
    }
    if (operation == "edit") {
      // Grid row 0 holds the name; typing 丁 renames 乙 in place.
      TypeIntoGrid(Frame().Grid(), 0, "丁");
      SelectedRow = 1;
      return {"甲", "丁", "丙"};
    }
    // 甲 moves below 乙. The page saves the order itself, so OnChange is expected not to be called
    // (Told stays 0).
    p2test::ClickCaption(&Frame(), "下へ");
    SelectedRow = 1;
    ExpectedTold = 0;  // the page saves the order itself
    return {"乙", "甲", "丙"};
  }
  // Row for row the cast; the grid shows the selected member.
  void ExpectViewFollowsList() override {
    ExpectRows(*Frame().ListBox(), Window->Charas(), [](const TSerifCharaItem& chara) { return chara.Name; });
    const int row = Frame().ListBox()->ItemIndex();
    EXPECT_EQ(row, SelectedRow);
    // With no row selected the grid must hold nothing; otherwise it must hold the selected member.
    EXPECT_EQ(Frame().Grid()->Propertys().Object(), row >= 0 ? Window->Charas().Items(row) : nullptr);
    // ClickEveryRow checks this again after each click, so plain clicks must not call OnChange.
    EXPECT_EQ(Told, ExpectedTold) << "the tool saves the cast and shows the cards again, once";
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Frame().ListBox()->count(); ++row) {
      ClickListRow(Frame().ListBox(), row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 private:
  TFrameSerifCharaList& Frame() const { return *Window->FrameChara(); }
  // Counts OnChange calls since Open; ExpectedTold is the count each check requires.
  int Told = 0;
  int ExpectedTold = 1;
};

class TSerifScenes : public TSerifList {
 public:
  using TSerifList::TSerifList;
  void Open() override {
    TSerifList::Open();
    OpenFirstProject();
    // Opening a project shows the scene page without a page switch.
    ASSERT_TRUE(Window->FrameScene()->isVisible());
    // Delete confirmations are answered with mrOk.
    Window->FrameScene()->SceneTab()->Confirm = [](const std::string&) { return mrOk; };
  }
  std::string File() const override { return Window->ProjectFolder() + kSerifSceneFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& scene : Window->Scenes()) names.push_back(scene->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    // Move starts from tab 0 (01); add and delete act on tab 1 (02).
    ClickTab(operation == "move" ? 0 : 1);
    // The tab control needs focus for its key shortcuts to reach it.
    Tabs()->setFocus();
    if (operation == "add") {
      // Ctrl+D adds 04 at the end and selects it, at tab 3.
      QTest::keyClick(Tabs(), Qt::Key_D, Qt::ControlModifier);
      SelectedRow = 3;
      return {"01", "02", "03", "04"};
    }
    if (operation == "delete") {
      // Delete removes 02; the selection lands on 03, now at tab 1.
      QTest::keyClick(Tabs(), Qt::Key_Delete);
      SelectedRow = 1;
      return {"01", "03"};
    }
    // Ctrl+Right moves 01 one place right: 02, 01, 03, with 01 still selected at tab 1.
    QTest::keyClick(Tabs(), Qt::Key_Right, Qt::ControlModifier);
    SelectedRow = 1;
    return {"02", "01", "03"};
  }
  // A tab per scene (and "+"); the lines of the selected scene are shown.
  void ExpectViewFollowsList() override {
    const TSerifSceneList& scenes = Window->Scenes();
    // The tab bar holds one tab per scene plus the "+" tab, which comes after the scene tabs
    // checked below.
    ASSERT_EQ(Tabs()->count(), scenes.Count() + 1);
    for (int i = 0; i < scenes.Count(); ++i) EXPECT_EQ(Tabs()->tabText(i).toStdString(), scenes.Items(i)->Name);
    EXPECT_EQ(Tabs()->currentIndex(), SelectedRow);
    TSerifSceneItem* shown = Window->FrameScene()->SelectScene();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, scenes.Items(Tabs()->currentIndex()));
    // The line list shows the selected scene's first line, or nothing if the scene has no lines.
    EXPECT_EQ(Window->FrameScene()->SceneMsg()->ListBox()->Msg(0),
              shown->Msgs().Count() > 0 ? shown->Msgs()[0] : nullptr);
  }
  void ClickEveryRow() override {
    // Only scene tabs are clicked; clicking the "+" tab would add a scene.
    for (int tab = 0; tab < Window->Scenes().Count(); ++tab) {
      ClickTab(tab);
      SelectedRow = tab;
      ExpectViewFollowsList();
    }
  }

 private:
  TTabControlEdit* Tabs() const { return Window->FrameScene()->SceneTab()->Tabs(); }
  // Clicks the centre of the tab's rectangle so the tab bar's own mouse handling selects it.
  void ClickTab(int index) { QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center()); }
};

// The watched folders 甲監視 and 乙監視 of project 一, watched while they are edited.
class TSerifWatchers : public TSerifList {
 public:
  using TSerifList::TSerifList;
  void Open() override {
    TSerifList::Open();
    // Writes the watcher file straight into project 一's folder. Binary mode keeps the "\r\n" line
    // ends as written.
    std::ofstream out(PathFromUtf8(Window->Projects().GetAbsoluteFolderByIndex(0) + "/" + kSerifWatchersFile),
                      std::ios::binary);
    for (int i = 0; i < 2; ++i) {
      const fs::path folder = Home / ("出力" + std::to_string(i));
      fs::create_directories(folder);
      // Each entry watches its own folder under Home, 出力0 or 出力1, with a one-second delay.
      out << "[" << i << "]\r\nName=" << (i == 0 ? "甲監視" : "乙監視") << "\r\nFolder=" << folder.string()
          << "\r\nDelaySec=1\r\n";
    }
    // Closing the stream flushes the file before the project that reads it is opened.
    out.close();
    OpenFirstProject();
    // Watching is started first, so each change is expected to stop it.
    QTest::mouseClick(Window->FrameMonitor()->btnStartStop, Qt::LeftButton);
    ASSERT_TRUE(Window->Watchers().IsStartd());
    Window->PageButton(spWatchers)->trigger();
    ASSERT_TRUE(Frame().isVisible());
  }
  std::string File() const override { return Window->ProjectFolder() + kSerifWatchersFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& watcher : Window->Watchers()) names.push_back(watcher->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    // Both operations act on row 1 (乙監視), which stays selected.
    ClickListRow(Frame().ListBox(), 1);
    SelectedRow = 1;
    if (operation == "rename") {
      // Grid row 0 holds the watcher's name.
      TypeIntoGrid(Frame().Grid(), 0, "丙監視");
      return {"甲監視", "丙監視"};
    }
    // A delay below the least is raised to it, and the window says so.
    TypeIntoGrid(Frame().Grid(), 2, "0");
    EXPECT_DOUBLE_EQ(Window->Watchers().GetWatchers(1)->DelaySec, TSerifWatcherItem::kMinDelaySec);
    // The label text ExpectViewFollowsList requires; it stays empty for a rename.
    Correction = "出力待ち時間は0.1秒以上です";
    return {"甲監視", "乙監視"};
  }
  // Row for row the watched folders, the grid shows the selected one, and
  // watching has stopped, since what was watched has changed.
  void ExpectViewFollowsList() override {
    const TSerifWatcherList& watchers = Window->Watchers();
    ASSERT_EQ(Frame().ListBox()->count(), watchers.Count());
    for (int row = 0; row < watchers.Count(); ++row)
      EXPECT_EQ(Frame().ListBox()->item(row)->text().toStdString(), watchers.GetWatchers(row)->Name);
    EXPECT_EQ(Frame().ListBox()->ItemIndex(), SelectedRow);
    // The grid must show the watcher of the selected row.
    EXPECT_EQ(Frame().Grid()->Propertys().Object(), watchers.GetWatchers(SelectedRow));
    // Stopped watching shows in three places: the list's state, the monitor's state and the start
    // button's caption.
    EXPECT_FALSE(Window->Watchers().IsStartd());
    EXPECT_EQ(Window->FrameMonitor()->WatchState(), TSerifWatchState::swsStandby);
    EXPECT_EQ(Window->FrameMonitor()->btnStartStop->text(), QStringLiteral("開始"));
    EXPECT_EQ(Window->FrameMonitor()->LabelWatch->text().toStdString(), Correction);
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Frame().ListBox()->count(); ++row) {
      // A click within moments of the one before is not taken: the user clicks again.
      EXPECT_TRUE(p2test::ProcessEventsUntil([&] {
        ClickListRow(Frame().ListBox(), row);
        // Clicking stops once the grid shows this row's watcher; if it never does,
        // ProcessEventsUntil runs out and the expectation fails.
        return Frame().Grid()->Propertys().Object() == Window->Watchers().GetWatchers(row);
      }));
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 private:
  TFrameSerifWatcherList& Frame() const { return *Window->FrameWatchers(); }
  // The correction message the label must show; empty unless the delay case set it.
  std::string Correction;
};

// The scenario page: the lines 一, 二, 三 and the cast 甲 (key A), 乙, 丙.
class TScenarioList : public TSerifList {
 public:
  using TSerifList::TSerifList;
  void Open() override {
    // The scenario files sit in the app's dialogue folder, not in a project folder.
    const std::string folder = GetAppFolder(kSerifFolder);
    TSerifScenarioCharaList cast;
    cast.Filename = folder + kScenarioCharaFile;
    for (const char* name : {"甲", "乙", "丙"}) {
      TSerifScenarioCharaItem* chara = cast.AddNew();
      chara->Name = name;
      // Every cast member is enabled, and only 甲 gets a key (A) below.
      chara->Enabled = true;
    }
    cast.GetCharas(0)->Key = "A";
    cast.SaveToFile();
    TSerifScenarioMsgList lines;
    lines.Filename = folder + kScenarioMsgFile;
    // The lines have text but no speaker, so Names shows them as "＞一" and so on.
    for (const char* serif : {"一", "二", "三"}) lines.AddNew()->Serif = serif;
    lines.SaveToFile();
    // The scenario files are saved before the base class writes its own files and creates the
    // form.
    TSerifList::Open();
    OpenFirstProject();
    Window->PageButton(spScenario)->trigger();
    ASSERT_TRUE(Window->FrameScenario()->isVisible());
  }
  void ClickEveryRow() override {
    for (int row = 0; row < View()->ItemCount(); ++row) {
      ClickViewRow(View(), row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 protected:
  // The lines view or the cast view, depending on the subclass.
  virtual TSerifScenarioListView* View() const = 0;
  // Selects row `row` with a click and presses `key` (with `modifier`) on the view.
  void PressOnRow(int row, Qt::Key key, Qt::KeyboardModifier modifier = Qt::NoModifier) {
    ClickViewRow(View(), row);
    // The report view needs focus for the key that follows to reach it.
    View()->ReportView()->setFocus();
    QTest::keyClick(View()->ReportView(), key, modifier);
  }
};

class TScenarioLines : public TScenarioList {
 public:
  using TScenarioList::TScenarioList;
  std::string File() const override { return GetAppFolder(kSerifFolder) + kScenarioMsgFile; }
  TNames Names() const override {
    TNames names;
    // A line with no speaker reads "＞" followed by its text.
    for (const auto& line : Window->ScenarioMsgs()) names.push_back(line->Chara + "＞" + line->Serif);
    return names;
  }
  TNames Change(const std::string& operation) override {
    if (operation == "paste") {
      // Pasted at row 1, these two clipboard lines replace the three, and neither gets a speaker;
      // row 0 is selected.
      QApplication::clipboard()->setText(QStringLiteral("乙＞四\n五"));
      PressOnRow(1, Qt::Key_V, Qt::ControlModifier);
      SelectedRow = 0;
      return {"＞四", "＞五"};
    }
    if (operation == "delete") {
      // Deleting 二 keeps the selection at row 1, now 三.
      PressOnRow(1, Qt::Key_Delete);
      SelectedRow = 1;
      return {"＞一", "＞三"};
    }
    // key: the cast member of that key speaks the line, and the next line is selected
    PressOnRow(0, Qt::Key_A);
    SelectedRow = 1;
    return {"甲＞一", "＞二", "＞三"};
  }
  // A row per line, showing its speaker and text.
  void ExpectViewFollowsList() override {
    const TSerifScenarioMsgList& lines = Window->ScenarioMsgs();
    ASSERT_EQ(View()->ItemCount(), lines.Count());
    for (int row = 0; row < lines.Count(); ++row) {
      // Item(row).Data must be the very line object; cell 0 shows the speaker and cell 1 the text.
      EXPECT_EQ(View()->Item(row).Data, lines.GetMsgs(row)) << row;
      EXPECT_EQ(View()->Cells(0, row), lines.GetMsgs(row)->Chara) << row;
      EXPECT_EQ(View()->Cells(1, row), lines.GetMsgs(row)->Serif) << row;
    }
    EXPECT_EQ(View()->ItemIndex(), SelectedRow);
  }

 protected:
  TSerifScenarioListView* View() const override { return Window->FrameScenario()->MsgView(); }
};

class TScenarioCast : public TScenarioList {
 public:
  using TScenarioList::TScenarioList;
  std::string File() const override { return GetAppFolder(kSerifFolder) + kScenarioCharaFile; }
  TNames Names() const override {
    TNames names;
    // A member without a key reads ":" followed by its name.
    for (const auto& chara : Window->ScenarioCharas()) names.push_back(chara->Key + ":" + chara->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    if (operation == "paste") {
      // Only the speakers not yet in the cast are added.
      QApplication::clipboard()->setText(QStringLiteral("丁＞四\n甲＞五"));
      PressOnRow(1, Qt::Key_V, Qt::ControlModifier);
      SelectedRow = -1;
      return {"A:甲", ":乙", ":丙", ":丁"};
    }
    if (operation == "delete") {
      // Deleting 乙 moves the selection to 丙, now at row 1.
      PressOnRow(1, Qt::Key_Delete);
      SelectedRow = 1;
      return {"A:甲", ":丙"};
    }
    // key: the member gets the key, and the next member is selected
    PressOnRow(1, Qt::Key_B);
    SelectedRow = 2;
    return {"A:甲", "B:乙", ":丙"};
  }
  // A row per cast member, showing its key and name.
  void ExpectViewFollowsList() override {
    const TSerifScenarioCharaList& cast = Window->ScenarioCharas();
    ASSERT_EQ(View()->ItemCount(), cast.Count());
    for (int row = 0; row < cast.Count(); ++row) {
      // Item(row).Data must be the very member object; cell 0 shows the key and cell 1 the name.
      EXPECT_EQ(View()->Item(row).Data, cast.GetCharas(row)) << row;
      EXPECT_EQ(View()->Cells(0, row), cast.GetCharas(row)->Key) << row;
      EXPECT_EQ(View()->Cells(1, row), cast.GetCharas(row)->Name) << row;
    }
    EXPECT_EQ(View()->ItemIndex(), SelectedRow);
  }

 protected:
  TSerifScenarioListView* View() const override { return Window->FrameScenario()->CharaView(); }
};

// --- music tool: projects ---------------------------------------------------------

class TMusicProjects : public TSavedList {
 public:
  using TSavedList::TSavedList;
  ~TMusicProjects() override { Close(Window); }

  // Projects 一 and 二 of UST files; 一 has a lip-sync list.
  void Open() override {
    // Adding 二 and then 一 leaves 一 at index 0, so the lip-sync file written next lands in 一's
    // folder.
    TMusicProjectList projects(GetAppFolder(kMusicFolder), kMusicProjectFile);
    for (const char* name : {"二", "一"}) projects.AddProjectFromFile(Ust(name));
    projects.SaveToFile();
    std::ofstream(projects.GetAbsoluteFolderByIndex(0) + "/" + kMusicLipSyncFile) << "[0]\r\n";
    Window = CreateFormMusic();
    Window->show();
    QApplication::processEvents();
    // List() reads through Window, so the confirm function can only be set once the form exists.
    List()->SetConfirmFunction([](const std::string&) { return mrOk; });
  }
  std::string File() const override { return GetAppFolder(kMusicFolder) + kMusicProjectFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& project : Window->Projects()) names.push_back(project->ProjectName);
    return names;
  }
  TNames Change(const std::string& operation) override {
    // Delete and music act on row 1 (二); the other operations start from row 0 (一).
    ClickListRow(List(), operation == "delete" || operation == "music" ? 1 : 0);
    // Replacing OpenMusicDialog makes any music choice return 三.ust without showing a dialog.
    Window->OpenMusicDialog = [this](QWidget*) { return Ust("三"); };
    if (operation == "add") {
      Click("tbFileOpen");
      // The project made from 三.ust goes to the top.
      SelectedRow = 0;
      return {"三", "一", "二"};
    }
    if (operation == "copy") {
      Click("tbCopy");
      SelectedRow = 1;
      // The copy's folder must also hold the lip-sync file of its source.
      EXPECT_TRUE(fs::exists(Window->Projects().GetAbsoluteFolderByIndex(1) + "/" + kMusicLipSyncFile));
      return {"一", "一(コピー)", "二"};
    }
    if (operation == "delete") {
      Click("tbDelete");
      SelectedRow = 0;
      return {"一"};
    }
    if (operation == "move") {
      Click("tbDown");
      SelectedRow = 1;
      return {"二", "一"};
    }
    // music: the project takes another music file and opens
    Click("tbCopyOpen");
    EXPECT_EQ(Window->Project(), Window->Projects().Items(1));
    EXPECT_TRUE(Window->PageButton(1)->isVisible());
    // Going back to page 0 puts the project list on screen again for the checks that follow.
    Window->PageButton(0)->trigger();
    SelectedRow = 0;
    return {"一", "三"};
  }
  void ExpectViewFollowsList() override {
    ExpectRows(*List(), Window->Projects(), [](const TMusicProjectItem& project) { return project.ProjectName; });
    EXPECT_EQ(List()->ItemIndex(), SelectedRow);
  }
  void ClickEveryRow() override {
    for (int row = 0; row < List()->count(); ++row) {
      ClickListRow(List(), row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 protected:
  TProjectManagerListBox<TMusicProjectItem>* List() const { return Window->FrameProject()->ListBox(); }
  // Finds the toolbar button by name and clicks it; a missing name fails the assertion, which
  // stops only this helper.
  void Click(const std::string& button) {
    TToolbarCaptionItem* item = Window->FrameProject()->ToolBar()->Button(button);
    ASSERT_NE(item, nullptr) << button;
    QTest::mouseClick(item, Qt::LeftButton);
  }
  std::string Ust(const std::string& name) const {
    const fs::path file = Home / (name + ".ust");
    // A single-track song with one note sung as あ at note 60; TMusicLipSync's track case expects
    // that lyric.
    std::ofstream(file) << "[#SETTING]\r\nTempo=120\r\nTracks=1\r\n[#0000]\r\nLength=480\r\nLyric=あ\r\nNoteNum=60\r\n";
    // Project names in Change match the file stems, such as 三 for 三.ust.
    return file.string();
  }

  QPointer<TFormMusic> Window;
};

// The lip-sync entries 甲, 乙, 丙 of project 一, whose song sings あ on track 0.
class TMusicLipSync : public TMusicProjects {
 public:
  using TMusicProjects::TMusicProjects;
  void Open() override {
    TMusicProjects::Open();
    TMusicLipSyncList entries;
    // File() reads Window, so it is only valid after the base Open; these three entries replace
    // the "[0]" file the base wrote.
    entries.Filename = File();
    for (const char* caption : {"甲", "乙", "丙"}) entries.AddNew()->Caption = caption;
    entries.SaveToFile();
    // A double-click on 一 opens it, which shows its lip-sync page.
    DoubleClickListRow(List(), 0);
    ASSERT_TRUE(Frame().isVisible());
    ASSERT_EQ(Entries().Count(), 3);
    Frame().List()->ListBox()->SetConfirmFunction([](const std::string&) { return mrOk; });
  }
  std::string File() const override { return Window->Projects().GetAbsoluteFolderByIndex(0) + "/" + kMusicLipSyncFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& entry : Entries()) names.push_back(entry->Caption);
    return names;
  }
  TNames Change(const std::string& operation) override {
    // Move starts from row 0 (甲); the other operations act on row 1 (乙).
    ClickListRow(Frame().List()->ListBox(), operation == "move" ? 0 : 1);
    if (operation == "add") {
      // Before the selected entry, which stays selected.
      ClickButton("tnNew");
      SelectedRow = 2;
      return {"甲", kLipSyncNewCaption, "乙", "丙"};
    }
    if (operation == "copy") {
      ClickButton("tbCopy");
      SelectedRow = 1;
      // The copy of 乙 is placed after it; the selection stays on 乙 at row 1.
      return {"甲", "乙", std::string("乙") + kCopySuffix, "丙"};
    }
    if (operation == "delete") {
      ClickButton("tbDelete");
      SelectedRow = 1;
      return {"甲", "丙"};
    }
    if (operation == "move") {
      ClickButton("tbDown");
      SelectedRow = 1;
      return {"乙", "甲", "丙"};
    }
    // track: the entry follows the sung track, and its lyric is shown
    ChooseInGrid(Frame().Config()->ListView(), 0, 0);
    EXPECT_EQ(Entries().GetLipSyncs(1)->TrackIndex, 0);
    EXPECT_EQ(Frame().EditLyric()->text(), QStringLiteral("あ"));
    SelectedRow = 1;
    return {"甲", "乙", "丙"};
  }
  // Row for row the entries; the grid and the lyric are those of the selected one.
  void ExpectViewFollowsList() override {
    TListBoxRTTIEditColor<TMusicLipSyncItem>* list = Frame().List()->ListBox();
    ExpectRows(*list, Entries(), [](const TMusicLipSyncItem& entry) { return entry.Caption; });
    EXPECT_EQ(list->ItemIndex(), SelectedRow);
    TMusicLipSyncItem* shown = Frame().List()->Selected();
    ASSERT_NE(shown, nullptr);
    // The list's selected entry, the settings grid and the lyric field must all refer to the entry
    // at SelectedRow.
    EXPECT_EQ(shown, Entries().GetLipSyncs(SelectedRow));
    EXPECT_EQ(Frame().Config()->Config(), shown);
    EXPECT_EQ(Frame().EditLyric()->text().toStdString(), Frame().Page().LyricOf(*shown));
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Frame().List()->ListBox()->count(); ++row) {
      ClickListRow(Frame().List()->ListBox(), row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 private:
  TFrameMusicLipSync& Frame() const { return *Window->FrameLipSync(); }
  // The entries the lip-sync page holds, which File() names on disk.
  TMusicLipSyncList& Entries() const { return Frame().Page().LipSyncs(); }
  void ClickButton(const char* name) {
    TToolbarCaptionItem* item = Frame().List()->ToolBar()->Button(name);
    ASSERT_NE(item, nullptr) << name;
    QTest::mouseClick(item, Qt::LeftButton);
  }
};

// --- character tool: the character list -----------------------------------------

class TCharacters : public TSavedList {
 public:
  using TSavedList::TSavedList;
  ~TCharacters() override { Close(Window); }

  void Open() override {
    Window = CreateFormChara();
    Window->show();
    // Dropping a.psd and b.psd adds both characters.
    Window->DropFiles({Psd("a"), Psd("b")});
    ASSERT_EQ(Window->Charas().Count(), 2);
    // Delete confirmations are answered with mrOk.
    List().Confirm = [](const std::string&) { return mrOk; };
  }
  // The character list's file in the app's PSD folder.
  std::string File() const override { return GetAppFolder("PSD") + "PSDList.Ini"; }
  TNames Names() const override {
    TNames names;
    for (const auto& chara : Window->Charas()) names.push_back(chara->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    // Every operation starts from row 0 (a).
    ClickRow(0);
    if (operation == "add") {
      // AskFiles returns c.psd without showing a dialog; c is appended and selected, at row 2.
      List().AskFiles = [this] { return std::vector<std::string>{Psd("c")}; };
      Trigger("tbFileOpen");
      SelectedRow = 2;
      return {"a", "b", "c"};
    }
    if (operation == "delete") {
      // Deleting a leaves b, selected.
      Trigger("tbDelete");
      SelectedRow = 0;
      return {"b"};
    }
    // a moves below b and stays selected, at row 1.
    Trigger("tbDown");
    SelectedRow = 1;
    return {"b", "a"};
  }
  void ExpectViewFollowsList() override {
    TCharaPSDListView* view = List().ListView();
    // The rows draw the characters by their index.
    ASSERT_EQ(view->ItemCount(), Window->Charas().Count());
    EXPECT_EQ(view->ItemIndex(), SelectedRow);
  }
  void ClickEveryRow() override {
    for (int row = 0; row < List().ListView()->ItemCount(); ++row) {
      ClickRow(row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 private:
  TFrameListViewChara& List() const { return *Window->FrameList(); }
  void ClickRow(int row) {
    TCharaPSDListView* view = List().ListView();
    // Unlike ClickViewRow there is no scroll first; the list here holds at most three rows.
    QTest::mouseClick(view->ReportView()->viewport(), Qt::LeftButton, {}, view->ItemRect(row).center());
  }
  void Trigger(const char* name) {
    // The action is found by object name among the frame's children and triggered directly.
    auto* action = List().findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  // Saves a small PSD under Home and returns its path.
  std::string Psd(const std::string& name) const { return p2test::SaveSmallPsd((Home / (name + ".psd")).string()); }

  QPointer<TFormChara> Window;
};

// --- the table -------------------------------------------------------------------

struct TListCase {
  const char* Name;
  // Builds a fresh list for the case, rooted in the fixture's temporary home.
  std::function<std::unique_ptr<TSavedList>(const fs::path& home)> Make;
  // Must match a branch of that list's Change; a string that matches none runs the last, unnamed
  // branch.
  const char* Operation;
};

// gtest prints the case by its Name in failure messages instead of dumping the struct's bytes.
void PrintTo(const TListCase& listCase, std::ostream* out) { *out << listCase.Name; }

template <class T>
std::function<std::unique_ptr<TSavedList>(const fs::path&)> Tool() {
  // Each call of Make builds a new T, so no list or window is shared between cases.
  return [](const fs::path& home) { return std::make_unique<T>(home); };
}

// One row per list and operation. Name also becomes the test's name suffix, so each must be unique
// and made of identifier characters.
const TListCase kCases[] = {
    {"ExplorerHistoryAdd", Tool<TExplorerHistory>(), "add"},
    {"ExplorerHistoryMove", Tool<TExplorerHistory>(), "move"},
    {"ExplorerHistoryDelete", Tool<TExplorerHistory>(), "delete"},
    {"ExplorerHistoryRename", Tool<TExplorerHistory>(), "rename"},
    {"ExplorerFoldersAdd", Tool<TExplorerFolders>(), "add"},
    {"ExplorerFoldersDelete", Tool<TExplorerFolders>(), "delete"},
    {"ExplorerEntriesShow", Tool<TExplorerEntries>(), "show"},
    {"ExplorerEntriesMove", Tool<TExplorerEntries>(), "move"},
    {"SerifProjectsAdd", Tool<TSerifProjects>(), "add"},
    {"SerifProjectsCopy", Tool<TSerifProjects>(), "copy"},
    {"SerifProjectsDelete", Tool<TSerifProjects>(), "delete"},
    {"SerifProjectsMove", Tool<TSerifProjects>(), "move"},
    {"SerifProjectsRename", Tool<TSerifProjects>(), "rename"},
    {"SerifCastDelete", Tool<TSerifCast>(), "delete"},
    {"SerifCastCopy", Tool<TSerifCast>(), "copy"},
    {"SerifCastMove", Tool<TSerifCast>(), "move"},
    {"SerifCastEdit", Tool<TSerifCast>(), "edit"},
    {"SerifScenesAdd", Tool<TSerifScenes>(), "add"},
    {"SerifScenesDelete", Tool<TSerifScenes>(), "delete"},
    {"SerifScenesMove", Tool<TSerifScenes>(), "move"},
    {"SerifWatchersRename", Tool<TSerifWatchers>(), "rename"},
    {"SerifWatchersDelay", Tool<TSerifWatchers>(), "delay"},
    {"ScenarioLinesPaste", Tool<TScenarioLines>(), "paste"},
    {"ScenarioLinesDelete", Tool<TScenarioLines>(), "delete"},
    {"ScenarioLinesKey", Tool<TScenarioLines>(), "key"},
    {"ScenarioCastPaste", Tool<TScenarioCast>(), "paste"},
    {"ScenarioCastDelete", Tool<TScenarioCast>(), "delete"},
    {"ScenarioCastKey", Tool<TScenarioCast>(), "key"},
    {"MusicProjectsAdd", Tool<TMusicProjects>(), "add"},
    {"MusicProjectsCopy", Tool<TMusicProjects>(), "copy"},
    {"MusicProjectsDelete", Tool<TMusicProjects>(), "delete"},
    {"MusicProjectsMove", Tool<TMusicProjects>(), "move"},
    {"MusicProjectsMusicFile", Tool<TMusicProjects>(), "music"},
    {"MusicLipSyncAdd", Tool<TMusicLipSync>(), "add"},
    {"MusicLipSyncCopy", Tool<TMusicLipSync>(), "copy"},
    {"MusicLipSyncDelete", Tool<TMusicLipSync>(), "delete"},
    {"MusicLipSyncMove", Tool<TMusicLipSync>(), "move"},
    {"MusicLipSyncTrack", Tool<TMusicLipSync>(), "track"},
    {"CharactersAdd", Tool<TCharacters>(), "add"},
    {"CharactersDelete", Tool<TCharacters>(), "delete"},
    {"CharactersMove", Tool<TCharacters>(), "move"},
};

class ListThatCannotBeSaved : public ::testing::TestWithParam<TListCase> {
 protected:
  void SetUp() override {
    // Points the home folder at this case's temporary folder, so app folders and saved lists land
    // there.
    p2test::UseHomeOfItsOwn(Home.path());
    // Cleared here and in TearDown, so no case starts with flags left behind by another.
    ToolFormOpenFlags = {};
    // Error reports are collected in Reported instead of being shown.
    SetUiErrorReporter([this](const std::string& message) { Reported.push_back(message); });
  }
  void TearDown() override {
    // The list goes first, closing its windows while the reporter is still set. Only then are
    // plugin instances cleared and the reporter, which captures this, removed.
    List.reset();
    ListViewEditPlugins().ClearInstances();
    ToolFormOpenFlags = {};
    SetUiErrorReporter(nullptr);
  }
  size_t ReportsNaming(const std::string& file) const {
    return static_cast<size_t>(std::count_if(Reported.begin(), Reported.end(), [&](const std::string& message) {
      // A message counts when it contains the write-failure text for this file's path.
      return message.find(FileErrorText("ファイルを書き込めません", PathFromUtf8(file))) != std::string::npos;
    }));
  }

  // Declared before List, so on destruction any windows are closed before the temporary folder is
  // removed.
  p2test::TempDir Home;
  std::vector<std::string> Reported;
  std::unique_ptr<TSavedList> List;
};

TEST_P(ListThatCannotBeSaved, KeepsTheChangeReportsItAndShowsTheListAsItIs) {
  List = GetParam().Make(Home.path());
  List->Open();
  // An ASSERT inside Open only returns from Open, so the test checks for a fatal failure here and
  // stops.
  ASSERT_FALSE(HasFatalFailure());
  // Read after Open, since some lists know their file only once a project or folder is shown.
  const std::string file = List->File();
  fs::remove(PathFromUtf8(file));
  // A folder in the file's place makes every write to it fail.
  fs::create_directories(PathFromUtf8(file));

  const TNames expected = List->Change(GetParam().Operation);
  // Most changes must be reported exactly once; where a change spans several events, one or more
  // reports are accepted.
  if (List->ReportedOnce)
    EXPECT_EQ(ReportsNaming(file), 1u);
  else
    EXPECT_GE(ReportsNaming(file), 1u);
  EXPECT_EQ(List->Names(), expected);
  List->ExpectViewFollowsList();
  // The clicks must neither change the list nor trigger any further save; the names are compared
  // again afterwards.
  List->ClickEveryRow();
  EXPECT_EQ(List->Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(EachList, ListThatCannotBeSaved, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TListCase>& param) {
                           // Names each instantiated test after its case's Name.
                           return std::string(param.param.Name);
                         });

}  // namespace
