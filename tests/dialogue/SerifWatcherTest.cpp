#include "dialogue/SerifWatcherList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "common/TempDir.h"

using namespace p2;
using Names = std::vector<std::string>;

namespace {

struct Recorder {
  std::vector<Names> batches;
  std::vector<int> errLinesIn;
  int answer = -100;  // errLine the "analyser" hands back; -100 keeps it
  TSerifVoiceWatcherEvent Event() {
    return [this](const Names& files, int& errLine) {
      batches.push_back(files);
      errLinesIn.push_back(errLine);
      if (answer != -100) errLine = answer;
    };
  }
};

// A queue over a fake folder that holds the names in `present`.
class SerifWatchQueue : public ::testing::Test {
 protected:
  TSerifWatchQueue queue;
  std::set<std::string> present;
  Recorder r;
  const std::function<bool(const std::string&)> exists = [this](const std::string& n) { return present.count(n) > 0; };
};

}  // namespace

TEST_F(SerifWatchQueue, ChangesSettleIntoOneBatchInOrderOfLastChange) {
  present = {"a", "b", "c"};
  EXPECT_TRUE(queue.Report({"a", "b"}, {}, {}));
  EXPECT_FALSE(queue.Report({}, {"x"}, {}));    // only a deletion queues nothing
  EXPECT_TRUE(queue.Report({"c"}, {}, {"a"}));  // a rewritten again moves to the end
  queue.Report({"gone"}, {}, {});               // created and deleted within the period

  EXPECT_FALSE(queue.Settle(exists, r.Event()));
  ASSERT_EQ(r.batches.size(), 1u);
  EXPECT_EQ(r.batches[0], (Names{"b", "c", "a"}));
  EXPECT_EQ(r.errLinesIn[0], 3);
  EXPECT_TRUE(queue.Queue().empty());
}

TEST_F(SerifWatchQueue, UnpairedBatchIsRetriedOnceThenItsLeftoverWaits) {
  present = {"a.txt", "a.wav", "b.wav"};
  queue.Report({"a.txt", "a.wav", "b.wav"}, {}, {});

  r.answer = 1;                                  // entry 1 has no partner
  EXPECT_TRUE(queue.Settle(exists, r.Event()));  // one more quiet period
  EXPECT_EQ(queue.Queue().size(), 3u);

  // The retry passes the reported index; the pair goes, the lone file stays.
  r.answer = -100;
  EXPECT_FALSE(queue.Settle(exists, [&](const Names& files, int& errLine) {
    r.Event()(files, errLine);
    present = {"b.wav"};
  }));
  EXPECT_EQ(r.errLinesIn[1], 1);
  EXPECT_EQ(queue.Queue(), Names{"b.wav"});

  // Its partner arrives: both are handed over together.
  present.insert("b.txt");
  queue.Report({"b.txt"}, {}, {});
  r.answer = 2;  // analysed: errLine comes back as it went
  EXPECT_FALSE(queue.Settle(exists, r.Event()));
  EXPECT_EQ(r.batches.back(), (Names{"b.wav", "b.txt"}));
  EXPECT_TRUE(queue.Queue().empty());
}

TEST_F(SerifWatchQueue, FailedBatchStaysQueuedForTheNextQuietPeriod) {
  present = {"a.txt", "a.wav"};
  queue.Report({"a.txt", "a.wav", "gone.txt"}, {}, {});
  r.answer = kSerifBatchFailed;
  EXPECT_FALSE(queue.Settle(exists, r.Event()));  // no retry of its own: the failure may last
  EXPECT_EQ(queue.Queue(), (Names{"a.txt", "a.wav"}));

  queue.Report({"b.lab"}, {}, {});  // any change starts the next quiet period
  present.insert("b.lab");
  r.answer = -100;
  EXPECT_FALSE(queue.Settle(exists, r.Event()));
  EXPECT_EQ(r.batches.back(), (Names{"a.txt", "a.wav", "b.lab"}));
  EXPECT_EQ(r.errLinesIn.back(), 3);
  EXPECT_TRUE(queue.Queue().empty());
}

TEST_F(SerifWatchQueue, RetryWhoseLoneFileMovedWaitsAgain) {
  present = {"a.txt", "a.wav", "b.wav"};
  queue.Report({"a.txt", "a.wav", "b.wav"}, {}, {});
  r.answer = 1;
  EXPECT_TRUE(queue.Settle(exists, r.Event()));

  // A new lone file arrives while the retry waits: the highest incomplete
  // entry is now another one, so the retry ends in one more quiet period.
  present.insert("c.txt");
  queue.Report({"c.txt"}, {}, {});
  r.answer = 2;
  EXPECT_TRUE(queue.Settle(exists, r.Event()));
  EXPECT_EQ(r.errLinesIn.back(), 1);

  r.answer = -100;  // the same index again: analysed
  EXPECT_FALSE(queue.Settle(exists, r.Event()));
  EXPECT_EQ(r.errLinesIn.back(), 2);
  EXPECT_EQ(r.batches.size(), 3u);
}

TEST_F(SerifWatchQueue, EmptyBatchDoesNotKeepFiring) {
  r.answer = -1;
  EXPECT_FALSE(queue.Settle([](const std::string&) { return true; }, r.Event()));
  EXPECT_EQ(r.batches.size(), 1u);
  EXPECT_TRUE(r.batches[0].empty());
}

TEST(SerifWatcher, TimerRequestsAndDelayBounds) {
  TSerifWatcherItem watcher;
  std::vector<int> restarts;
  int stops = 0;
  watcher.Timer = {[&](int ms) { restarts.push_back(ms); }, [&] { ++stops; }};
  int waits = 0;
  watcher.OnWaitFiles = [&] { ++waits; };
  watcher.DelaySec = 0.75;
  watcher.FolderChanged({}, {"x"}, {});  // a deletion still postpones the hand-over
  watcher.FolderChanged({"/nonexistent/a.txt"}, {}, {});
  EXPECT_EQ(restarts, (std::vector<int>{750, 750}));
  EXPECT_EQ(waits, 1);
  Recorder r;
  watcher.OnDetectedFiles = r.Event();
  watcher.TimerFired();
  EXPECT_EQ(stops, 1);
  ASSERT_EQ(r.batches.size(), 1u);
  EXPECT_TRUE(r.batches[0].empty());  // the file vanished

  watcher.DelaySec = 0;
  EXPECT_EQ(watcher.IntervalMilliseconds(), 100);
}

TEST(SerifWatcher, StartForgetsAWaitingRetry) {
  p2test::TempDir dir;
  for (const char* name : {"a.txt", "a.wav", "b.wav"}) std::ofstream(dir / name) << "x";
  TSerifWatcherItem watcher;
  watcher.Folder = dir.path().string();
  std::vector<int> restarts;
  watcher.Timer = {[&](int ms) { restarts.push_back(ms); }, [] {}};
  Recorder r;
  watcher.OnDetectedFiles = r.Event();
  watcher.FolderChanged({(dir / "a.txt").string(), (dir / "a.wav").string(), (dir / "b.wav").string()}, {}, {});
  r.answer = 1;
  watcher.TimerFired();  // a retry waits for b.wav's partner
  EXPECT_EQ(restarts.size(), 2u);

  watcher.Stop();
  ASSERT_TRUE(watcher.Start(""));
  r.answer = -100;
  watcher.TimerFired();
  EXPECT_EQ(r.errLinesIn.back(), 3);  // a fresh hand-over, not the retry's index
  watcher.Stop();
}

TEST(SerifWatcher, FolderInsideTheDataFolderIsRefused) {
  p2test::TempDir dir;
  std::filesystem::create_directories(dir / "Pelmora2/Serif/p");
  TSerifWatcherItem watcher;
  watcher.Folder = (dir / "Pelmora2/Serif/p").string();
  std::string error;
  EXPECT_FALSE(watcher.Start((dir / "Pelmora2").string() + "/", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(watcher.Watching());
  watcher.Folder = (dir / "Pelmora2x").string();
  EXPECT_TRUE(watcher.Start((dir / "Pelmora2").string() + "/", &error));
  watcher.Stop();
}
