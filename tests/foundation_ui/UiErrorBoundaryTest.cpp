/*
 * Tests the UI error boundary: RunGuarded runs a callable, catches whatever it throws and turns it
 * into a Japanese message. That message goes to the reporter set by SetUiErrorReporter or, with
 * none set, to a message box. Failures arriving together share one box with repeats dropped. After
 * LeaveApplication they are written to standard error instead, until WatchUserInput brings boxes
 * back. A TFailureOwner holds a failure until its widget is shown and centres the box over it.
 */
#include "foundation/ui/UiErrorBoundary.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/MessageBoxWatch.h"
#include "common/PlacingWindowManager.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ListViewEx.h"

using namespace p2;

TEST(UiErrorBoundary, AFailedSaveInAHandlerIsReportedInJapaneseNamingTheFile) {
  p2test::TempDir dir;
  // The folder does not exist, so the write fails.
  const std::filesystem::path file = dir / "無い" / "一覧.ini";
  std::vector<std::string> reported;
  SetUiErrorReporter([&](const std::string& message) { reported.push_back(message); });
  TListViewEx view;
  view.AddColumn("a", 100);
  view.AddItem("row");
  view.show();
  // The handler runs when the caption edit is committed; what it throws must reach the reporter
  // rather than escape the key event.
  view.OnCaptionEdited = [&](TListViewEx*, int, const std::string& text, bool&) { WriteFileAtomic(file, text); };
  view.BeginEdit(0);
  ASSERT_TRUE(view.CaptionEditing());
  QTest::keyClick(view.CaptionEditor(), Qt::Key_Return);
  // Resets the reporter so later tests get message boxes.
  SetUiErrorReporter(nullptr);
  ASSERT_EQ(reported.size(), 1u);
  // The message names the file and ends with the system's error text.
  EXPECT_EQ(reported[0], "ファイルを書き込めません: " + PathToUtf8(file) + " (No such file or directory)");
}

TEST(UiErrorBoundary, AnythingButAJapaneseMessageGetsAJapaneseLead) {
  // A message containing Japanese text passes unchanged, even after an English lead such as "UST:"
  // or "Permission denied:". Other messages are wrapped in "エラーが発生しました (…)". An empty message,
  // bad_alloc, a filesystem error and a thrown non-exception each get a fixed form.
  struct Case {
    std::function<void()> fn;
    std::string expected;
  } cases[] = {
      {[] { throw std::runtime_error("フォルダを作成できません: /a (Permission denied)"); },
       "フォルダを作成できません: /a (Permission denied)"},
      {[] { throw std::runtime_error("PSD ファイル「/a.psd」を読み込めません。"); },
       "PSD ファイル「/a.psd」を読み込めません。"},
      {[] { throw std::runtime_error("UST: 音符がありません"); }, "UST: 音符がありません"},
      {[] { throw std::runtime_error("MIDI トラック 3 (offset 120)"); }, "MIDI トラック 3 (offset 120)"},
      {[] { throw std::runtime_error("1行目: ＡＢＣ"); }, "1行目: ＡＢＣ"},
      {[] { throw std::runtime_error("Permission denied: /data/カ"); }, "Permission denied: /data/カ"},
      {[] { throw std::out_of_range("List index out of bounds (7)"); },
       "エラーが発生しました (List index out of bounds (7))"},
      {[] { throw std::runtime_error("Überlauf in Zeile 3"); }, "エラーが発生しました (Überlauf in Zeile 3)"},
      {[] { throw std::runtime_error("bad byte \xff"); }, "エラーが発生しました (bad byte \xff)"},
      {[] { throw std::runtime_error(""); }, "エラーが発生しました。"},
      {[] { throw std::bad_alloc(); }, "メモリが足りません。"},
      {[] { std::filesystem::copy_file("/存在しない/a.ini", "/tmp/a.ini"); },
       "ファイルを操作できません: /存在しない/a.ini (No such file or directory)"},
      {[] { throw 42; }, "不明なエラーが発生しました。"},
  };
  std::vector<std::string> reported;
  SetUiErrorReporter([&](const std::string& message) { reported.push_back(message); });
  // RunGuarded returns true when nothing is thrown and false when it caught a failure.
  EXPECT_TRUE(RunGuarded([] {}));
  for (const Case& c : cases) EXPECT_FALSE(RunGuarded(c.fn));
  SetUiErrorReporter(nullptr);
  // One report per failure, none for the call that succeeded.
  ASSERT_EQ(reported.size(), std::size(cases));
  for (size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(reported[i], cases[i].expected);
}

// Failures that come together share one box, each said once; one that comes
// while a box is open gets the next box instead of being lost.
TEST(UiErrorBoundary, EveryFailureReachesABoxEvenWhileOneIsOpen) {
  class TFailWhileABoxIsOpen : public QObject {
   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      // Only the first box shown raises the third failure, and only once.
      if (!done_ && event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) {
        done_ = true;
        RunGuarded([] { throw std::runtime_error("三つ目が失敗しました"); });
      }
      return false;
    }

   private:
    bool done_ = false;
  } failWhileOpen;
  qApp->installEventFilter(&failWhileOpen);
  p2test::TMessageBoxWatch watch;
  RunGuarded([] { throw std::runtime_error("一つ目が失敗しました"); });
  RunGuarded([] { throw std::runtime_error("二つ目が失敗しました"); });
  // A repeat of the first failure is dropped from the shared box.
  RunGuarded([] { throw std::runtime_error("一つ目が失敗しました"); });
  ASSERT_TRUE(watch.WaitForBoxes(2));
  qApp->removeEventFilter(&failWhileOpen);
  EXPECT_EQ(watch.Seen()[0].Text, "一つ目が失敗しました\n\n二つ目が失敗しました");
  EXPECT_EQ(watch.Seen()[1].Text, "三つ目が失敗しました");
}

namespace {

// Counts non-overlapping matches by resuming the search after each one.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

void FailOnAWorkerThread(const std::string& message) {
  // Joining waits for the thread, so its failure has been raised before this returns.
  std::thread([message] { RunGuarded([&] { throw std::runtime_error(message); }); }).join();
}

}  // namespace

// A library leaving an application it did not make shows the failure still
// waiting in a box; what fails from then on, also while that box is open and
// on worker threads, is written to the diagnostics output once and never waits
// for a box that nothing would take back.
TEST(UiErrorBoundary, AfterLeavingTheApplicationFailuresAreWrittenOutOnceAndNeverQueued) {
  class TFailWhileTheBoxIsOpen : public QObject {
   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (!done_ && event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) {
        done_ = true;
        RunGuarded([] { throw std::runtime_error("箱が開いている間に失敗しました"); });
        FailOnAWorkerThread("箱が開いている間に作業スレッドで失敗しました");
      }
      return false;
    }

   private:
    bool done_ = false;
  } failWhileOpen;
  QWidget window;
  window.show();
  p2test::TMessageBoxWatch boxes;
  RunGuarded([] { throw std::runtime_error("待っている失敗"); });
  qApp->installEventFilter(&failWhileOpen);
  // Capturing starts before LeaveApplication so that what is written while its box is open is
  // included.
  testing::internal::CaptureStderr();
  // Shows the failure still waiting in a box; the filter raises two more while that box is open.
  LeaveApplication();
  qApp->removeEventFilter(&failWhileOpen);
  RunGuarded([] { throw std::runtime_error("離れた後に失敗しました"); });
  FailOnAWorkerThread("離れた後に作業スレッドで失敗しました");
  // What the application's event loop still delivers.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  WatchUserInput();  // loaded again: boxes again
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].Text, "待っている失敗");
  for (const char* late : {"箱が開いている間に失敗しました", "箱が開いている間に作業スレッドで失敗しました",
                           "離れた後に失敗しました", "離れた後に作業スレッドで失敗しました"}) {
    EXPECT_EQ(Occurrences(diagnostics, late), 1u) << late << "\n" << diagnostics;
    // Each late failure is written with the "表示できなかったエラー: " lead.
    EXPECT_NE(diagnostics.find(std::string("表示できなかったエラー: ") + late), std::string::npos) << diagnostics;
  }
  // Back in the application, a failure gets its box again.
  RunGuarded([] { throw std::runtime_error("戻った後に失敗しました"); });
  ASSERT_TRUE(boxes.WaitForBoxes(2));
  EXPECT_EQ(boxes.Seen()[1].Text, "戻った後に失敗しました");
}

// A failure while a tool window is made opens its box once the window is
// shown and placed: centred over the window, wherever the window manager put it.
TEST(UiErrorBoundary, AStartUpFailuresBoxIsCentredOverItsToolWindow) {
  p2test::TMessageBoxWatch boxes;
  p2test::TPlacingWindowManager windowManager;
  auto tool = std::make_unique<QWidget>();
  {
    // Failures raised while this owner exists are held for its widget.
    TFailureOwner starting;
    tool->resize(500, 400);
    starting.SetWidget(tool.get());
    RunGuarded([] { throw std::runtime_error("起動に失敗しました"); });
    tool->show();
  }
  ASSERT_TRUE(boxes.WaitForBoxes());
  EXPECT_EQ(windowManager.Placed(), 1);
  const p2test::TSeenBox& box = boxes.Seen()[0];
  // The box is parented to the tool window.
  EXPECT_EQ(box.Parent.data(), tool.get());
  EXPECT_TRUE(p2test::CentredOver(box.Geometry, *tool))
      << "box " << box.Geometry.center().x() << "," << box.Geometry.center().y() << " window "
      << tool->geometry().center().x() << "," << tool->geometry().center().y();
}
