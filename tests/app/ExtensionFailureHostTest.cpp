// Pelmora2_Extension in the stand-in editor when something under it fails:
// the user is told in a box and the editor goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/FailureBoxes.h"
#include "common/FullDisk.h"
#include "common/MessageBoxWatch.h"
#include "common/TempDir.h"
#include "common/TestDocuments.h"
#include "common/ToolWindows.h"
#include "common/Unprivileged.h"
#include "host/Host.h"
#include "host/ui/HostWindow.h"

using namespace p2;
namespace fs = std::filesystem;

namespace {

const std::string kExtension = P2_BINARY_DIR "/app/extension/Pelmora2_Extension.so";

struct TExtensionInStandIn {
  THost host;
  std::unique_ptr<THostWindow> window;

  // `prepare` changes the stand-in before the extension registers with it.
  explicit TExtensionInStandIn(const std::function<void(THost&)>& prepare = nullptr) {
    if (prepare) prepare(host);
    std::string error;
    EXPECT_TRUE(host.LoadGenericPlugin(kExtension, &error)) << error;
    window = std::make_unique<THostWindow>(host, nullptr, std::vector<TFilterDriver*>{});
    window->Refresh();
    window->show();
  }
  ~TExtensionInStandIn() {
    host.UnloadGenericPlugins();
    window.reset();
  }
  QPushButton* Button(int id) const {
    if (host.ClientWindows().empty()) return nullptr;
    return static_cast<QWidget*>(host.ClientWindows().front().Window)->findChild<QPushButton*>(QString::number(id));
  }
};

// A Documents folder that cannot hold a folder, as on a drive that is not mounted.
class TNoDataFolder : public ::testing::Test {
 protected:
  p2test::TempDir Dir;
  fs::path Documents = Dir / "unmounted" / "Documents";

  void SetUp() override {
    std::ofstream(Dir / "unmounted") << "not a folder";
    setenv("XDG_DOCUMENTS_DIR", Documents.c_str(), 1);
  }
  void TearDown() override { setenv("XDG_DOCUMENTS_DIR", p2test::TestDocumentsFolder().c_str(), 1); }
};

TEST_F(TNoDataFolder, EachToolAndTheMenuSayWhichFolderCannotBeMadeAndTheEditorGoesOn) {
  TExtensionInStandIn editor;
  const std::string expected = "フォルダを作成できません: " + (Documents / "Pelmora2").string() + "/ (Not a directory)";
  const struct {
    const char* way;
    std::function<void()> use;
    bool clicked;  // by the user in the editor's window
  } ways[] = {
      {"立ち絵", [&] { QTest::mouseClick(editor.Button(1001), Qt::LeftButton); }, true},
      {"セリフ", [&] { QTest::mouseClick(editor.Button(1002), Qt::LeftButton); }, true},
      {"Explorer", [&] { QTest::mouseClick(editor.Button(1003), Qt::LeftButton); }, true},
      {"音楽", [&] { QTest::mouseClick(editor.Button(1004), Qt::LeftButton); }, true},
      {"menu", [&] { editor.window->PluginMenu()->actions().at(0)->trigger(); }, false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    p2test::TMessageBoxWatch boxes;
    way.use();
    ASSERT_TRUE(boxes.WaitForBoxes());
    EXPECT_EQ(boxes.Seen()[0].Text, expected);
    if (way.clicked) {
      EXPECT_EQ(boxes.Seen()[0].Parent.data(), editor.window.get());
    }
  }
  EXPECT_TRUE(editor.window->isVisible());
  EXPECT_TRUE(editor.host.UnexpectedCalls().empty());

  // Once the drive is there, the tools start, from the buttons and from the bar.
  fs::remove(Dir / "unmounted");
  p2test::TMessageBoxWatch none;
  QTest::mouseClick(editor.Button(1003), Qt::LeftButton);
  EXPECT_EQ(p2test::WindowsOfClass("p2::TFormExplorer"), 1);
  editor.window->PluginMenu()->actions().at(0)->trigger();
  QWidget* bar = p2test::WindowOfClass("p2::TFormToolBar");
  ASSERT_NE(bar, nullptr);
  QLabel* music = nullptr;
  for (QLabel* caption : bar->findChildren<QLabel*>())
    if (caption->text() == QStringLiteral("音楽")) music = caption;
  ASSERT_NE(music, nullptr);
  QTest::mouseClick(music->parentWidget(), Qt::LeftButton);
  EXPECT_EQ(p2test::WindowsOfClass("p2::TFormMusic"), 1);
  QApplication::processEvents();
  EXPECT_TRUE(none.Seen().empty());
}

// A Documents folder of the test's own, whose data folder the test spoils.
class TDataFolder : public ::testing::Test {
 protected:
  p2test::TempDir Dir;
  fs::path Data = Dir / "Documents" / "Pelmora2";

  void SetUp() override { setenv("XDG_DOCUMENTS_DIR", (Dir / "Documents").c_str(), 1); }
  void TearDown() override { setenv("XDG_DOCUMENTS_DIR", p2test::TestDocumentsFolder().c_str(), 1); }

  // A file a tool saves made impossible to write: a folder stands in its place.
  fs::path Block(const fs::path& file) {
    fs::create_directories(Data / file);
    return Data / file;
  }
};

// The editor closing after the explorer failed to save its window: quitting
// closes the explorer before the event loop ends, so its box is still to come
// when the editor unloads the extension. It is shown in the window left, or,
// with none, written to the diagnostics output; nothing of the library stays
// queued to run after it is gone.
TEST_F(TDataFolder, AFailureWaitingWhenTheExtensionIsUnloadedIsShownOrWrittenOutAndNeverRunsLater) {
  const fs::path window = Block("Explorer/ExplorerWindow.ini");
  const std::string failure = "ファイルを書き込めません: " + window.string();
  for (const bool editorWindowLeft : {false, true}) {
    SCOPED_TRACE(editorWindowLeft ? "editor window left" : "editor window closed");
    std::string diagnostics;
    p2test::TMessageBoxWatch boxes;
    {
      TExtensionInStandIn editor;
      QTest::mouseClick(editor.Button(1003), Qt::LeftButton);
      QWidget* explorer = p2test::WindowOfClass("p2::TFormExplorer");
      ASSERT_NE(explorer, nullptr);
      // The window file cannot be read either: that is told as the explorer starts.
      ASSERT_TRUE(boxes.WaitForBoxes(1));
      EXPECT_NE(boxes.Seen()[0].Text.find("ファイルを読み込めません: " + window.string()), std::string::npos)
          << boxes.Seen()[0].Text;
      if (!editorWindowLeft) editor.window->close();
      explorer->close();
      testing::internal::CaptureStderr();
      editor.host.UnloadGenericPlugins();
      diagnostics = testing::internal::GetCapturedStderr();
      if (editorWindowLeft) {
        ASSERT_EQ(boxes.Seen().size(), 2u);
        EXPECT_NE(boxes.Seen()[1].Text.find(failure), std::string::npos) << boxes.Seen()[1].Text;
        EXPECT_EQ(boxes.Seen()[1].Parent.data(), editor.window.get());
      }
    }
    // What the editor's event loop, or the application's end, still delivers.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(diagnostics.find("表示できなかったエラー: " + failure) != std::string::npos, !editorWindowLeft)
        << diagnostics;
    EXPECT_EQ(boxes.Seen().size(), editorWindowLeft ? 2u : 1u);
  }
}

// Unloads the extension, the editor's window closed first unless it is left;
// returns what was written out meanwhile.
std::string UnloadWithWindowLeftOrClosed(TExtensionInStandIn& editor, bool editorWindowLeft) {
  if (!editorWindowLeft) editor.window->close();
  testing::internal::CaptureStderr();
  editor.host.UnloadGenericPlugins();
  return testing::internal::GetCapturedStderr();
}

// Once the unload is over: `failure` was shown in a box in the window left,
// or, with none, written out once as never shown.
void ExpectShownOrWrittenOutOnce(const p2test::TMessageBoxWatch& boxes, const std::string& diagnostics,
                                 const std::string& failure, bool editorWindowLeft) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const std::string neverShown = "表示できなかったエラー: " + failure;
  const size_t written = diagnostics.find(neverShown);
  EXPECT_EQ(written != std::string::npos, !editorWindowLeft) << diagnostics;
  if (written != std::string::npos) {
    EXPECT_EQ(diagnostics.find(neverShown, written + 1), std::string::npos);
  }
  EXPECT_EQ(boxes.Seen().size(), editorWindowLeft ? 1u : 0u);
}

// The editor unloading the extension while the dialogue tool watches, its
// open project's scenes no longer savable: the tool's close saves them, and
// the failure is shown in the window left, or, with none, written out as
// never shown; once either way.
TEST_F(TDataFolder, ScenesThatCannotBeSavedWhenTheEditorUnloadsAreShownOrWrittenOutOnce) {
  p2test::TempDir watched;
  for (const bool editorWindowLeft : {false, true}) {
    SCOPED_TRACE(editorWindowLeft ? "editor window left" : "editor window closed");
    fs::remove_all(Data);
    std::string diagnostics;
    std::string failure;
    p2test::TMessageBoxWatch boxes;
    {
      TExtensionInStandIn editor;
      QTest::mouseClick(editor.Button(1002), Qt::LeftButton);
      QWidget* serif = p2test::WindowOfClass("p2::TFormSerif");
      ASSERT_NE(serif, nullptr);
      ASSERT_NE(p2test::StartWatchingFirstProject(serif, watched.path(), Data), nullptr);
      fs::path scenes;
      for (const auto& entry : fs::directory_iterator(Data / "Serif"))
        if (entry.is_directory()) scenes = entry.path() / "Scene.ini";
      ASSERT_TRUE(fs::is_regular_file(scenes)) << scenes;
      fs::remove(scenes);
      fs::create_directory(scenes);
      failure = "ファイルを書き込めません: " + scenes.string();
      diagnostics = UnloadWithWindowLeftOrClosed(editor, editorWindowLeft);
      if (editorWindowLeft) {
        ASSERT_EQ(boxes.Seen().size(), 1u) << diagnostics;
        EXPECT_NE(boxes.Seen()[0].Text.find(failure), std::string::npos) << boxes.Seen()[0].Text;
      }
    }
    ExpectShownOrWrittenOutOnce(boxes, diagnostics, failure, editorWindowLeft);
  }
}

// The editor unloading the extension while the music tool shows a song's
// caption document, no longer savable, with the lyric just typed: the tool
// goes without a close, its caption page saves the document as it goes, and
// the failure is shown in the window left, or, with none, written out as
// never shown; once either way.
TEST_F(TDataFolder, CaptionsThatCannotBeSavedWhenTheEditorUnloadsAreShownOrWrittenOutOnce) {
  const fs::path song = Dir / "sakura.ust";
  std::ofstream(song, std::ios::binary)
      << "[#SETTING]\r\nTempo=120\r\n[#0000]\r\nLength=480\r\nLyric=さ\r\nNoteNum=60\r\n[#TRACKEND]\r\n";
  const fs::path project = Data / "Music" / "20260101000000000";
  const fs::path captions = project / "LyricTelopData.lyrictelop";
  for (const bool editorWindowLeft : {false, true}) {
    SCOPED_TRACE(editorWindowLeft ? "editor window left" : "editor window closed");
    fs::remove_all(Data);
    fs::create_directories(project);
    std::ofstream(Data / "Music" / "MusicfProject.Ini", std::ios::binary)
        << "[0]\r\nProjectName=sakura\r\nFolderName=" << project.filename().string()
        << "\r\nMusicFileName=" << song.string() << "\r\n";
    const std::string failure = "ファイルを書き込めません: " + captions.string();
    std::string diagnostics;
    p2test::TMessageBoxWatch boxes;
    {
      TExtensionInStandIn editor;
      QTest::mouseClick(editor.Button(1004), Qt::LeftButton);
      QWidget* music = p2test::WindowOfClass("p2::TFormMusic");
      ASSERT_NE(music, nullptr);
      QListWidget* projects = nullptr;
      for (QListWidget* list : music->findChildren<QListWidget*>())
        if (list->isVisible()) projects = list;
      ASSERT_NE(projects, nullptr);
      p2test::DoubleClickListRow(projects, 0);
      ASSERT_TRUE(p2test::ClickToolButton(music->findChild<QToolBar*>("ToolBar1", Qt::FindDirectChildrenOnly),
                                          QStringLiteral("歌詞")));
      auto* lyric = music->findChild<QPlainTextEdit*>();
      ASSERT_NE(lyric, nullptr);
      QTest::mouseClick(lyric->viewport(), Qt::LeftButton);
      QTest::keyClicks(lyric, QStringLiteral("sakura saita"));
      ASSERT_TRUE(fs::is_regular_file(captions));
      fs::remove(captions);
      fs::create_directory(captions);
      diagnostics = UnloadWithWindowLeftOrClosed(editor, editorWindowLeft);
      if (editorWindowLeft) {
        ASSERT_EQ(boxes.Seen().size(), 1u) << diagnostics;
        EXPECT_NE(boxes.Seen()[0].Text.find(failure), std::string::npos) << boxes.Seen()[0].Text;
      }
    }
    ExpectShownOrWrittenOutOnce(boxes, diagnostics, failure, editorWindowLeft);
  }
}

// What is written out, less the lines of the offscreen platform on windows
// that another window's dock leaves.
std::string WithoutOffscreenNotes(const std::string& written) {
  std::string kept;
  std::istringstream lines(written);
  for (std::string line; std::getline(lines, line);)
    if (line != "This plugin does not support propagateSizeHints()") kept += line + "\n";
  return kept;
}

// An editor may unload the extension and load it again. Neither step writes
// anything out, and the second time the tools work as the first: a tool opens,
// its failure waits for a box, and the box opens from the event loop; the
// dialogue tool started from the bar (and freed by the unload) sets itself up.
TEST_F(TDataFolder, UnloadedAndLoadedAgainTheExtensionWritesNothingOutAndWorksAsBefore) {
  const fs::path window = Block("Explorer/ExplorerWindow.ini");
  p2test::TempDir watched;
  std::string written;
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    p2test::TMessageBoxWatch boxes;
    THost host;
    std::string error;
    testing::internal::CaptureStderr();
    const bool loaded = host.LoadGenericPlugin(kExtension, &error);
    written += testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << error;
    THostWindow editor(host, nullptr, {});
    editor.Refresh();
    editor.show();
    auto* plugin = static_cast<QWidget*>(host.ClientWindows().front().Window);
    QTest::mouseClick(plugin->findChild<QPushButton*>("1003"), Qt::LeftButton);
    QWidget* explorer = p2test::WindowOfClass("p2::TFormExplorer");
    ASSERT_NE(explorer, nullptr);
    explorer->close();
    ASSERT_TRUE(boxes.WaitForBoxes());
    EXPECT_NE(boxes.Seen()[0].Text.find(window.string()), std::string::npos) << boxes.Seen()[0].Text;

    editor.PluginMenu()->actions().at(0)->trigger();
    QWidget* bar = p2test::WindowOfClass("p2::TFormToolBar");
    ASSERT_NE(bar, nullptr);
    for (QLabel* caption : bar->findChildren<QLabel*>())
      if (caption->text() == QStringLiteral("セリフ")) QTest::mouseClick(caption->parentWidget(), Qt::LeftButton);
    QWidget* serif = p2test::WindowOfClass("p2::TFormSerif");
    ASSERT_NE(serif, nullptr);
    EXPECT_NE(p2test::StartWatchingFirstProject(serif, watched.path(), Data), nullptr) << "set up and watching";

    testing::internal::CaptureStderr();
    host.UnloadGenericPlugins();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    written += testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.Seen().size(), 1u);
  }
  EXPECT_EQ(WithoutOffscreenNotes(written), "");
}

// A failure while a tool starts from the editor's buttons belongs to the tool's
// window, not to the editor's window where the button was pressed.
TEST_F(TDataFolder, AFailureWhileAToolStartsBelongsToTheToolWindow) {
  const fs::path moved = Dir / "moved away.psd";
  const struct {
    int button;
    const char* form;
    std::function<std::string()> spoil;  // gives what the box says
    bool fullDisk = false;               // while the tool starts
  } cases[] = {
      {1001, "p2::TFormChara",
       [&] {
         fs::create_directories(Data / "PSD");
         std::ofstream(Data / "PSD" / "PSDList.Ini") << "[0]\r\nFileName=" << moved.string() << "\r\n";
         return "PSD ファイル「" + moved.string() + "」が見つかりません";
       }},
      {1002, "p2::TFormSerif", [&] { return (Data / "Serif" / "SerifProject.Ini").string(); }, true},
      {1003, "p2::TFormExplorer", [&] { return Block("Explorer/ExplorerHist.Ini").string(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    fs::remove_all(Data);
    const std::string said = c.spoil();
    TExtensionInStandIn editor;
    p2test::TMessageBoxWatch boxes;
    {
      std::optional<p2test::TFullDisk> full;
      if (c.fullDisk) full.emplace();
      QTest::mouseClick(editor.Button(c.button), Qt::LeftButton);
    }
    ASSERT_TRUE(boxes.WaitForBoxes());
    QWidget* tool = p2test::WindowOfClass(c.form);
    ASSERT_NE(tool, nullptr);
    p2test::ExpectAboveTool(boxes.Seen()[0], tool);
    EXPECT_NE(boxes.Seen()[0].Text.find(said), std::string::npos) << boxes.Seen()[0].Text;
  }
}

// The dialogue tool started from the editor's button by a user who cannot
// write into its data folder: once the box is answered, the window shows its
// project page, empty, with the button that leads to it.
TEST_F(TDataFolder, TheDialogueToolWithoutAProjectFolderShowsItsProjectPage) {
  const fs::path serif = Data / "Serif";
  fs::create_directories(serif);
  fs::permissions(serif, fs::perms::owner_write, fs::perm_options::remove);
  TExtensionInStandIn editor;
  p2test::TMessageBoxWatch boxes;
  {
    p2test::TUnprivileged unprivileged;
    QTest::mouseClick(editor.Button(1002), Qt::LeftButton);
  }
  ASSERT_TRUE(boxes.WaitForBoxes());
  EXPECT_NE(boxes.Seen()[0].Text.find("プロジェクトフォルダを作成できません: " + serif.string() + "/"),
            std::string::npos)
      << boxes.Seen()[0].Text;
  QWidget* tool = p2test::WindowOfClass("p2::TFormSerif");
  ASSERT_NE(tool, nullptr);
  QToolBar* pages = tool->findChild<QToolBar*>();
  ASSERT_NE(pages, nullptr);
  std::vector<std::string> shown;
  for (QAction* button : pages->actions())
    if (button->isVisible()) shown.push_back(button->text().toStdString());
  EXPECT_EQ(shown, std::vector<std::string>{"台本"});
  EXPECT_TRUE(p2test::ClickToolButton(pages, QStringLiteral("台本")));
  auto* projects = tool->findChild<QListWidget*>();
  ASSERT_NE(projects, nullptr);
  EXPECT_TRUE(projects->isVisible());
  EXPECT_EQ(projects->count(), 0);
  fs::permissions(serif, fs::perms::owner_write, fs::perm_options::add);
}

// What an editor written in another language throws through its callbacks:
// not a standard exception.
struct TEditorFault {};

TEST(ExtensionEntries, AnExceptionOfAnyKindFromTheEditorStopsAtTheEntryPoint) {
  {
    TExtensionInStandIn editor(
        [](THost& host) { host.HostTable()->create_edit_handle = []() -> TEditHandle* { throw TEditorFault{}; }; });
    EXPECT_EQ(editor.host.ClientWindows().size(), 1u);
  }
  TExtensionInStandIn editor;
  TTimelineObject* object = editor.host.Timeline().CreateFromAlias(
      "[0]\r\nlayer=0\r\nframe=0,29\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=a\r\n", 1, 0, 0);
  editor.host.Timeline().SetFocus(object);
  const auto serve = editor.host.EditHandle()->call_edit_section;
  editor.host.EditHandle()->call_edit_section = [](TEditSectionCallback) -> bool { throw TEditorFault{}; };
  p2test::TMessageBoxWatch boxes;
  editor.Button(1005)->click();  // コピー
  ASSERT_TRUE(boxes.WaitForBoxes());
  EXPECT_EQ(boxes.Seen()[0].Text, "不明なエラーが発生しました。");
  // The editor's next edit section is served again.
  editor.host.EditHandle()->call_edit_section = serve;
  const fs::path aliasFolder = p2test::TestDocumentsFolder() / "Pelmora2" / "Alias";
  fs::remove_all(aliasFolder);
  editor.Button(1005)->click();
  EXPECT_TRUE(fs::exists(aliasFolder) && !fs::is_empty(aliasFolder));
}

}  // namespace
