#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "common/MessageBoxWatch.h"
#include "common/TestDocuments.h"
#include "editor/AviUtl2EditAccess.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/FormDebug.h"
#include "editor/ui/FormToolBar.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ToolbarCaptions.h"

using namespace p2;

namespace {

// A manager with tools that count how often they were made.
struct TLauncherFixture : ::testing::Test {
  TBootManager manager;
  int made[6] = {};

  void SetUp() override {
    const char* names[] = {"", "PSD", "Serif", "Explorer", "Music", "Debug"};
    for (int id = 1; id <= 5; ++id)
      manager.RegisterTool(id, names[id], [this, id] {
        ++made[id];
        auto* form = new QWidget(nullptr, Qt::Window);
        form->setObjectName(QString("tool%1").arg(id));
        return form;
      });
  }
  void TearDown() override {
    for (int i = 0; i < manager.Count(); ++i) delete manager.Entries(i).Instance;
  }
};

TEST_F(TLauncherFixture, RunByArgIgnoresTheCaseOfLettersButNotSpaces) {
  const struct {
    const char* arg;
    bool runs;
  } cases[] = {{"explorer", true},   {"EXPLORER", true}, {"Explorer", true},
               {"Explorer ", false}, {"", false},        {"ｅｘｐｌｏｒｅｒ", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(manager.RunByArg(c.arg), c.runs) << c.arg;
  }
  // Every successful start showed the one explorer form; it became the main form.
  EXPECT_EQ(made[3], 1);
  ASSERT_NE(manager.MainForm(), nullptr);
  EXPECT_EQ(manager.MainForm()->objectName(), "tool3");
  EXPECT_TRUE(manager.MainForm()->isVisible());
}

TEST_F(TLauncherFixture, UnknownIdStartsNothing) {
  EXPECT_FALSE(manager.RunByID(9));
  EXPECT_EQ(manager.RunningForm(), nullptr);
  EXPECT_TRUE(manager.RunByID(4));
  EXPECT_TRUE(manager.RunByID(4));
  EXPECT_EQ(made[4], 1);
}

TEST_F(TLauncherFixture, ADestroyedFormClearsExactlyItsEntryAndFinishesOnlyTheRunningTool) {
  int finished = 0;
  manager.OnToolFinish = [&](QObject* sender) {
    EXPECT_EQ(sender, &manager);
    ++finished;
  };
  ASSERT_TRUE(manager.RunByID(1));
  ASSERT_TRUE(manager.RunByID(2));
  QPointer<QWidget> chara = manager.Entries(0).Instance;
  QPointer<QWidget> serif = manager.Entries(1).Instance;
  // The character tool is no longer the running one: closing it finishes nothing.
  chara->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chara.isNull());
  EXPECT_EQ(manager.Entries(0).Instance, nullptr);
  EXPECT_EQ(manager.Entries(1).Instance, serif.data());
  EXPECT_EQ(finished, 0);
  serif->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(manager.Entries(1).Instance, nullptr);
  EXPECT_EQ(manager.RunningForm(), nullptr);
  EXPECT_EQ(finished, 1);
  // Started again: a new form.
  ASSERT_TRUE(manager.RunByID(1));
  EXPECT_EQ(made[1], 2);
}

TEST_F(TLauncherFixture, TheBarHidesWhileAToolRunsAndComesBackWhereItWas) {
  auto* bar = new TFormToolBar(nullptr, &manager);
  QPointer<TFormToolBar> guard = bar;
  bar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
  EXPECT_TRUE(ToolFormOpenFlags.ToolBar);
  // Exit, separator, 立ち絵, separator, セリフ, separator, Explorer, 音楽
  TToolbarCaptions* captions = bar->ToolCaptions();
  ASSERT_EQ(captions->Count(), 8);
  EXPECT_EQ(captions->Items(2)->CaptionText(), "立ち絵");
  EXPECT_EQ(captions->Items(7)->TagValue(), 4);
  EXPECT_EQ(captions->Items(6)->toolTip().toStdString(), "AviUtl2専用エクスプローラーを起動");
  EXPECT_EQ(bar->width(), captions->GetRequiredWidth());
  bar->move(321, 123);
  const QPoint placed = bar->pos();

  // 音楽 (tag 4) starts the music tool and hides the bar.
  QTest::mouseClick(captions->Items(7), Qt::LeftButton);
  ASSERT_NE(manager.Entries(3).Instance, nullptr);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(manager.Entries(3).Instance->isVisible());

  manager.Entries(3).Instance->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->pos(), placed);

  // A tool id that is not registered: the bar stays.
  bar->CaptionClick(9);
  EXPECT_TRUE(bar->isVisible());

  // Exit closes the bar, which frees itself, and saves its position.
  QTest::mouseClick(captions->Items(0), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_FALSE(ToolFormOpenFlags.ToolBar);
  TFormToolBar again(nullptr, &manager);
  again.show();
  EXPECT_EQ(again.pos(), placed);
}

// The bar's position file with a folder in its place: that it cannot be read
// and that it is not written over are each shown once in a box on the bar,
// however often a tool starts from the bar (which saves the position) and the
// bar comes back (which reads it); the bar works on.
TEST_F(TLauncherFixture, APositionFileThatCannotBeReadIsToldOnceOnTheBar) {
  auto* bar = new TFormToolBar(nullptr, &manager);
  QPointer<TFormToolBar> guard = bar;
  const std::string file = GetAppFolder("ToolBar") + "ToolBarWindow.ini";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  p2test::TMessageBoxWatch boxes;
  const auto told = [&](const std::string& what) {
    int count = 0;
    for (const p2test::TSeenBox& box : boxes.Seen())
      if (box.Text.find(FileErrorText(what, file)) != std::string::npos) ++count;
    return count;
  };
  // The boxes of what was just reported open now, each on its own.
  const auto showBoxes = [] {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  };
  bar->show();
  ASSERT_TRUE(boxes.WaitForBoxes(1));
  EXPECT_EQ(told("ファイルを読み込めません"), 1) << boxes.Seen()[0].Text;

  TToolbarCaptions* captions = bar->ToolCaptions();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // 音楽 saves the position, then starts the music tool.
    QTest::mouseClick(captions->Items(7), Qt::LeftButton);
    showBoxes();
    ASSERT_NE(manager.Entries(3).Instance, nullptr);
    EXPECT_TRUE(manager.Entries(3).Instance->isVisible());
    manager.Entries(3).Instance->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    showBoxes();
    EXPECT_TRUE(bar->isVisible());
  }
  for (const p2test::TSeenBox& box : boxes.Seen()) EXPECT_EQ(box.Parent.data(), bar) << box.Text;

  // Exit saves it once more, and the bar closes all the same.
  QTest::mouseClick(captions->Items(0), Qt::LeftButton);
  showBoxes();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(told("ファイルを読み込めません"), 1);
  EXPECT_EQ(told("ファイルを書き込めません"), 1);
  EXPECT_EQ(boxes.Seen().size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(file));
  std::filesystem::remove(file);
}

TEST(FormDebug, IsTheEmptyDebugWindow) {
  TFormDebug form;
  EXPECT_EQ(form.windowTitle(), "FormDebug");
  EXPECT_EQ(form.size(), QSize(624, 441));
  EXPECT_EQ(form.Button1()->text(), "Button1");
  EXPECT_EQ(form.Button1()->geometry(), QRect(8, 24, 75, 25));
}

}  // namespace
