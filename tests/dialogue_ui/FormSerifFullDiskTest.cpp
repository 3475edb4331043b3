// The dialogue tool on a full disk: what it makes when it starts or opens a
// project stays in its lists and is shown, though it cannot be saved.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SerifUiFixture.h"
#include "common/FullDisk.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifProject.h"
#include "dialogue/ui/FormSerif.h"
#include "dialogue/ui/FrameSerifCharaList.h"
#include "dialogue/ui/FrameSerifProject.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ProjectManagerListBox.h"
#include "foundation/ui/UiErrorBoundary.h"

using namespace p2;

namespace {

// Clicks the centre of the row's rectangle in viewport coordinates. With twice, a double-click
// follows the click, which the tests below use to open a project.
void ClickRow(QListWidget* list, int row, bool twice = false) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Writes a cast file straight into a project folder, apart from the window, so the window reads it
// when that project is opened.
void WriteCast(const std::string& projectFolder, std::initializer_list<const char*> names) {
  TSerifCharaList cast;
  cast.Filename = projectFolder + "/" + kSerifCharasFile;
  for (const char* name : names) cast.AddNew()->Name = name;
  cast.SaveToFile();
}

// SetUp clears the tool's open flag, collects reported UI errors in Reported, and builds the
// window. TearDown closes the window before destroying it and then removes the reporter.
struct FormSerifOnAFullDisk : ::testing::Test {
  p2test::SerifDataFolder Data;
  std::vector<std::string> Reported;
  std::unique_ptr<TFormSerif> Window;

  void SetUp() override {
    ToolFormOpenFlags.Serif = false;
    SetUiErrorReporter([this](const std::string& message) { Reported.push_back(message); });
    Window = std::make_unique<TFormSerif>();
  }
  void TearDown() override {
    Window->RequestClose();
    Window.reset();
    ToolFormOpenFlags.Serif = false;
    SetUiErrorReporter(nullptr);
  }
  // True when any report holds the text FileErrorText builds for a failed write of that file.
  bool Reports(const std::string& file) const {
    return std::any_of(Reported.begin(), Reported.end(), [&](const std::string& message) {
      return message.find(FileErrorText("ファイルを書き込めません", PathFromUtf8(file))) != std::string::npos;
    });
  }
  TProjectManagerListBox<TSerifProjectItem>* Projects() const { return Window->FrameProject()->ListBox(); }
  // Rows are matched by their object rather than assumed to follow project order; -1 when the
  // project is not listed.
  int RowOfProject(int index) const {
    for (int row = 0; row < Projects()->count(); ++row)
      if (Projects()->RowObject(row) == Window->Projects().GetProjects(index)) return row;
    return -1;
  }
};

}  // namespace

// The disk is full only inside each braced block. The first start must still list its new project
// even though the project file could not be written. Opening the second project checks that the
// cast written by WriteCast is loaded.
TEST_F(FormSerifOnAFullDisk, TheNewProjectAndTheNewSceneAreKeptAndEveryRowWorks) {
  {
    p2test::TFullDisk full;
    Window->show();
  }
  EXPECT_TRUE(Reports(Data.SerifFolder() + kSerifProjectFile));
  ASSERT_EQ(Window->Projects().Count(), 1);
  ASSERT_EQ(Projects()->count(), 1) << "the first start's project is listed";
  EXPECT_EQ(Projects()->RowText(0), kNewProjectName);

  // A second project; each has a cast, the first is opened.
  Projects()->SetItemIndex(0);
  Projects()->ItemAdd();
  ASSERT_EQ(Window->Projects().Count(), 2);
  WriteCast(Window->Projects().GetAbsoluteFolderByIndex(0), {"丙"});
  WriteCast(Window->Projects().GetAbsoluteFolderByIndex(1), {"甲", "乙"});
  ClickRow(Projects(), RowOfProject(1), true);
  ASSERT_EQ(Window->Charas().Count(), 2);

  // The other has no scenes: the scene made for it cannot be saved.
  Window->ShowPage(spProject);
  {
    // Opening the project that has no scenes while the disk is full makes a scene "01". It stays
    // in the list and the cast page is offered, though saving the scene file is reported as
    // failed.
    p2test::TFullDisk full;
    ClickRow(Projects(), RowOfProject(0), true);
  }
  const std::string folder = Window->Projects().GetAbsoluteFolderByIndex(0) + "/";
  EXPECT_EQ(Window->ProjectFolder(), folder);
  EXPECT_TRUE(Reports(folder + kSerifSceneFile));
  ASSERT_EQ(Window->Scenes().Count(), 1);
  EXPECT_EQ(Window->Scenes().GetScenes(0)->Name, "01");
  EXPECT_TRUE(Window->PageButton(spChara)->isVisible());

  Window->PageButton(spChara)->trigger();
  TFrameSerifCharaList* cast = Window->FrameChara();
  ASSERT_EQ(cast->ListBox()->count(), Window->Charas().Count());
  // Clicking each cast row must put that row's object into the property grid.
  for (int row = 0; row < cast->ListBox()->count(); ++row) {
    EXPECT_EQ(cast->ListBox()->RowObject(row), Window->Charas().GetCharas(row));
    ClickRow(cast->ListBox(), row);
    EXPECT_EQ(cast->Grid()->Propertys().Object(), Window->Charas().GetCharas(row));
  }
}
