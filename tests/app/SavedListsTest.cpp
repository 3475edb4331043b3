// Every list that is saved after each change, with its file made unwritable
// (a folder stands where the file goes): the change is kept in the list, the
// failure is reported naming the file, and the view shows the list row for
// row, so that every click afterwards is safe.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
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
#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifProject.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "dialogue/ui/FrameSerifScene.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/FrameSerifSceneTab.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "dialogue/ui/TabControlEdit.h"
#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ui/FormExplorer.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/FolderWatch.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ToolbarCaptions.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicProject.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicToolBar.h"

using namespace p2;
namespace fs = std::filesystem;

namespace {

using TNames = std::vector<std::string>;
constexpr int kAnyRow = -2;

void ClickListRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void DoubleClickListRow(QListWidget* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The caption button of a tool bar inside `root`, as the user sees it.
void ClickCaption(QWidget* root, const std::string& caption) {
  for (TToolbarCaptionItem* item : root->findChildren<TToolbarCaptionItem*>())
    if (item->CaptionText() == caption && item->isVisible()) {
      QTest::mouseClick(item, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << caption;
}

// Types `text` into the in-place editor of the list and presses Return.
void TypeIntoEditor(QLineEdit* editor, const char* text) {
  ASSERT_TRUE(editor->isVisible());
  editor->setText(QString::fromUtf8(text));
  QTest::keyClick(editor, Qt::Key_Return);
}

void Close(QWidget* window) {
  if (window == nullptr) return;
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows of a list box, row for row the items of `list`, each row showing its name.
template <class TList, class TName>
void ExpectRows(const TListBoxEdit& box, const TList& list, TName name) {
  ASSERT_EQ(box.count(), list.Count());
  for (int row = 0; row < box.count(); ++row) {
    EXPECT_EQ(box.RowObject(row), list.Items(row)) << row;
    EXPECT_EQ(box.RowText(row), name(*list.Items(row))) << row;
  }
}

// One list of one tool, driven through the tool's window.
class TSavedList {
 public:
  explicit TSavedList(const fs::path& home) : Home(home) {}
  virtual ~TSavedList() = default;
  // Opens the tool with a few entries in the list.
  virtual void Open() = 0;
  // The file the list is saved to.
  virtual std::string File() const = 0;
  // Makes the change as the user does; the names the list holds afterwards.
  // Sets the row the change leaves selected.
  virtual TNames Change(const std::string& operation) = 0;
  virtual TNames Names() const = 0;
  // The view shows the list, with the expected row selected and what that
  // row stands for shown.
  virtual void ExpectViewFollowsList() = 0;
  // Clicks each row in turn; each shows what it stands for.
  virtual void ClickEveryRow() = 0;

  int SelectedRow = kAnyRow;

 protected:
  fs::path Home;
};

// --- explorer: history, folder list and a folder's entry list -----------------

class TExplorerList : public TSavedList {
 public:
  using TSavedList::TSavedList;
  ~TExplorerList() override { Close(Form); }

  void Open() override {
    for (const char* name : {"a", "b", "c"}) fs::create_directories(Home / name);
    for (const char* name : {"a1.png", "a2.png", "a3.png"}) {
      QImage image(8, 8, QImage::Format_ARGB32);
      image.fill(Qt::red);
      ASSERT_TRUE(image.save(QString::fromStdString((Home / "a" / name).string()), "PNG"));
    }
    std::ofstream(Home / "b" / "b.txt") << "b";
    Form = CreateFormExplorer();
    Form->show();
    Form->OpenFolder(Folder("a"));
    Form->OpenFolder(Folder("b"));
  }
  TNames HistNames() const {
    TNames names;
    for (const auto& hist : Form->Hists()) names.push_back(hist->Name);
    return names;
  }
  std::string Folder(const char* name) const { return (Home / name).string(); }
  TFrameExplorerHist& Hist() const { return *Form->FrameHist(); }
  TFrameExplorerListView& Page() const { return *Form->FrameExplorer(); }
  void ClickHistRow(int row) { ClickListRow(Hist().ListBox(), row); }

  // The history rows are its entries, and the page shows the selected one's folder.
  void ExpectHistoryShown() {
    TListBoxExplorerHist* list = Hist().ListBox();
    ExpectRows(*list, Form->Hists(), [](const TExplorerHistItem& hist) { return hist.Name; });
    const TExplorerHistItem* shown = list->Hist(list->ItemIndex());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Page().Folder(), WithTrailingSlash(shown->FolderName));
    EXPECT_EQ(Page().Explorer()->Folder(), Page().Folder());
    EXPECT_EQ(Page().Style(), shown->Style);
    EXPECT_EQ(Hist().CheckedStyle(), shown->Style);
  }
  void ClickEveryHistRow() {
    for (int row = 0; row < Hist().ListBox()->count(); ++row) {
      ClickHistRow(row);
      EXPECT_EQ(Hist().ListBox()->ItemIndex(), row);
      ExpectHistoryShown();
    }
  }

  QPointer<TFormExplorer> Form;
};

class TExplorerHistory : public TExplorerList {
 public:
  using TExplorerList::TExplorerList;
  std::string File() const override { return GetExplorerFolder() + kExplorerHistFile; }
  TNames Names() const override { return HistNames(); }
  TNames Change(const std::string& operation) override {
    if (operation == "add") {
      Hist().DlgOpen = [this](QWidget*, const std::string&) { return Folder("c"); };
      QTest::mouseClick(Hist().OpenButton(), Qt::LeftButton);
      SelectedRow = 0;
      return {"c", "b", "a", "Pictures"};
    }
    ClickHistRow(0);
    if (operation == "move") {
      QTest::mouseClick(Hist().DownButton(), Qt::LeftButton);
      SelectedRow = 1;
      return {"a", "b", "Pictures"};
    }
    if (operation == "delete") {
      QTest::mouseClick(Hist().DeleteButton(), Qt::LeftButton);
      SelectedRow = 0;
      return {"a", "Pictures"};
    }
    // rename
    QListWidget* list = Hist().ListBox();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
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
  std::string File() const override { return GetExplorerFolder() + kExplorerFoldersFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& folder : Page().Folders()) names.push_back(folder->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    if (operation == "add") {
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
  void Open() override {
    TExplorerList::Open();
    ClickHistRow(1);  // the pictures of "a"
    ASSERT_EQ(Page().Explorer()->EntryCount(), 3);
    const int index = Page().Folders().IndexOfFolderName(Folder("a") + "/");
    ASSERT_GE(index, 0);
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
      auto batches = std::make_shared<int>(0);
      Page().Explorer()->Watch().OnFileChange = [batches](TFolderWatch&, const TStringList&, const TStringList&,
                                                          const TStringList&) { ++*batches; };
      EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return *batches > 0; })) << "the folder is watched";
      fs::copy_file(Home / "a" / "a1.png", Home / "a" / "a4.png");
      EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return Page().Explorer()->EntryCount() == 4; }));
      SelectedRow = kAnyRow;
      return {"a4.png", "a1", "a2", "a3"};
    }
    ClickEntry(0);
    QTest::mouseClick(Page().DownButton(), Qt::LeftButton);
    SelectedRow = 1;
    return {"a2", "a1", "a3"};
  }
  // A row per entry; the grid shows the selected one.
  void ExpectViewFollowsList() override {
    TExplorerListViewBase* view = Page().Explorer();
    ASSERT_EQ(view->ItemCount(), view->EntryCount());
    if (SelectedRow == kAnyRow) return;
    EXPECT_EQ(view->ItemIndex(), SelectedRow);
    EXPECT_EQ(Page().ListViewConfig()->Propertys().Object(), view->Entry(view->ItemIndex()));
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Page().Explorer()->ItemCount(); ++row) {
      ClickEntry(row);
      SelectedRow = row;
      ExpectViewFollowsList();
    }
  }

 private:
  void ClickEntry(int row) {
    TExplorerListViewBase* view = Page().Explorer();
    QAbstractItemView* shown = view->ActiveView();
    shown->scrollTo(shown->model()->index(row, 0));
    QApplication::processEvents();
    QTest::mouseClick(view->ActiveView()->viewport(), Qt::LeftButton, {}, view->ItemRect(row).center());
  }
  std::string ListFile;
};

// --- dialogue tool: projects, cast and scenes ------------------------------------

class TSerifList : public TSavedList {
 public:
  using TSavedList::TSavedList;
  ~TSerifList() override {
    if (Window) Window->RequestClose();
    Close(Window);
  }

  // Projects 一 and 二; 一 holds the cast 甲, 乙, 丙 and the scenes 01, 02,
  // 03 of one line each.
  void Open() override {
    TSerifProjectList projects(GetAppFolder(kSerifFolder), kSerifProjectFile);
    for (const char* name : {"一", "二"}) projects.ProjectAdd()->ProjectName = name;
    projects.SaveToFile();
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
      TSerifSceneMsgItem* msg = scene->Msgs().AddNew();
      msg->Chara = "甲";
      msg->Voice = std::string("セリフ") + name;
    }
    scenes.SaveToFile();
    Window = CreateFormSerif();
    Window->show();
    QApplication::processEvents();
  }
  // Opens project 一 with a double click.
  void OpenFirstProject() {
    DoubleClickListRow(Window->FrameProject()->ListBox(), 0);
    ASSERT_FALSE(Window->ProjectFolder().empty());
  }

  QPointer<TFormSerif> Window;
};

class TSerifProjects : public TSerifList {
 public:
  using TSerifList::TSerifList;
  std::string File() const override { return GetAppFolder(kSerifFolder) + kSerifProjectFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& project : Window->Projects()) names.push_back(project->ProjectName);
    return names;
  }
  TNames Change(const std::string& operation) override {
    auto* list = Window->FrameProject()->ListBox();
    list->SetConfirmFunction([](const std::string&) { return mrOk; });
    ClickListRow(list, operation == "delete" ? 1 : 0);
    if (operation == "add") {
      ClickCaption(Window->FrameProject(), "追加");
      SelectedRow = 0;
      return {"新しいプロジェクト", "一", "二"};
    }
    if (operation == "copy") {
      ClickCaption(Window->FrameProject(), "複製");
      SelectedRow = 1;
      // The copy has the files of its source.
      EXPECT_TRUE(fs::exists(Window->Projects().GetAbsoluteFolderByIndex(1) + "/" + kSerifCharasFile));
      return {"一", "一(コピー)", "二"};
    }
    if (operation == "delete") {
      ClickCaption(Window->FrameProject(), "削除");
      SelectedRow = 0;
      return {"一"};
    }
    if (operation == "move") {
      ClickCaption(Window->FrameProject(), "下へ");
      SelectedRow = 1;
      return {"二", "一"};
    }
    // rename
    ClickCaption(Window->FrameProject(), "改名");
    TypeIntoEditor(list->Editor(), "三");
    SelectedRow = 0;
    return {"三", "二"};
  }
  void ExpectViewFollowsList() override {
    auto* list = Window->FrameProject()->ListBox();
    ExpectRows(*list, Window->Projects(), [](const TSerifProjectItem& project) { return project.ProjectName; });
    EXPECT_EQ(list->ItemIndex(), SelectedRow);
  }
  void ClickEveryRow() override {
    for (int row = 0; row < Window->FrameProject()->ListBox()->count(); ++row) {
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
    OpenFirstProject();
    Window->PageButton(spChara)->trigger();
    ASSERT_TRUE(Frame().isVisible());
    Frame().Confirm = [](const std::string&) { return mrOk; };
  }
  std::string File() const override { return Window->ProjectFolder() + kSerifCharasFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& chara : Window->Charas()) names.push_back(chara->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    ClickListRow(Frame().ListBox(), operation == "move" ? 0 : 1);
    if (operation == "delete") {
      ClickCaption(&Frame(), "解除");
      SelectedRow = 0;
      return {"甲", "丙"};
    }
    if (operation == "copy") {
      QTest::keyClick(Frame().ListBox(), Qt::Key_C, Qt::ControlModifier);
      SelectedRow = 2;
      return {"甲", "乙", "乙コピー", "丙"};
    }
    ClickCaption(&Frame(), "下へ");
    SelectedRow = 1;
    return {"乙", "甲", "丙"};
  }
  // Row for row the cast; the grid shows the selected member.
  void ExpectViewFollowsList() override {
    ExpectRows(*Frame().ListBox(), Window->Charas(), [](const TSerifCharaItem& chara) { return chara.Name; });
    const int row = Frame().ListBox()->ItemIndex();
    EXPECT_EQ(row, SelectedRow);
    EXPECT_EQ(Frame().Grid()->Propertys().Object(), row >= 0 ? Window->Charas().Items(row) : nullptr);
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
};

class TSerifScenes : public TSerifList {
 public:
  using TSerifList::TSerifList;
  void Open() override {
    TSerifList::Open();
    OpenFirstProject();
    ASSERT_TRUE(Window->FrameScene()->isVisible());
    Window->FrameScene()->SceneTab()->Confirm = [](const std::string&) { return mrOk; };
  }
  std::string File() const override { return Window->ProjectFolder() + kSerifSceneFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& scene : Window->Scenes()) names.push_back(scene->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    ClickTab(operation == "move" ? 0 : 1);
    Tabs()->setFocus();
    if (operation == "add") {
      QTest::keyClick(Tabs(), Qt::Key_D, Qt::ControlModifier);
      SelectedRow = 3;
      return {"01", "02", "03", "04"};
    }
    if (operation == "delete") {
      QTest::keyClick(Tabs(), Qt::Key_Delete);
      SelectedRow = 1;
      return {"01", "03"};
    }
    QTest::keyClick(Tabs(), Qt::Key_Right, Qt::ControlModifier);
    SelectedRow = 1;
    return {"02", "01", "03"};
  }
  // A tab per scene (and "+"); the lines of the selected scene are shown.
  void ExpectViewFollowsList() override {
    const TSerifSceneList& scenes = Window->Scenes();
    ASSERT_EQ(Tabs()->count(), scenes.Count() + 1);
    for (int i = 0; i < scenes.Count(); ++i) EXPECT_EQ(Tabs()->tabText(i).toStdString(), scenes.Items(i)->Name);
    EXPECT_EQ(Tabs()->currentIndex(), SelectedRow);
    TSerifSceneItem* shown = Window->FrameScene()->SelectScene();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, scenes.Items(Tabs()->currentIndex()));
    EXPECT_EQ(Window->FrameScene()->SceneMsg()->ListBox()->Msg(0),
              shown->Msgs().Count() > 0 ? shown->Msgs()[0] : nullptr);
  }
  void ClickEveryRow() override {
    for (int tab = 0; tab < Window->Scenes().Count(); ++tab) {
      ClickTab(tab);
      SelectedRow = tab;
      ExpectViewFollowsList();
    }
  }

 private:
  TTabControlEdit* Tabs() const { return Window->FrameScene()->SceneTab()->Tabs(); }
  void ClickTab(int index) { QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center()); }
};

// --- music tool: projects ---------------------------------------------------------

class TMusicProjects : public TSavedList {
 public:
  using TSavedList::TSavedList;
  ~TMusicProjects() override { Close(Window); }

  // Projects 一 and 二 of UST files; 一 has a lip-sync list.
  void Open() override {
    TMusicProjectList projects(GetAppFolder(kMusicFolder), kMusicProjectFile);
    for (const char* name : {"二", "一"}) projects.AddProjectFromFile(Ust(name));
    projects.SaveToFile();
    std::ofstream(projects.GetAbsoluteFolderByIndex(0) + "/" + kMusicLipSyncFile) << "[0]\r\n";
    Window = CreateFormMusic();
    Window->show();
    QApplication::processEvents();
    List()->SetConfirmFunction([](const std::string&) { return mrOk; });
  }
  std::string File() const override { return GetAppFolder(kMusicFolder) + kMusicProjectFile; }
  TNames Names() const override {
    TNames names;
    for (const auto& project : Window->Projects()) names.push_back(project->ProjectName);
    return names;
  }
  TNames Change(const std::string& operation) override {
    ClickListRow(List(), operation == "delete" || operation == "music" ? 1 : 0);
    Window->OpenMusicDialog = [this](QWidget*) { return Ust("三"); };
    if (operation == "add") {
      Click("tbFileOpen");
      SelectedRow = 0;
      return {"三", "一", "二"};
    }
    if (operation == "copy") {
      Click("tbCopy");
      SelectedRow = 1;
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

 private:
  TProjectManagerListBox<TMusicProjectItem>* List() const { return Window->FrameProject()->ListBox(); }
  void Click(const std::string& button) {
    TToolbarCaptionItem* item = Window->FrameProject()->ToolBar()->Button(button);
    ASSERT_NE(item, nullptr) << button;
    QTest::mouseClick(item, Qt::LeftButton);
  }
  std::string Ust(const std::string& name) const {
    const fs::path file = Home / (name + ".ust");
    std::ofstream(file) << "[#SETTING]\r\nTempo=120\r\nTracks=1\r\n[#0000]\r\nLength=480\r\nLyric=あ\r\nNoteNum=60\r\n";
    return file.string();
  }

  QPointer<TFormMusic> Window;
};

// --- character tool: the character list -----------------------------------------

class TCharacters : public TSavedList {
 public:
  using TSavedList::TSavedList;
  ~TCharacters() override { Close(Window); }

  void Open() override {
    Window = CreateFormChara();
    Window->show();
    Window->DropFiles({Psd("a"), Psd("b")});
    ASSERT_EQ(Window->Charas().Count(), 2);
    List().Confirm = [](const std::string&) { return mrOk; };
  }
  std::string File() const override { return GetAppFolder("PSD") + "PSDList.Ini"; }
  TNames Names() const override {
    TNames names;
    for (const auto& chara : Window->Charas()) names.push_back(chara->Name);
    return names;
  }
  TNames Change(const std::string& operation) override {
    ClickRow(0);
    if (operation == "add") {
      List().AskFiles = [this] { return std::vector<std::string>{Psd("c")}; };
      Trigger("tbFileOpen");
      SelectedRow = 2;
      return {"a", "b", "c"};
    }
    if (operation == "delete") {
      Trigger("tbDelete");
      SelectedRow = 0;
      return {"b"};
    }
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
    QTest::mouseClick(view->ReportView()->viewport(), Qt::LeftButton, {}, view->ItemRect(row).center());
  }
  void Trigger(const char* name) {
    auto* action = List().findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  std::string Psd(const std::string& name) const {
    p2test::TPsdBuilder builder;
    builder.Width = builder.Height = 8;
    builder.Layers = {p2test::SolidLayer("back", 0, 0, 8, 8, 0xFF3060C0)};
    const fs::path file = Home / (name + ".psd");
    builder.Save(file.string());
    return file.string();
  }

  QPointer<TFormChara> Window;
};

// --- the table -------------------------------------------------------------------

struct TListCase {
  const char* Name;
  std::function<std::unique_ptr<TSavedList>(const fs::path& home)> Make;
  const char* Operation;
};

void PrintTo(const TListCase& listCase, std::ostream* out) { *out << listCase.Name; }

template <class T>
std::function<std::unique_ptr<TSavedList>(const fs::path&)> Tool() {
  return [](const fs::path& home) { return std::make_unique<T>(home); };
}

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
    {"SerifScenesAdd", Tool<TSerifScenes>(), "add"},
    {"SerifScenesDelete", Tool<TSerifScenes>(), "delete"},
    {"SerifScenesMove", Tool<TSerifScenes>(), "move"},
    {"MusicProjectsAdd", Tool<TMusicProjects>(), "add"},
    {"MusicProjectsCopy", Tool<TMusicProjects>(), "copy"},
    {"MusicProjectsDelete", Tool<TMusicProjects>(), "delete"},
    {"MusicProjectsMove", Tool<TMusicProjects>(), "move"},
    {"MusicProjectsMusicFile", Tool<TMusicProjects>(), "music"},
    {"CharactersAdd", Tool<TCharacters>(), "add"},
    {"CharactersDelete", Tool<TCharacters>(), "delete"},
    {"CharactersMove", Tool<TCharacters>(), "move"},
};

class ListThatCannotBeSaved : public ::testing::TestWithParam<TListCase> {
 protected:
  void SetUp() override {
    setenv("HOME", Home.path().c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (Home / "Documents").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home / ".config").c_str(), 1);
    fs::create_directories(Home / "Pictures");
    SetAppFolderRoot("Pelmora2");
    ToolFormOpenFlags = {};
    SetUiErrorReporter([this](const std::string& message) { Reported.push_back(message); });
  }
  void TearDown() override {
    List.reset();
    ToolFormOpenFlags = {};
    SetUiErrorReporter(nullptr);
  }
  size_t ReportsNaming(const std::string& file) const {
    return static_cast<size_t>(std::count_if(Reported.begin(), Reported.end(), [&](const std::string& message) {
      return message.find(FileErrorText("ファイルを書き込めません", PathFromUtf8(file))) != std::string::npos;
    }));
  }

  p2test::TempDir Home;
  std::vector<std::string> Reported;
  std::unique_ptr<TSavedList> List;
};

TEST_P(ListThatCannotBeSaved, KeepsTheChangeReportsItAndShowsTheListAsItIs) {
  List = GetParam().Make(Home.path());
  List->Open();
  ASSERT_FALSE(HasFatalFailure());
  const std::string file = List->File();
  fs::remove(PathFromUtf8(file));
  fs::create_directories(PathFromUtf8(file));

  const TNames expected = List->Change(GetParam().Operation);
  EXPECT_GE(ReportsNaming(file), 1u);
  EXPECT_EQ(List->Names(), expected);
  List->ExpectViewFollowsList();
  List->ClickEveryRow();
  EXPECT_EQ(List->Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(EachList, ListThatCannotBeSaved, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TListCase>& param) {
                           return std::string(param.param.Name);
                         });

}  // namespace
