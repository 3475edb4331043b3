#pragma once
// Reports which files of one folder were added, deleted or modified. A worker
// thread waits for the folder's change notifications (inotify), compares a
// snapshot of the folder's files with the previous one and queues the result
// as a batch; the owner's thread takes the batches over with DeliverPending,
// which fires the events. The user interface asks for that call on its own
// thread through the delivery request (see foundation/ui/FolderWatchDelivery.h).

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace p2 {

using TStringList = std::vector<std::string>;

class TFolderWatch;
using TFolderWatchAllEvent = std::function<void(TFolderWatch& sender, const TStringList& added,
                                                const TStringList& deleted, const TStringList& updated)>;
using TFolderWatchEvent = std::function<void(TFolderWatch& sender, const TStringList& fileNames)>;

// Change-filter bits as the watch takes them.
enum : uint32_t {
  kNotifyFileName = 0x01,
  kNotifyDirName = 0x02,
  kNotifyAttributes = 0x04,
  kNotifySize = 0x08,
  kNotifyLastWrite = 0x10,
  kNotifyCreation = 0x40,
};

struct TFolderWatchBatch {
  uint64_t Generation = 0;
  TStringList Added, Deleted, Updated;
  bool FolderGone = false;  // the worker ended by itself: the folder went away or cannot be watched
};

// The worker. It owns its snapshots; what it finds goes out through `post`.
class TFolderWatchThread {
 public:
  struct TSettings {
    std::string FolderPath;
    bool IncludeSubFolders = false;
    uint32_t NotifyFilter = 25;
    bool FirstScanDone = false;
    TStringList ExtFilters;
  };
  using TPost = std::function<void(TFolderWatchBatch&& batch)>;
  using TSnapshot = std::map<std::string, std::filesystem::file_time_type>;

  TFolderWatchThread(TSettings settings, uint64_t generation, TPost post);
  ~TFolderWatchThread();
  TFolderWatchThread(const TFolderWatchThread&) = delete;
  TFolderWatchThread& operator=(const TFolderWatchThread&) = delete;

  void Start();
  // Asks the worker to end and waits for it.
  void TerminateAndWait();
  bool Finished() const { return FFinished; }

  // Regular files of the top folder whose extension is not filtered.
  TSnapshot TakeSnapshot() const;
  // Fills the batch's lists from two snapshots. A file written again less
  // than a second after its previous write is not reported yet: it keeps its
  // old time in `current`, and the result is true so that a later scan looks
  // at it again.
  static bool CompareSnapshots(const TSnapshot& last, TSnapshot& current, std::filesystem::file_time_type now,
                               TFolderWatchBatch& batch);

 private:
  void Execute();
  bool StopRequested() const;
  // False when termination was asked for during the pause.
  bool Pause(int milliseconds);
  // Compares a new snapshot with the last one; `quietWhenEmpty` posts nothing
  // when nothing changed.
  void ScanChanges(bool quietWhenEmpty);

  TSettings FSettings;
  std::string FFolder;  // FolderPath without a trailing separator
  uint64_t FGeneration;
  TPost FPost;
  TSnapshot FLastSnapshot;
  bool FHeldBack = false;  // a change waits for the one-second rule
  int FStopFd = -1;
  std::thread FThread;
  std::atomic<bool> FFinished{false};
};

class TFolderWatch {
 public:
  TFolderWatch();
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  const std::string& FolderPath() const { return FFolderPath; }
  void SetFolderPath(const std::string& path);
  bool IncludeSubFolders() const { return FIncludeSubFolders; }
  void SetIncludeSubFolders(bool value);
  uint32_t NotifyFilter() const { return FNotifyFilter; }
  void SetNotifyFilter(uint32_t value);
  // True: files present when watching starts are not reported. A running
  // worker keeps the value it was started with.
  bool FirstScanDone() const { return FFirstScanDone; }
  void SetFirstScanDone(bool value) { FFirstScanDone = value; }
  // Extensions (with the dot, any letter case) whose files are ignored; read when a worker starts.
  TStringList ExtFilters{".crdownload", ".tmp", ".part"};

  TFolderWatchAllEvent OnFileChange;
  TFolderWatchEvent OnFileAdd;
  TFolderWatchEvent OnFileDelete;
  TFolderWatchEvent OnFileUpdate;
  // The worker ended by itself: the folder went away or cannot be watched.
  std::function<void(TFolderWatch& sender)> OnFolderGone;

  // Nothing when a worker exists (also one that ended by itself).
  void Start();
  // Nothing without a worker; otherwise ends and frees it. Batches it queued
  // are dropped.
  void Stop();
  // A worker exists and has not ended by itself.
  bool Running() const { return FThread && !FThread->Finished(); }
  bool HasWorker() const { return FThread != nullptr; }

  // Called on the worker thread after a batch was queued; it should arrange
  // for DeliverPending to run on the owner's thread soon. Without one the
  // owner polls DeliverPending. It runs under the watch's lock, so it must
  // only post (never call DeliverPending itself).
  void SetDeliveryRequest(std::function<void()> request);
  // Fires the events for every queued batch of the current worker, each
  // once, in order: OnFileChange always, then OnFileAdd, OnFileDelete and
  // OnFileUpdate for the lists that are not empty; the worker's end by
  // itself fires OnFolderGone alone. Handlers may stop or restart the watch.
  void DeliverPending();
  bool HasPending() const;

 private:
  void Post(TFolderWatchBatch&& batch);
  void RestartIfRunning(const std::function<void()>& change);

  std::string FFolderPath;
  bool FIncludeSubFolders = false;
  uint32_t FNotifyFilter = kNotifyFileName | kNotifyLastWrite;
  bool FFirstScanDone = false;
  std::unique_ptr<TFolderWatchThread> FThread;

  mutable std::mutex FLock;  // guards the queue, the generation and the request
  std::deque<TFolderWatchBatch> FQueue;
  uint64_t FGeneration = 1;
  std::function<void()> FDeliveryRequest;
};

}  // namespace p2
