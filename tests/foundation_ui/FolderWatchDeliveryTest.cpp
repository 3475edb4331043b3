#include "foundation/ui/FolderWatchDelivery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/TempDir.h"

using namespace p2;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

template <class Pred>
bool ProcessEventsUntil(Pred done) {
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
  QCoreApplication::processEvents();
  EXPECT_TRUE(onOwnerThread);
  EXPECT_EQ(added.count((dir / "c.txt").string()), 0u);
}
