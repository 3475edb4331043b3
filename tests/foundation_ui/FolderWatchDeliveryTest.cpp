/*
 * Tests DeliverFolderWatchOnThisThread, which routes a TFolderWatch's events through the calling
 * thread's event loop. One test checks that OnFileAdd runs on the owner thread, and that a batch
 * still queued when the watch is destroyed is never delivered. The other checks that an exception
 * thrown by a handler is reported with the watching tool as the message box parent.
 */
#include "foundation/ui/FolderWatchDelivery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/MessageBoxWatch.h"
#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "foundation/ui/UiErrorBoundary.h"

using namespace p2;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

template <class Pred>
bool ProcessEventsUntil(Pred done) {
  // Pumps events for up to 30 seconds, 20 ms per pass with a 5 ms sleep between passes. The
  // predicate's last value is returned, so a timeout gives false.
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!done() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

}  // namespace

TEST(FolderWatchDelivery, EventsFireOnTheOwnerThreadThroughTheEventLoop) {
  const p2test::TempDir temp;
  const fs::path& dir = temp.path();
  // Created before Start, yet the test expects it to be reported as added.
  std::ofstream(dir / "a.txt") << "a";

  const auto owner = std::this_thread::get_id();
  std::set<std::string> added;
  bool onOwnerThread = true;
  {
    TFolderWatch watch;
    DeliverFolderWatchOnThisThread(watch);
    watch.OnFileAdd = [&](TFolderWatch&, const TStringList& names) {
      onOwnerThread = onOwnerThread && std::this_thread::get_id() == owner;
      added.insert(names.begin(), names.end());
    };
    watch.SetFolderPath(dir.string());
    watch.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return added.count((dir / "a.txt").string()) == 1; }));
    std::ofstream(dir / "b.txt") << "b";
    ASSERT_TRUE(ProcessEventsUntil([&] { return added.count((dir / "b.txt").string()) == 1; }));

    // A batch whose delivery is still queued when the watch goes away is dropped safely.
    std::ofstream(dir / "c.txt") << "c";
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!watch.HasPending() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  }
  // Delivering the leftovers after destruction must not reach the handler.
  QCoreApplication::processEvents();
  EXPECT_TRUE(onOwnerThread);
  EXPECT_EQ(added.count((dir / "c.txt").string()), 0u);
}

// What a folder event throws is reported while the tool watching still owns
// it: its box belongs to the tool, not to the window the user clicked last.
TEST(FolderWatchDelivery, AFailureOutOfAFolderEventBelongsToTheWatchingTool) {
  const p2test::TempDir temp;
  const fs::path& dir = temp.path();
  QWidget tool;
  tool.resize(300, 200);
  tool.show();
  QWidget elsewhere;
  elsewhere.resize(200, 100);
  elsewhere.show();
  QApplication::processEvents();
  WatchUserInput();
  // Makes `elsewhere` the last window clicked, so the parent check can tell it apart from the
  // tool.
  QTest::mouseClick(&elsewhere, Qt::LeftButton);

  p2test::TMessageBoxWatch boxes;
  {
    TFolderWatch watch;
    // The second argument names the window that owns the watch's failures.
    DeliverFolderWatchOnThisThread(watch, &tool);
    bool thrown = false;
    watch.OnFileAdd = [&](TFolderWatch&, const TStringList&) {
      // Throws only once, since later batches may call the handler again.
      if (thrown) return;
      thrown = true;
      throw std::runtime_error("フォルダの変化を扱えません");
    };
    std::ofstream(dir / "a.txt") << "a";
    watch.SetFolderPath(dir.string());
    watch.Start();
    // Queued calls are delivered as the application delivers them: what leaves
    // one is reported there.
    const auto deliver = [] {
      try {
        QCoreApplication::sendPostedEvents();
      } catch (...) {
        ReportCurrentUiException();
      }
    };
    // Keeps delivering posted events until a message box has been seen.
    ASSERT_TRUE(p2test::WaitUntil([&] { return !boxes.Seen().empty(); }, deliver));
  }
  StopWatchingUserInput();
  EXPECT_EQ(boxes.Seen()[0].Parent.data(), &tool);
  EXPECT_EQ(boxes.Seen()[0].Text, "フォルダの変化を扱えません");
}
