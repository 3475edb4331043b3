// The main files of each tool made unreadable: a folder in the file's place,
// or a file that an unprivileged user may not read. The tool starts, a box on
// its window says which file cannot be read and why, and after a change that
// the tool saves the file is still there as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/FaceList.h"
#include "character/PsdBuilder.h"
#include "character/ui/CharaForm.h"
#include "character/ui/PSDPreviewForm.h"
#include "common/HomeOfItsOwn.h"
#include "common/MessageBoxWatch.h"
#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "common/ToolWindows.h"
#include "common/Unprivileged.h"
#include "common/UnreadableFile.h"
#include "common/WatchBatches.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifProject.h"
#include "dialogue/SerifScenario.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "editor/AviUtl2EditAccess.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ExplorerHistList.h"
#include "explorer/ui/FormExplorer.h"
#include "explorer/ui/FrameExplorerHist.h"
#include "explorer/ui/FrameExplorerListView.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBounds.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ToolbarCaptions.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicAliasSync.h"
#include "music/MusicLipSync.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicProject.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/FrameListViewMusicLipSync.h"
#include "music/ui/FrameMusicLipSync.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicLyricTelopPreviewForm.h"
#include "music/ui/MusicToolBar.h"

using namespace p2;
namespace fs = std::filesystem;
using p2test::ClickListRow;
using p2test::DoubleClickListRow;
using p2test::TUnreadable;

namespace {

std::string Ust(const fs::path& home, const std::string& name) {
  const fs::path file = home / (name + ".ust");
  std::ofstream(file) << "[#SETTING]\r\nTempo=120\r\nTracks=1\r\n[#0000]\r\nLength=480\r\nLyric=あ\r\nNoteNum=60\r\n";
  return file.string();
}

std::string Psd(const fs::path& home, const std::string& name) {
  return p2test::SaveSmallPsd((home / (name + ".psd")).string());
}

// --- what each tool keeps -------------------------------------------------------

// Projects 一 and 二; 一 holds the cast 甲 and the scene 01.
std::string SerifProjects(const fs::path&) {
  TSerifProjectList projects(GetAppFolder(kSerifFolder), kSerifProjectFile);
  for (const char* name : {"一", "二"}) projects.ProjectAdd()->ProjectName = name;
  projects.SaveToFile();
  const std::string folder = projects.GetAbsoluteFolderByIndex(0) + "/";
  TSerifCharaList cast;
  cast.Filename = folder + kSerifCharasFile;
  cast.AddNew()->Name = "甲";
  cast.SaveToFile();
  TSerifSceneList scenes;
  scenes.Filename = folder + kSerifSceneFile;
  TSerifSceneItem* scene = scenes.AddNew();
  scene->Name = "01";
  scene->Msgs().AddNew()->Chara = "甲";
  scenes.SaveToFile();
  return projects.Filename;
}

std::string SerifFirstProjectFile(const char* name) {
  TSerifProjectList projects(GetAppFolder(kSerifFolder), kSerifProjectFile);
  return projects.GetAbsoluteFolderByIndex(0) + "/" + name;
}

// The explorer has shown the folders a and b.
void ExplorerSeen(const fs::path& home) {
  for (const char* name : {"a", "b", "c"}) fs::create_directories(home / name);
  std::ofstream(home / "a" / "a.txt") << "a";
  std::ofstream(home / "b" / "b.txt") << "b";
  QPointer<TFormExplorer> explorer = CreateFormExplorer();
  explorer->show();
  explorer->OpenFolder((home / "a").string());
  explorer->OpenFolder((home / "b").string());
  explorer->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Projects 一 and 二 of UST files; 一 has the lip-sync entries 甲 and 乙.
std::string MusicProjects(const fs::path& home) {
  TMusicProjectList projects(GetAppFolder(kMusicFolder), kMusicProjectFile);
  for (const char* name : {"二", "一"}) projects.AddProjectFromFile(Ust(home, name));
  projects.SaveToFile();
  TMusicLipSyncList entries;
  entries.Filename = projects.GetAbsoluteFolderByIndex(0) + "/" + kMusicLipSyncFile;
  for (const char* caption : {"甲", "乙"}) entries.AddNew()->Caption = caption;
  entries.SaveToFile();
  return projects.Filename;
}

std::string MusicFirstProjectFile(const char* name) {
  TMusicProjectList projects(GetAppFolder(kMusicFolder), kMusicProjectFile);
  return projects.GetAbsoluteFolderByIndex(0) + "/" + name;
}

// The character a, with one set-up and one expression.
TCharaItem Character(const fs::path& home) {
  TCharaList charas;
  charas.Filename = GetAppFolder("PSD") + "PSDList.Ini";
  TCharaItem* chara = charas.AddNew();
  chara->FileName = Psd(home, "a");
  charas.SaveToFile();
  TCharaPSDList setUps;
  setUps.Filename = chara->GetCharaFileName();
  setUps.AddNew()->Name = "立ち";
  setUps.SaveToFile();
  TCharaFaceList faces;
  faces.Filename = chara->GetFaceFileName();
  faces.AddNew()->Name = "笑顔";
  faces.SaveToFile();
  TCharaItem copy;
  copy.Assign(*chara);
  return copy;
}

std::string WindowFile(const std::string& file) {
  TRTTIFormBounds bounds;
  bounds.Filename = file;
  bounds.Left = 40;
  bounds.Top = 30;
  bounds.Width = 400;
  bounds.Height = 500;
  bounds.SaveToFile();
  return file;
}

// --- the table -------------------------------------------------------------------

struct TUnreadCase {
  const char* Name;
  // Writes the tool's files; the file to make unreadable.
  std::function<std::string(const fs::path& home)> Prepare;
  std::function<QWidget*()> Start;
  // As the user: reaches the file where it is not read at the start, then
  // makes a change that the tool saves.
  std::function<void(QWidget* tool, const fs::path& home)> Use;
};

QWidget* StartSerif() { return CreateFormSerif(); }
QWidget* StartExplorer() { return CreateFormExplorer(); }
QWidget* StartChara() { return CreateFormChara(); }
QWidget* StartMusic() { return CreateFormMusic(); }

void AddSerifProject(QWidget* tool, const fs::path&) {
  p2test::ClickCaption(static_cast<TFormSerif*>(tool)->FrameProject(), "追加");
}

void OpenSerifProjectThenAddOne(QWidget* tool, const fs::path& home) {
  DoubleClickListRow(static_cast<TFormSerif*>(tool)->FrameProject()->ListBox(), 0);
  static_cast<TFormSerif*>(tool)->ShowPage(spProject);
  AddSerifProject(tool, home);
}

void MoveWindow(QWidget* tool, const fs::path&) { tool->move(tool->pos() + QPoint(25, 15)); }

void AddMusicProject(QWidget* tool, const fs::path& home) {
  auto* music = static_cast<TFormMusic*>(tool);
  music->OpenMusicDialog = [home](QWidget*) { return Ust(home, "三"); };
  ClickListRow(music->FrameProject()->ListBox(), 0);
  QTest::mouseClick(music->FrameProject()->ToolBar()->Button("tbFileOpen"), Qt::LeftButton);
}

// Opens the first project and shows its page `page`.
void ShowMusicPage(QWidget* tool, int page) {
  auto* music = static_cast<TFormMusic*>(tool);
  DoubleClickListRow(music->FrameProject()->ListBox(), 0);
  music->PageButton(page)->trigger();
}

void AddLipSyncEntry(QWidget* tool, const fs::path&) {
  auto* music = static_cast<TFormMusic*>(tool);
  DoubleClickListRow(music->FrameProject()->ListBox(), 0);
  ASSERT_TRUE(music->FrameLipSync()->isVisible());
  QTest::mouseClick(music->FrameLipSync()->List()->ToolBar()->Button("tnNew"), Qt::LeftButton);
}

const TUnreadCase kCases[] = {
    {"SerifProjects", SerifProjects, StartSerif, AddSerifProject},
    {"SerifScenes",
     [](const fs::path& home) {
       SerifProjects(home);
       return SerifFirstProjectFile(kSerifSceneFile);
     },
     StartSerif, OpenSerifProjectThenAddOne},
    {"SerifCast",
     [](const fs::path& home) {
       SerifProjects(home);
       return SerifFirstProjectFile(kSerifCharasFile);
     },
     StartSerif, OpenSerifProjectThenAddOne},
    {"ScenarioLines",
     [](const fs::path&) {
       TSerifScenarioMsgList lines;
       lines.Filename = GetAppFolder(kSerifFolder) + kScenarioMsgFile;
       lines.AddNew()->Serif = "一";
       lines.SaveToFile();
       return lines.Filename;
     },
     StartSerif, AddSerifProject},
    {"SerifWindow", [](const fs::path&) { return WindowFile(GetAppFolder(kSerifFolder) + "SerifWindow.ini"); },
     StartSerif, MoveWindow},
    {"Characters",
     [](const fs::path& home) {
       TCharaList charas;
       charas.Filename = GetAppFolder("PSD") + "PSDList.Ini";
       charas.AddNew()->FileName = Psd(home, "a");
       charas.SaveToFile();
       return charas.Filename;
     },
     StartChara,
     [](QWidget* tool, const fs::path& home) { static_cast<TFormChara*>(tool)->DropFiles({Psd(home, "b")}); }},
    {"CharacterSetUps", [](const fs::path& home) { return Character(home).GetCharaFileName(); }, StartChara,
     [](QWidget*, const fs::path&) {}},
    {"CharacterExpressions", [](const fs::path& home) { return Character(home).GetFaceFileName(); }, StartChara,
     [](QWidget*, const fs::path&) {}},
    {"ExplorerEntries",
     [](const fs::path& home) {
       ExplorerSeen(home);
       TExplorerFolderList folders;
       folders.Filename = GetExplorerFolder() + kExplorerFoldersFile;
       folders.LoadFromFile();
       const int index = folders.IndexOfFolderName(WithTrailingSlash((home / "a").string()));
       return index < 0 ? std::string() : GetExplorerFolder() + folders.GetFolders(index)->FileName;
     },
     StartExplorer,
     [](QWidget* tool, const fs::path&) {
       ClickListRow(static_cast<TFormExplorer*>(tool)->FrameHist()->ListBox(), 1);
     }},
    {"ExplorerFolders",
     [](const fs::path& home) {
       ExplorerSeen(home);
       return GetExplorerFolder() + kExplorerFoldersFile;
     },
     StartExplorer,
     [](QWidget* tool, const fs::path&) {
       ClickListRow(static_cast<TFormExplorer*>(tool)->FrameHist()->ListBox(), 1);
     }},
    {"ExplorerHistory",
     [](const fs::path& home) {
       ExplorerSeen(home);
       return GetExplorerFolder() + kExplorerHistFile;
     },
     StartExplorer,
     [](QWidget* tool, const fs::path& home) { static_cast<TFormExplorer*>(tool)->OpenFolder((home / "c").string()); }},
    {"MusicProjects", MusicProjects, StartMusic, AddMusicProject},
    {"MusicLipSync",
     [](const fs::path& home) {
       MusicProjects(home);
       return MusicFirstProjectFile(kMusicLipSyncFile);
     },
     StartMusic, AddLipSyncEntry},
    {"MusicAliasSync",
     [](const fs::path& home) {
       MusicProjects(home);
       TMusicAliasSync config;
       config.Filename = MusicFirstProjectFile(kMusicAliasSyncFile);
       config.TrackIndex = 1;
       config.SaveToFile();
       return config.Filename;
     },
     StartMusic, [](QWidget* tool, const fs::path&) { ShowMusicPage(tool, 2); }},
    {"MusicCaptions",
     [](const fs::path& home) {
       MusicProjects(home);
       TMusicLyricTelop captions;
       captions.Filename = MusicFirstProjectFile(kLyricTelopFileName);
       captions.Base.Lyric = "歌詞";
       captions.SaveToFile();
       return captions.Filename;
     },
     StartMusic, [](QWidget* tool, const fs::path&) { ShowMusicPage(tool, 3); }},
    {"MusicWindow", [](const fs::path&) { return WindowFile(GetAppFolder(kMusicFolder) + "MusicWindow.ini"); },
     StartMusic, MoveWindow},
};

struct TParam {
  const TUnreadCase* Case;
  TUnreadable How;
};

void PrintTo(const TParam& param, std::ostream* out) { *out << param.Case->Name; }

std::vector<TParam> Params() {
  std::vector<TParam> params;
  for (const TUnreadCase& c : kCases)
    for (TUnreadable how : {TUnreadable::Folder, TUnreadable::NoPermission}) params.push_back({&c, how});
  return params;
}

template <class TParamType>
class ToolFileThatCannotBeReadBase : public ::testing::TestWithParam<TParamType> {
 protected:
  void SetUp() override {
    p2test::UseHomeOfItsOwn(Home.path());
    ToolFormOpenFlags = {};
    WatchUserInput();  // as the programs' application does
  }
  void TearDown() override {
    ListViewEditPlugins().ClearInstances();
    ToolFormOpenFlags = {};
  }

  p2test::TempDir Home;
};

class ToolFileThatCannotBeRead : public ToolFileThatCannotBeReadBase<TParam> {};

TEST_P(ToolFileThatCannotBeRead, TheToolStartsSaysWhichFileAndKeepsIt) {
  const TUnreadCase& c = *GetParam().Case;
  const fs::path file = PathFromUtf8(c.Prepare(Home.path()));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  const std::string bytes = ReadFileBytes(file);
  p2test::TUnreadableFile unreadable(file, GetParam().How, Home / "away");
  const std::string said = FileErrorText("ファイルを読み込めません", file, unreadable.Reason());

  p2test::TMessageBoxWatch boxes;
  const auto boxSaying = [&]() -> const p2test::TSeenBox* {
    for (const p2test::TSeenBox& box : boxes.Seen())
      if (box.Text.find(said) != std::string::npos) return &box;
    return nullptr;
  };
  {
    std::optional<p2test::TUnprivileged> unprivileged;
    if (GetParam().How == TUnreadable::NoPermission) unprivileged.emplace();
    QPointer<QWidget> tool = c.Start();
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    c.Use(tool, Home.path());
    EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return boxSaying() != nullptr; })) << said;
    if (const p2test::TSeenBox* box = boxSaying()) {
      EXPECT_EQ(box->Parent.data(), tool.data()) << box->Text;
    }
    EXPECT_TRUE(tool->isVisible());

    if (auto* serif = qobject_cast<TFormSerif*>(tool)) serif->RequestClose();
    tool->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The boxes of the close open from the next round of the event loop, and
    // are answered before the watch goes.
    QCoreApplication::processEvents();
  }

  unreadable.Restore();
  EXPECT_EQ(ReadFileBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(EachFile, ToolFileThatCannotBeRead, ::testing::ValuesIn(Params()),
                         [](const ::testing::TestParamInfo<TParam>& param) {
                           return std::string(param.param.Case->Name) + p2test::UnreadableName(param.param.How);
                         });

// --- a project copied while one of its files cannot be read -----------------------

struct TCopyCase {
  const char* Name;
  // Writes the tool's projects; the first one's file to make unreadable, and
  // a file of it that can be copied.
  std::function<std::pair<std::string, std::string>(const fs::path& home)> Prepare;
  std::function<QWidget*()> Start;
  std::function<QListWidget*(QWidget* tool)> List;
  // The projects' names the tool holds.
  std::function<std::vector<std::string>(QWidget* tool)> Names;
  // The names in the saved project file, and the folder of the project at `index` there.
  std::function<std::vector<std::string>()> Saved;
  std::function<std::string(int index)> SavedFolder;
};

template <class TList>
std::vector<std::string> ProjectNames(const TList& projects) {
  std::vector<std::string> names;
  for (int i = 0; i < projects.Count(); ++i) names.push_back(projects.GetProjects(i)->ProjectName);
  return names;
}

const TCopyCase kCopyCases[] = {
    {"Serif",
     [](const fs::path& home) {
       SerifProjects(home);
       WriteFileAtomic(PathFromUtf8(SerifFirstProjectFile(kSerifConfigFile)), "[Config]\r\n");
       return std::make_pair(SerifFirstProjectFile(kSerifCharasFile), std::string(kSerifConfigFile));
     },
     StartSerif,
     [](QWidget* tool) -> QListWidget* { return static_cast<TFormSerif*>(tool)->FrameProject()->ListBox(); },
     [](QWidget* tool) { return ProjectNames(static_cast<TFormSerif*>(tool)->Projects()); },
     [] { return ProjectNames(TSerifProjectList(GetAppFolder(kSerifFolder), kSerifProjectFile)); },
     [](int index) {
       return TSerifProjectList(GetAppFolder(kSerifFolder), kSerifProjectFile).GetAbsoluteFolderByIndex(index);
     }},
    {"Music",
     [](const fs::path& home) {
       MusicProjects(home);
       WriteFileAtomic(PathFromUtf8(MusicFirstProjectFile(kMusicLyricTelopConfigFile)), "[Config]\r\n");
       return std::make_pair(MusicFirstProjectFile(kMusicLipSyncFile), std::string(kMusicLyricTelopConfigFile));
     },
     StartMusic,
     [](QWidget* tool) -> QListWidget* { return static_cast<TFormMusic*>(tool)->FrameProject()->ListBox(); },
     [](QWidget* tool) { return ProjectNames(static_cast<TFormMusic*>(tool)->Projects()); },
     [] { return ProjectNames(TMusicProjectList(GetAppFolder(kMusicFolder), kMusicProjectFile)); },
     [](int index) {
       return TMusicProjectList(GetAppFolder(kMusicFolder), kMusicProjectFile).GetAbsoluteFolderByIndex(index);
     }},
};

struct TCopyParam {
  const TCopyCase* Case;
  TUnreadable How;
};

void PrintTo(const TCopyParam& param, std::ostream* out) { *out << param.Case->Name; }

std::vector<TCopyParam> CopyParams() {
  std::vector<TCopyParam> params;
  for (const TCopyCase& c : kCopyCases)
    for (TUnreadable how : {TUnreadable::Folder, TUnreadable::NoPermission}) params.push_back({&c, how});
  return params;
}

class ProjectCopiedWithAFileThatCannotBeRead : public ToolFileThatCannotBeReadBase<TCopyParam> {};

// The copy is made, listed and saved with the files that could be copied; a
// box on the tool's window says which file could not be copied and why.
TEST_P(ProjectCopiedWithAFileThatCannotBeRead, IsKeptWithWhatCouldBeCopiedAndSaysWhichFile) {
  const TCopyCase& c = *GetParam().Case;
  const auto [unreadableFile, copied] = c.Prepare(Home.path());
  ASSERT_FALSE(HasFatalFailure());
  const fs::path file = PathFromUtf8(unreadableFile);
  p2test::TUnreadableFile unreadable(file, GetParam().How, Home / "away");
  const std::string said = FileErrorText("ファイルをコピーできません", file, unreadable.Reason());

  p2test::TMessageBoxWatch boxes;
  {
    std::optional<p2test::TUnprivileged> unprivileged;
    if (GetParam().How == TUnreadable::NoPermission) unprivileged.emplace();
    QPointer<QWidget> tool = c.Start();
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    p2test::ClickListRow(c.List(tool), 0);
    p2test::ClickCaption(tool, "複製");
    ASSERT_TRUE(boxes.WaitForBoxes());
    EXPECT_EQ(boxes.Seen()[0].Text, said);
    EXPECT_EQ(boxes.Seen()[0].Parent.data(), tool.data());

    const std::vector<std::string> names{"一", std::string("一") + kCopySuffix, "二"};
    EXPECT_EQ(c.Names(tool), names);
    ASSERT_EQ(c.List(tool)->count(), 3);
    EXPECT_EQ(c.List(tool)->item(1)->text().toStdString(), names[1]);
    EXPECT_EQ(c.Saved(), names);
    const fs::path copy = PathFromUtf8(c.SavedFolder(1));
    EXPECT_EQ(ReadFileBytes(copy / copied), "[Config]\r\n");
    EXPECT_FALSE(fs::exists(copy / file.filename()));

    if (auto* serif = qobject_cast<TFormSerif*>(tool)) serif->RequestClose();
    tool->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  unreadable.Restore();
  EXPECT_EQ(boxes.Seen().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachTool, ProjectCopiedWithAFileThatCannotBeRead, ::testing::ValuesIn(CopyParams()),
                         [](const ::testing::TestParamInfo<TCopyParam>& param) {
                           return std::string(param.param.Case->Name) + p2test::UnreadableName(param.param.How);
                         });

// --- a preview window whose bounds file cannot be read ----------------------------

// A preview window as its page makes it, shown and hidden as its page does.
struct TPreviewCase {
  const char* Name;
  std::function<std::unique_ptr<QWidget>(QWidget* tool)> Make;
  std::function<std::string()> File;
  std::function<void(QWidget* preview)> Hide;
};

const TPreviewCase kPreviewCases[] = {
    {"SongPreview",
     [](QWidget* tool) { return std::make_unique<TFormMusicPreview>(nullptr, GetAppFolder(kMusicFolder), tool); },
     [] { return GetAppFolder(kMusicFolder) + "PreviewWindow.ini"; },
     [](QWidget* preview) {
       static_cast<TFormMusicPreview*>(preview)->PositionSave();
       preview->hide();
     }},
    {"CaptionPreview",
     [](QWidget*) { return std::make_unique<TFormMusicLyricTelopPreview>(nullptr, GetAppFolder(kMusicFolder)); },
     [] { return GetAppFolder(kMusicFolder) + "LyricTelopPreviewWindow.ini"; },
     [](QWidget* preview) {
       static_cast<TFormMusicLyricTelopPreview*>(preview)->PositionSave();
       preview->hide();
     }},
    {"CharacterPreview", [](QWidget* tool) { return std::make_unique<TFormPSDPreview>(tool); },
     [] { return GetAppFolder("Dress") + "PreviewWindow.ini"; }, [](QWidget* preview) { preview->hide(); }},
};

class PreviewWindowFileThatCannotBeRead : public ToolFileThatCannotBeReadBase<TPreviewCase> {};

void PrintTo(const TPreviewCase& param, std::ostream* out) { *out << param.Name; }

// Shown and hidden again and again, the preview tells once that its bounds
// file cannot be read and once that it is not written over, in boxes on the
// preview; once the file is fine again, a new failure is told again.
TEST_P(PreviewWindowFileThatCannotBeRead, SaysSoOnceInItsWindowUntilTheFileIsFine) {
  const TPreviewCase& c = GetParam();
  const fs::path file = PathFromUtf8(c.File());
  fs::create_directories(file);
  const std::string unread = FileErrorText("ファイルを読み込めません", file, "Is a directory");
  const std::string kept = FileErrorText("ファイルを書き込めません", file, "読み込めなかったため上書きしません");
  p2test::TMessageBoxWatch boxes;
  QWidget tool;
  tool.show();
  std::unique_ptr<QWidget> preview = c.Make(&tool);
  const auto told = [&](const std::string& text) {
    int count = 0;
    for (const p2test::TSeenBox& box : boxes.Seen())
      for (size_t at = box.Text.find(text); at != std::string::npos; at = box.Text.find(text, at + 1)) ++count;
    return count;
  };
  const auto showAndHide = [&] {
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    c.Hide(preview.get());
    QCoreApplication::processEvents();
  };

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    showAndHide();
    ASSERT_TRUE(p2test::ProcessEventsUntil([&] { return told(unread) >= 1 && told(kept) >= 1; }));
  }
  EXPECT_EQ(told(unread), 1);
  EXPECT_EQ(told(kept), 1);
  for (const p2test::TSeenBox& box : boxes.Seen()) EXPECT_EQ(box.Parent.data(), preview.get()) << box.Text;

  // Read and written once, the file is fine: a new failure is told again.
  fs::remove(file);
  showAndHide();
  EXPECT_TRUE(fs::is_regular_file(file));
  fs::remove(file);
  fs::create_directory(file);
  showAndHide();
  EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return told(unread) == 2 && told(kept) == 2; }))
      << told(unread) << " " << told(kept);
  fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(EachPreview, PreviewWindowFileThatCannotBeRead, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<TPreviewCase>& param) {
                           return std::string(param.param.Name);
                         });

// --- a file the explorer saves on every event, that could not be read ---------------

struct TExplorerEventCase {
  const char* Name;
  // Writes the explorer's files; the file to make unreadable.
  std::function<std::string(const fs::path& home)> Prepare;
  // One more event that saves that file, as the user or the folder brings it;
  // returns once the explorer has handled it.
  std::function<void(TFormExplorer* explorer, const fs::path& home, int round)> Event;
};

// A new folder opened from the folder dialog: the history and the folder list
// are saved.
void OpenNewFolder(TFormExplorer* explorer, const fs::path& home, int round) {
  const fs::path folder = home / ("new" + std::to_string(round));
  fs::create_directories(folder);
  explorer->OpenFolder(folder.string());
  EXPECT_EQ(explorer->FrameExplorer()->Folder(), WithTrailingSlash(folder.string()));
}

const TExplorerEventCase kExplorerEventCases[] = {
    {"Entries",
     [](const fs::path& home) {
       ExplorerSeen(home);
       TExplorerFolderList folders;
       folders.Filename = GetExplorerFolder() + kExplorerFoldersFile;
       folders.LoadFromFile();
       const int index = folders.IndexOfFolderName(WithTrailingSlash((home / "b").string()));
       return index < 0 ? std::string() : GetExplorerFolder() + folders.GetFolders(index)->FileName;
     },
     // A file arrives in the folder shown (b, the first of the history).
     [](TFormExplorer* explorer, const fs::path& home, int round) {
       std::ofstream(home / "b" / ("new" + std::to_string(round) + ".txt")) << round;
       TExplorerListViewBase* view = explorer->FrameExplorer()->Explorer();
       EXPECT_TRUE(p2test::ProcessEventsUntil([&] { return view->EntryCount() == round + 2; }));
     }},
    {"Folders",
     [](const fs::path& home) {
       ExplorerSeen(home);
       return GetExplorerFolder() + kExplorerFoldersFile;
     },
     OpenNewFolder},
    {"History",
     [](const fs::path& home) {
       ExplorerSeen(home);
       return GetExplorerFolder() + kExplorerHistFile;
     },
     OpenNewFolder},
};

struct TExplorerEventParam {
  const TExplorerEventCase* Case;
  TUnreadable How;
};

void PrintTo(const TExplorerEventParam& param, std::ostream* out) { *out << param.Case->Name; }

std::vector<TExplorerEventParam> ExplorerEventParams() {
  std::vector<TExplorerEventParam> params;
  for (const TExplorerEventCase& c : kExplorerEventCases)
    for (TUnreadable how : {TUnreadable::Folder, TUnreadable::NoPermission}) params.push_back({&c, how});
  return params;
}

class ExplorerFileThatCannotBeRead : public ToolFileThatCannotBeReadBase<TExplorerEventParam> {};

// Event after event saves the file: that it cannot be read is told once, and
// that it is not written over once, in boxes on the explorer's window; the
// file stays as it was.
TEST_P(ExplorerFileThatCannotBeRead, IsToldOnceWhateverSavesIt) {
  const TExplorerEventCase& c = *GetParam().Case;
  const fs::path file = PathFromUtf8(c.Prepare(Home.path()));
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  const std::string bytes = ReadFileBytes(file);
  p2test::TUnreadableFile unreadable(file, GetParam().How, Home / "away");
  const std::string unread = FileErrorText("ファイルを読み込めません", file, unreadable.Reason());
  const std::string kept = FileErrorText("ファイルを書き込めません", file, "読み込めなかったため上書きしません");
  p2test::TMessageBoxWatch boxes;
  const auto told = [&](const std::string& text) {
    int count = 0;
    for (const p2test::TSeenBox& box : boxes.Seen())
      for (size_t at = box.Text.find(text); at != std::string::npos; at = box.Text.find(text, at + 1)) ++count;
    return count;
  };
  // The boxes of what was just reported open now, each on its own.
  const auto showBoxes = [] {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  };
  {
    std::optional<p2test::TUnprivileged> unprivileged;
    if (GetParam().How == TUnreadable::NoPermission) unprivileged.emplace();
    QPointer<TFormExplorer> explorer = CreateFormExplorer();
    explorer->show();
    const auto batches = p2test::CountWatchBatches(explorer->FrameExplorer()->Explorer()->Watch());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(explorer));
    ASSERT_TRUE(p2test::ProcessEventsUntil([&] { return *batches > 0 && told(unread) == 1; })) << unread;
    showBoxes();

    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(round);
      c.Event(explorer, Home.path(), round);
      showBoxes();
    }
    EXPECT_EQ(told(unread), 1);
    EXPECT_EQ(told(kept), 1);
    for (const p2test::TSeenBox& box : boxes.Seen()) EXPECT_EQ(box.Parent.data(), explorer.data()) << box.Text;

    explorer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  unreadable.Restore();
  EXPECT_EQ(ReadFileBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(EachFile, ExplorerFileThatCannotBeRead, ::testing::ValuesIn(ExplorerEventParams()),
                         [](const ::testing::TestParamInfo<TExplorerEventParam>& param) {
                           return std::string(param.param.Case->Name) + p2test::UnreadableName(param.param.How);
                         });

}  // namespace
