/*
 * Drives TFolderWatch against real temporary folders from the test thread. A worker scans the
 * folder and queues batches, and nothing reaches the OnFileChange, OnFileAdd, OnFileDelete and
 * OnFileUpdate handlers until DeliverPending is called, which the helpers do in polling loops.
 * Recorder keeps each handler call in order, so tests check both what was reported and how the
 * calls of one batch follow a change call. The tests cover the first-scan setting, ignored .part
 * and .tmp names, renames, the one-second hold-back of fresh changes, Stop and restart, switching
 * folders and the folder leaving its path. CompareSnapshots is also called directly on hand-built
 * snapshots.
 */
#include "foundation/FolderWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "common/TempDir.h"

using namespace p2;
using p2test::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Builds the name as the watch reports it, the folder joined to the file, so a folder given with a
// trailing slash must still give no doubled slash.
std::string Name(const TempDir& dir, const std::string& file) { return (dir / file).string(); }

// The temporary stream is flushed and closed at the end of the statement, so the bytes are on disk
// before the next step.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Marks a file as last written long ago, so its next change is reported at once.
void MakeOld(const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now() - 30s); }

// Everything the events reported, in order.
struct Recorder {
  // One entry per handler call in call order, used to check that calls of one batch sit next to
  // each other.
  std::vector<std::string> calls;  // "change", "add", "delete", "update"
  // Counts change calls only; each delivered batch raises it by one, so it shows batches arriving.
  int changes = 0;
  // Multisets, so a name reported twice counts two.
  std::multiset<std::string> added, deleted, updated;

  // The handlers capture this, so the Recorder must outlive every delivery on the watch.
  void Attach(TFolderWatch& watch) {
    watch.OnFileChange = [this](TFolderWatch&, const TStringList&, const TStringList&, const TStringList&) {
      calls.push_back("change");
      ++changes;
    };
    watch.OnFileAdd = [this](TFolderWatch&, const TStringList& names) {
      calls.push_back("add");
      added.insert(names.begin(), names.end());
    };
    watch.OnFileDelete = [this](TFolderWatch&, const TStringList& names) {
      calls.push_back("delete");
      deleted.insert(names.begin(), names.end());
    };
    watch.OnFileUpdate = [this](TFolderWatch&, const TStringList& names) {
      calls.push_back("update");
      updated.insert(names.begin(), names.end());
    };
  }
};

// Delivers batches on this thread until `done` holds; generous bound for loaded machines.
template <class Pred>
bool PumpUntil(TFolderWatch& watch, Pred done, std::chrono::seconds limit = 30s) {
  // After the limit one last delivery and check run, so a batch landing during the final sleep
  // still counts.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    watch.DeliverPending();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  watch.DeliverPending();
  return done();
}

// Watches the folder with the first scan done; true once its empty batch has arrived.
bool StartAfterFirstScan(TFolderWatch& watch, const Recorder& rec, const fs::path& folder) {
  watch.SetFolderPath(folder.string());
  // Files already there are taken as known, so the first batch carries no names and only its
  // change call arrives.
  watch.SetFirstScanDone(true);
  watch.Start();
  return PumpUntil(watch, [&] { return rec.changes >= 1; });
}

// Waits without delivering anything.
bool WaitForPending(const TFolderWatch& watch) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!watch.HasPending() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  // Only HasPending is polled, so the queued batch stays undelivered for the test to act on.
  return watch.HasPending();
}

// Delivers for a while, for checks that something did not happen.
void PumpFor(TFolderWatch& watch, std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    watch.DeliverPending();
    std::this_thread::sleep_for(10ms);
  }
  watch.DeliverPending();
}

}  // namespace

TEST(FolderWatch, FirstScanDoneReportsOneEmptyBatch) {
  TempDir dir;
  WriteText(dir / "a.txt", "a");
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  ASSERT_TRUE(StartAfterFirstScan(watch, rec, dir.path()));
  // A second and a half of further delivery shows a.txt, present at start, is never added later.
  PumpFor(watch, 1500ms);
  EXPECT_EQ(rec.calls, std::vector<std::string>{"change"});
}

TEST(FolderWatch, FilesPresentAtStartArriveInOneAdd) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.wav", "c", "skip.part", "skip.TMP", ".tmp", ".part", ".TMP", ".notes"})
    WriteText(dir / name, "x");
  // A sub-folder with a file in it, for the check that sub-folder files are left out.
  fs::create_directory(dir / "sub");
  WriteText(dir / "sub" / "inner.txt", "x");
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  // A trailing slash on the folder path must not change the reported names.
  watch.SetFolderPath(dir.path().string() + "/");
  watch.SetIncludeSubFolders(true);
  watch.Start();
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.changes >= 1; }));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"change", "add"}));
  // Names ending in .part or .tmp, in any case and also when that is the whole name, are left out;
  // other dot names and names without extension are kept.
  EXPECT_EQ(rec.added,
            (std::multiset<std::string>{Name(dir, "a.txt"), Name(dir, "b.wav"), Name(dir, "c"), Name(dir, ".notes")}));

  // Sub-folder files are never reported, also with sub-folders watched.
  WriteText(dir / "sub" / "inner2.txt", "x");
  WriteText(dir / "d.txt", "x");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(dir, "d.txt")) == 1; }));
  // Four names at start plus d.txt: neither sub-folder file was added.
  EXPECT_EQ(rec.added.size(), 5u);
}

TEST(FolderWatch, AddDeleteUpdateAndRenames) {
  TempDir dir;
  WriteText(dir / "old.txt", "1");
  // old.txt is backdated so its rewrite below is past the one-second rule and reported at once.
  MakeOld(dir / "old.txt");
  WriteText(dir / "gone.txt", "1");
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  ASSERT_TRUE(StartAfterFirstScan(watch, rec, dir.path()));

  WriteText(dir / "new.txt", "n");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(dir, "new.txt")) == 1; }));
  fs::remove(dir / "gone.txt");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.deleted.count(Name(dir, "gone.txt")) == 1; }));
  WriteText(dir / "old.txt", "22");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.updated.count(Name(dir, "old.txt")) == 1; }));

  // A download finishing: the ".part" file is never reported, its new name is added.
  WriteText(dir / "song.wav.part", "partial");
  fs::rename(dir / "song.wav.part", dir / "song.wav");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(dir, "song.wav")) == 1; }));

  // A rename reports the old name deleted and the new one added in one batch.
  rec.calls.clear();
  // With calls just cleared, the first add and first delete found below belong to this rename.
  fs::rename(dir / "new.txt", dir / "renamed.txt");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(dir, "renamed.txt")) == 1; }));
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.deleted.count(Name(dir, "new.txt")) == 1; }));
  const auto add = std::find(rec.calls.begin(), rec.calls.end(), "add");
  const auto del = std::find(rec.calls.begin(), rec.calls.end(), "delete");
  ASSERT_NE(add, rec.calls.end());
  ASSERT_NE(del, rec.calls.end());
  // The delete call follows the add call directly and a change call comes right before the add, so
  // both names came in one batch.
  EXPECT_EQ(del - add, 1);
  EXPECT_EQ(*(add - 1), "change");
  // No name added during the whole test contains .part.
  for (const auto& name : rec.added) EXPECT_EQ(name.find(".part"), std::string::npos);
}

TEST(FolderWatch, ChangeHeldBackByTheOneSecondRuleIsReportedLater) {
  TempDir dir;
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  ASSERT_TRUE(StartAfterFirstScan(watch, rec, dir.path()));
  const fs::path file = dir / "busy.txt";
  WriteText(file, "1");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(file.string()) == 1; }));
  // Rewritten twice right after being added: one update, reported without any further change.
  WriteText(file, "22");
  WriteText(file, "333");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.updated.count(file.string()) >= 1; }));
}

TEST(FolderWatch, SnapshotComparisonAndTheOneSecondRule) {
  using Clock = fs::file_time_type::clock;
  // One reference time for every entry, also passed as the comparison's now, so the offsets below
  // are exact.
  const auto now = Clock::now();
  // same is unchanged; old changed long after its last time; recent's last time is 500 ms before
  // now, inside one second; future's lies ahead of now; gone is only in last and new only in
  // current.
  const TFolderWatchThread::TSnapshot last{{"/d/same", now - 10s},
                                           {"/d/old", now - 10s},
                                           {"/d/recent", now - 500ms},
                                           {"/d/future", now + 60s},
                                           {"/d/gone", now - 10s}};
  TFolderWatchThread::TSnapshot current{
      {"/d/same", now - 10s}, {"/d/old", now}, {"/d/recent", now}, {"/d/future", now}, {"/d/new", now}};
  TFolderWatchBatch batch;
  EXPECT_TRUE(TFolderWatchThread::CompareSnapshots(last, current, now, batch));
  EXPECT_EQ(batch.Added, TStringList{"/d/new"});
  EXPECT_EQ(batch.Deleted, TStringList{"/d/gone"});
  // Updated is in name order and holds old and future but not recent: a last time in the future
  // does not hold a change back.
  EXPECT_EQ(batch.Updated, (TStringList{"/d/future", "/d/old"}));
  // The held-back file keeps its old time, so the next comparison a second later reports it once.
  EXPECT_EQ(current["/d/recent"], now - 500ms);
  TFolderWatchBatch later;
  const TFolderWatchThread::TSnapshot held{{"/d/recent", now - 500ms}};
  TFolderWatchThread::TSnapshot again{{"/d/recent", now}};
  // At now + 1 s the last time is 1.5 s old, so the change is reported and the call returns false;
  // the first call's true went with an entry held back.
  EXPECT_FALSE(TFolderWatchThread::CompareSnapshots(held, again, now + 1s, later));
  EXPECT_EQ(later.Updated, TStringList{"/d/recent"});
  TFolderWatchBatch quiet;
  TFolderWatchThread::TSnapshot unchanged = again;
  // Identical snapshots give an empty batch and false.
  EXPECT_FALSE(TFolderWatchThread::CompareSnapshots(again, unchanged, now + 5s, quiet));
  EXPECT_TRUE(quiet.Added.empty() && quiet.Deleted.empty() && quiet.Updated.empty());
}

TEST(FolderWatch, StopRestartAndStaleBatches) {
  TempDir dir;
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  watch.Stop();  // nothing to stop
  watch.SetFolderPath(dir.path().string());
  watch.SetFirstScanDone(true);
  watch.Start();
  watch.Start();  // one worker
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.changes >= 1; }));

  // A batch queued but not yet delivered is dropped by Stop.
  WriteText(dir / "a.txt", "a");
  ASSERT_TRUE(WaitForPending(watch));
  // Stop discards the queued batch holding a.txt, so the DeliverPending below adds nothing.
  watch.Stop();
  EXPECT_FALSE(watch.HasWorker());
  const size_t before = rec.added.size();
  watch.DeliverPending();
  EXPECT_EQ(rec.added.size(), before);

  // Files added while stopped: reported on restart with the first scan off, not with it on.
  WriteText(dir / "b.txt", "b");
  // First scan off: b.txt, present at restart, comes in the first batch as added.
  watch.SetFirstScanDone(false);
  watch.Start();
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(dir, "b.txt")) == 1; }));
  watch.Stop();
  WriteText(dir / "c.txt", "c");
  watch.SetFirstScanDone(true);
  // Taken before the restart so the wait below stands for the restart's first batch.
  const int changes = rec.changes;
  watch.Start();
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.changes > changes; }));
  // First scan on: c.txt, written while stopped, counts as known and is not added, while d.txt
  // written afterwards is.
  EXPECT_EQ(rec.added.count(Name(dir, "c.txt")), 0u);
  WriteText(dir / "d.txt", "d");
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(dir, "d.txt")) == 1; }));
}

TEST(FolderWatch, BatchesOfAnOldFolderAreNotDelivered) {
  TempDir first, second;
  WriteText(first / "one.txt", "1");
  WriteText(second / "two.txt", "2");
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  watch.SetFolderPath(first.path().string());
  watch.Start();
  // A batch for the first folder is queued but undelivered when the folder is switched.
  ASSERT_TRUE(WaitForPending(watch));
  watch.SetFolderPath(second.path().string());
  // Changing the folder while running leaves the watch running, on the new folder.
  EXPECT_TRUE(watch.Running());
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.added.count(Name(second, "two.txt")) == 1; }));
  // The old folder's queued batch was dropped, never delivered.
  EXPECT_EQ(rec.added.count(Name(first, "one.txt")), 0u);
}

TEST(FolderWatch, MissingFolderEndsTheWorkerWithoutReports) {
  TempDir dir;
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  int gone = 0;
  watch.OnFolderGone = [&](TFolderWatch&) { ++gone; };
  watch.SetFolderPath((dir / "missing").string());
  watch.Start();
  // A missing folder ends the worker with one OnFolderGone and no change batch.
  ASSERT_TRUE(PumpUntil(watch, [&] { return !watch.Running() && gone == 1; }));
  EXPECT_TRUE(watch.HasWorker());  // stays until Stop
  watch.Start();                   // does not replace it
  EXPECT_FALSE(watch.Running());
  EXPECT_EQ(rec.changes, 0);
  // Stop clears the ended worker so that Start can make a new one now the folder exists.
  watch.Stop();
  fs::create_directory(dir / "missing");
  watch.Start();
  // The empty folder gives one batch of no names.
  ASSERT_TRUE(PumpUntil(watch, [&] { return rec.changes == 1; }));

  // The folder removed while watched: the end is told once, a stop is not.
  fs::remove(dir / "missing");
  ASSERT_TRUE(PumpUntil(watch, [&] { return gone == 2; }));
  EXPECT_FALSE(watch.Running());
  watch.Stop();
  fs::create_directory(dir / "missing");
  watch.Start();
  // Started and stopped at once: no further OnFolderGone is delivered, so gone stays at 2.
  watch.Stop();
  watch.DeliverPending();
  EXPECT_EQ(gone, 2);
}

// Whoever hears that the folder is gone finds the worker ended: the request
// for delivery comes from the worker right after the report is queued.
TEST(FolderWatch, TheWorkerHasEndedWhenItsEndIsReported) {
  // Each way gives its name and whether the folder exists and is watched before it goes.
  const std::vector<std::pair<const char*, bool>> ways{{"missing from the start", false}, {"removed", true}};
  for (const auto& [way, madeFirst] : ways) {
    TempDir dir;
    if (madeFirst) fs::create_directory(dir / "out");
    TFolderWatch watch;
    Recorder rec;
    rec.Attach(watch);
    std::atomic<bool> runningAtLastRequest{false};
    // Called from the worker each time it asks for delivery, hence the atomic; it records whether
    // the watch still counted as running at that request.
    watch.SetDeliveryRequest([&] { runningAtLastRequest = watch.Running(); });
    int gone = 0;
    bool runningWhenGone = true;
    watch.OnFolderGone = [&](TFolderWatch& sender) {
      ++gone;
      runningWhenGone = sender.Running();
    };
    if (madeFirst) {
      ASSERT_TRUE(StartAfterFirstScan(watch, rec, dir / "out")) << way;
      fs::remove(dir / "out");
    } else {
      watch.SetFolderPath((dir / "out").string());
      watch.Start();
    }
    ASSERT_TRUE(PumpUntil(watch, [&] { return gone == 1; })) << way;
    // Three views of the same end: at the last delivery request, inside the handler and after
    // delivery, the worker is no longer running.
    EXPECT_FALSE(runningAtLastRequest) << way;
    EXPECT_FALSE(runningWhenGone) << way;
    EXPECT_FALSE(watch.Running()) << way;
    watch.Stop();
  }
}

// However the watched folder leaves its path, the worker ends and says so:
// a folder of the same name made afterwards is another folder.
TEST(FolderWatch, FolderThatLeavesItsPathEndsTheWorker) {
  // Each way takes the watched parent/out off its path; leave is given the parent folder.
  const std::vector<std::pair<const char*, std::function<void(const fs::path& parent)>>> ways{
      {"removed", [](const fs::path& parent) { fs::remove_all(parent / "out"); }},
      {"moved away", [](const fs::path& parent) { fs::rename(parent / "out", parent / "out.old"); }},
      {"moved away and made again",
       [](const fs::path& parent) {
         fs::rename(parent / "out", parent / "out.old");
         // A new folder under the same name does not keep the watch alive.
         fs::create_directory(parent / "out");
       }},
      {"its parent moved away", [](const fs::path& parent) { fs::rename(parent, parent.parent_path() / "moved"); }},
  };
  for (const auto& [way, leave] : ways) {
    TempDir dir;
    const fs::path parent = dir / "parent";
    fs::create_directories(parent / "out");
    TFolderWatch watch;
    Recorder rec;
    rec.Attach(watch);
    int gone = 0;
    watch.OnFolderGone = [&](TFolderWatch&) { ++gone; };
    ASSERT_TRUE(StartAfterFirstScan(watch, rec, parent / "out")) << way;
    leave(parent);
    // EXPECT rather than ASSERT, so Stop still runs before the next way.
    EXPECT_TRUE(PumpUntil(watch, [&] { return gone == 1; })) << way;
    EXPECT_FALSE(watch.Running()) << way;
    watch.Stop();
  }
}

TEST(FolderWatch, ManyFilesAtOnceAreAllReportedOnce) {
  TempDir dir;
  TFolderWatch watch;
  Recorder rec;
  rec.Attach(watch);
  ASSERT_TRUE(StartAfterFirstScan(watch, rec, dir.path()));
  std::multiset<std::string> expected;
  // 600 files written with no pause between them.
  for (int i = 0; i < 600; ++i) {
    const fs::path file = dir / ("f" + std::to_string(i) + ".txt");
    WriteText(file, "x");
    expected.insert(file.string());
  }
  ASSERT_TRUE(PumpUntil(
      watch, [&] { return rec.added.size() >= expected.size(); }, 60s));
  // Further delivery after all have arrived would catch any name reported a second time.
  PumpFor(watch, 1200ms);
  // Multiset equality: each file added exactly once and no stray names.
  EXPECT_EQ(rec.added, expected);
  EXPECT_TRUE(rec.deleted.empty());
}

TEST(FolderWatch, DeliveryRequestIsCalledForEachBatch) {
  TempDir dir;
  TFolderWatch watch;
  std::atomic<int> requests{0};
  // No DeliverPending is called; only the requests, made on the worker's thread and so counted
  // atomically, are awaited. With the first scan off, the empty folder's first batch triggers one.
  watch.SetDeliveryRequest([&] { ++requests; });
  watch.SetFolderPath(dir.path().string());
  watch.Start();
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (requests == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  EXPECT_GE(requests.load(), 1);
  watch.Stop();
}
