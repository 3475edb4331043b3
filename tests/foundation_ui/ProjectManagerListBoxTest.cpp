/*
 * Drives TProjectManagerListBox through its item commands and keyboard shortcuts, using a real
 * project list in a temporary folder. After each step the tests check the visible rows, the
 * selection, the project folders on disk and the contents of the list file. The fixture connects
 * the box to a TRecordingProjects manager, answers every confirmation with answer, and shows the
 * box so key events reach it. Saved() rereads the list file through a fresh manager, so matching
 * it against Rows() proves the box saved after the change.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ProjectManagerListBox.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {
namespace {

namespace fs = std::filesystem;

// Manager that records each ProjectCopy request instead of copying files. It notes how many
// projects the list file held at that moment and throws copyFailure when that string is set.
class TRecordingProjects : public TProjectManager<TProjectInfo> {
 public:
  using TProjectManager<TProjectInfo>::TProjectManager;
  bool ProjectCopy(int indexTo, int indexFrom) override {
    copies.emplace_back(indexTo, indexFrom);
    // Reading the file at copy time shows whether the box saved the new entry before it asked for
    // the files to be copied.
    savedBeforeCopy = SavedCount();
    if (!copyFailure.empty()) throw std::runtime_error(copyFailure);
    return true;
  }
  int SavedCount() const {
    // A second manager opened on the same folder and file sees only what has already been written
    // to disk.
    TProjectManager<TProjectInfo> saved(ProjectFolder(), ProjectFile());
    return saved.Count();
  }
  std::vector<std::pair<int, int>> copies;
  int savedBeforeCopy = -1;
  std::string copyFailure;  // thrown by each copy when set
};

class ProjectListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.SetProjects(&projects);
    // Every question is logged and answered with answer. It starts as mrOk, and a test can set
    // mrCancel to refuse.
    box.SetConfirmFunction([this](const std::string& question) {
      questions.push_back(question);
      return answer;
    });
    box.resize(200, 150);
    box.show();
    // Processes pending events so the box is shown before any test sends keys.
    QApplication::processEvents();
  }
  // Projects named as given, with rows, as the owning frame fills them.
  void Fill(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      TProjectInfo* project = projects.ProjectAdd();
      project->ProjectName = name;
      box.AddRow(name, project);
    }
    // One save after all rows are added, so the file matches the rows before the test acts.
    projects.SaveToFile();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < box.count(); ++i) rows.push_back(box.RowText(i));
    return rows;
  }
  std::vector<std::string> Saved() const {
    TProjectManager<TProjectInfo> saved(projects.ProjectFolder(), projects.ProjectFile());
    std::vector<std::string> names;
    for (int i = 0; i < saved.Count(); ++i) names.push_back(saved[i]->ProjectName);
    return names;
  }
  bool FolderOf(int index) const { return fs::is_directory(projects.GetAbsoluteFolderByIndex(index)); }
  void Key(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&box, &press);
  }

  p2test::TempDir dir;
  TRecordingProjects projects{dir.path().string(), "Projects.Ini"};
  TProjectManagerListBox<TProjectInfo> box;
  std::vector<std::string> questions;
  int answer = mrOk;
};

TEST_F(ProjectListBoxTest, AddOnAnEmptyListMakesOneSelectedSavedProject) {
  box.ItemAdd();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"新しいプロジェクト"}));
  EXPECT_EQ(box.ItemIndex(), 0);
  ASSERT_EQ(projects.Count(), 1);
  EXPECT_EQ(projects[0]->FolderName.size(), 17u);
  EXPECT_TRUE(FolderOf(0));
  EXPECT_EQ(Saved(), Rows());
  EXPECT_EQ(box.RowObject(0), projects[0]);
}

TEST_F(ProjectListBoxTest, AddWithASelectionInsertsAboveIt) {
  Fill({"A", "B"});
  box.SetItemIndex(1);
  box.ItemAdd();
  // With B selected at index 1, the new project takes index 1, pushes B down to 2 and stays
  // selected.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "新しいプロジェクト", "B"}));
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(Saved(), Rows());
}

TEST_F(ProjectListBoxTest, CopyGoesBelowAndCopiesFilesAfterSaving) {
  Fill({"Song", "Other"});
  // With no selection the copy command does nothing and no copy is requested.
  box.ItemCopy();
  EXPECT_TRUE(projects.copies.empty());
  box.SetItemIndex(0);
  box.ItemCopy();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Song", "Song(コピー)", "Other"}));
  EXPECT_EQ(box.ItemIndex(), 1);
  // The copy is inserted at index 1 from index 0. The file already held three entries (Song, the
  // copy, Other) when the copy ran, so the save came first.
  EXPECT_EQ(projects.copies, (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(projects.savedBeforeCopy, 3);
  EXPECT_TRUE(FolderOf(1));
}

// A copy whose files cannot all be copied, into a list whose file cannot be
// saved: the copy stays listed, and both failures are told.
TEST_F(ProjectListBoxTest, CopyThatFailsTwiceKeepsTheCopyAndTellsBoth) {
  Fill({"Song"});
  std::vector<std::string> told;
  SetUiErrorReporter([&](const std::string& message) { told.push_back(message); });
  // Replacing the list file with a directory makes the save fail, which gives a second failure
  // alongside the thrown copy error.
  const std::string file = projects.Filename;
  fs::remove(file);
  fs::create_directory(file);
  projects.copyFailure = "ファイルをコピーできません: LipSync.Ini (Permission denied)";
  box.SetItemIndex(0);
  // RunGuarded is expected to return false. Both messages reach the reporter installed above, with
  // the save error first and the copy error second.
  EXPECT_FALSE(RunGuarded([&] { box.ItemCopy(); }));
  SetUiErrorReporter(nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Song", "Song(コピー)"}));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find(FileErrorText("ファイルを書き込めません", PathFromUtf8(file))), std::string::npos) << told[0];
  EXPECT_EQ(told[1], projects.copyFailure);
}

TEST_F(ProjectListBoxTest, DeleteAsksRemovesFolderEntryAndRow) {
  Fill({"A", "B", "C"});
  const std::string folderB = projects.GetAbsoluteFolderByIndex(1);
  box.SetItemIndex(1);
  // Refusing the question leaves the rows and B's folder untouched, although the question is still
  // asked.
  answer = mrCancel;
  box.ItemDelete();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(fs::is_directory(folderB));
  answer = mrOk;
  box.ItemDelete();
  EXPECT_EQ(questions, (std::vector<std::string>{"削除しますか？", "削除しますか？"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "C"}));
  EXPECT_FALSE(fs::exists(folderB));
  // The selection moves to the row above the deleted one, so deleting index 1 selects index 0.
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(Saved(), Rows());
}

TEST_F(ProjectListBoxTest, DeletingTheFirstRowLeavesNoSelection) {
  Fill({"A", "B"});
  box.SetItemIndex(0);
  box.ItemDelete();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B"}));
  // There is no row above index 0, so nothing remains selected.
  EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(ProjectListBoxTest, DeleteWithoutSelectionStillAsksButChangesNothing) {
  Fill({"A"});
  box.SetItemIndex(-1);
  box.ItemDelete();
  // The question is asked even with nothing selected, but no project is removed.
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(projects.Count(), 1);
}

TEST_F(ProjectListBoxTest, UpAndDownAtTheEndsSaveNothing) {
  Fill({"A", "B"});
  // With the file gone, any save would recreate it, so its absence after the two moves at the ends
  // shows that neither move saved.
  fs::remove(projects.Filename);
  box.SetItemIndex(0);
  box.ItemUp();
  box.SetItemIndex(1);
  box.ItemDown();
  EXPECT_FALSE(fs::exists(projects.Filename));
  // B at index 1 can move up; that move saves and keeps B selected at index 0.
  box.ItemUp();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Saved(), Rows());
  EXPECT_EQ(box.ItemIndex(), 0);
}

TEST_F(ProjectListBoxTest, ShortcutsNeedTheExactShiftState) {
  Fill({"A", "B", "C"});
  box.SetItemIndex(2);
  // Ctrl together with Shift matches no shortcut, so nothing moves.
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C"}));
  box.SetItemIndex(2);
  // Ctrl+Up moves C from index 2 to index 1, and Ctrl+Down moves it back.
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "C", "B"}));
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C"}));
  // Ctrl+D and Ctrl+C each add one row. Delete with no modifier removes one row once the
  // confirmation returns mrOk, and the manager's count follows the rows.
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(box.count(), 4);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(box.count(), 5);
  Key(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(box.count(), 4);
  EXPECT_EQ(projects.Count(), 4);
}

TEST_F(ProjectListBoxTest, RenameKeepsTheTextEvenOnEscape) {
  Fill({"A", "B"});
  box.SetItemIndex(1);
  // F2 opens the inline editor on the selected row.
  Key(Qt::Key_F2, Qt::NoModifier);
  ASSERT_TRUE(box.IsEditing());
  box.Editor()->setText(QStringLiteral("曲"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape still commits the typed text to the row, the project name and the saved file.
  QApplication::sendEvent(box.Editor(), &escape);
  EXPECT_FALSE(box.IsEditing());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "曲"}));
  EXPECT_EQ(projects[1]->ProjectName, "曲");
  EXPECT_EQ(Saved(), Rows());
}

}  // namespace
}  // namespace p2
