/*
 * Watches one folder for file changes on a worker thread and hands the results to the owner's
 * thread. The worker waits on inotify and on an eventfd that serves as its stop signal. After each
 * burst of events it pauses, rescans the folder's files with their write times, and posts the
 * difference stamped with its generation number. TFolderWatch queues posted batches under its
 * lock, and DeliverPending fires the handlers on the owner's thread. Every stop or restart raises
 * the generation, so batches from a worker that is being replaced are dropped when posted or when
 * delivered.
 */
#include "foundation/FolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "foundation/FileUtils.h"
#include "foundation/ScanFolderAndFile.h"
#include "foundation/StringUtils.h"

namespace p2 {

namespace fs = std::filesystem;

namespace {

// kWaitMs is how long one poll waits for events or the stop signal before the timeout branch
// checks the folder and any held-back change. kSettleMs is the pause after a burst of events, so a
// file still being written is scanned once rather than once per write.
constexpr int kWaitMs = 500;
constexpr int kSettleMs = 500;

// A file named only ".tmp" or ".part" is a temporary file as well.
bool IsIgnoredName(const std::string& name, const TStringList& extensions) {
  // rfind('.') == 0 holds only when the single dot is the first character, so ".part" is compared
  // whole with each extension. "a.part" is left to HasFileExtension, and ".a.part" is not matched
  // by this second test.
  if (HasFileExtension(name, extensions)) return true;
  return name.rfind('.') == 0 &&
         std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return SameText(e, name); });
}

// Translates the watch's filter bits to an inotify mask. A filter of 0 gives 0, and Execute then
// adds no watch and ends.
uint32_t InotifyMask(uint32_t filter) {
  uint32_t mask = 0;
  if (filter & (kNotifyFileName | kNotifyDirName | kNotifyCreation))
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (filter & kNotifyAttributes) mask |= IN_ATTRIB;
  if (filter & (kNotifySize | kNotifyLastWrite)) mask |= IN_MODIFY | IN_CLOSE_WRITE;
  // Any bit outside the known ones also asks for attribute events.
  if (filter & ~uint32_t{kNotifyFileName | kNotifyDirName | kNotifyAttributes | kNotifySize | kNotifyLastWrite |
                         kNotifyCreation})
    mask |= IN_ATTRIB;
  return mask;
}

// Reads every queued event; false when the folder itself went away.
bool DrainEvents(int fd) {
  // The buffer is aligned for inotify_event so each record can be read in place. The fd is
  // non-blocking, so read returns -1 once the queue is empty, and that ends the loop.
  alignas(inotify_event) char buffer[16384];
  bool folderAlive = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return folderAlive;
    // Records vary in length: each is the fixed header followed by event->len bytes of name, so
    // the next record starts after both.
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // IN_IGNORED comes when the kernel drops the watch, e.g. after the folder is deleted or its
      // file system unmounted. Reading continues either way, so the queue is left empty.
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) folderAlive = false;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Which folder a path names: a folder made again under the same name is another one.
struct TFolderIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const TFolderIdentity&) const = default;
};

// Empty when the path cannot be stat'ed or is not a folder. Comparing two identities tells a
// recreated folder, or another one moved into place, from the one first watched.
std::optional<TFolderIdentity> IdentityOf(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return TFolderIdentity{info.st_dev, info.st_ino};
}

}  // namespace

// ---------------------------------------------------------------- worker

TFolderWatchThread::TFolderWatchThread(TSettings settings, uint64_t generation, TPost post)
    : FSettings(std::move(settings)), FGeneration(generation), FPost(std::move(post)) {
  // Trailing separators are cut so that paths built as FFolder + "/" + name have one separator:
  // "/a/b//" becomes "/a/b", while "/" stays.
  FFolder = FSettings.FolderPath;
  while (FFolder.size() > 1 && FFolder.back() == '/') FFolder.pop_back();
  // If the eventfd cannot be made, FStopFd stays -1, Execute returns at once, and the thread
  // reports the folder as gone.
  FStopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TFolderWatchThread::~TFolderWatchThread() {
  TerminateAndWait();
  if (FStopFd >= 0) ::close(FStopFd);
}

void TFolderWatchThread::Start() {
  if (FThread.joinable()) return;
  // Execute returns either because stop was signalled or because the folder could not be watched
  // or went away; only the latter posts a FolderGone batch.
  FThread = std::thread([this] {
    Execute();
    const bool endedByItself = !StopRequested();
    // Finished before the end is told: whoever hears of it finds the worker no longer running.
    FFinished = true;
    if (endedByItself) {
      TFolderWatchBatch gone;
      gone.Generation = FGeneration;
      gone.FolderGone = true;
      FPost(std::move(gone));
    }
  });
}

void TFolderWatchThread::TerminateAndWait() {
  if (!FThread.joinable()) return;
  // Writing to the eventfd makes it readable, which wakes both the poll in Execute and the one in
  // Pause. The count is never read back, so StopRequested stays true afterwards.
  const uint64_t one = 1;
  if (FStopFd >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(FStopFd, &one, sizeof one);
  }
  FThread.join();
}

bool TFolderWatchThread::StopRequested() const {
  if (FStopFd < 0) return false;
  pollfd stop{FStopFd, POLLIN, 0};
  // A zero timeout only tests whether the stop signal was written.
  return ::poll(&stop, 1, 0) > 0 && (stop.revents & POLLIN);
}

bool TFolderWatchThread::Pause(int milliseconds) {
  pollfd stop{FStopFd, POLLIN, 0};
  for (;;) {
    // A timeout means the full pause passed without a stop request. An interrupted poll starts the
    // wait over with the full time.
    const int n = ::poll(&stop, 1, milliseconds);
    if (n < 0 && errno == EINTR) continue;
    return n == 0;
  }
}

void TFolderWatchThread::Execute() {
  // Each early return lets the thread post FolderGone, since no stop was asked for.
  if (FStopFd < 0) return;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return;
  const uint32_t mask = InotifyMask(FSettings.NotifyFilter);
  // The folder's own move is told only when asked for.
  const uint32_t selfMask = IN_ONLYDIR | IN_MOVE_SELF | IN_DELETE_SELF;
  const auto identity = IdentityOf(FFolder);
  // IN_ONLYDIR in selfMask makes adding the watch fail when the path is not a folder.
  if (mask == 0 || FFolder.empty() || !identity || ::inotify_add_watch(fd, FFolder.c_str(), mask | selfMask) < 0) {
    ::close(fd);
    return;
  }
  // A parent folder moved away takes this one along without telling the watch.
  const auto stillThere = [&] { return IdentityOf(FFolder) == identity; };
  // With FirstScanDone, the files already there form the baseline and are not reported. Otherwise
  // the baseline is empty and the first scan posts every file as added. That first scan is posted
  // even when it finds nothing.
  if (FSettings.FirstScanDone) FLastSnapshot = TakeSnapshot();
  ScanChanges(false);
  pollfd fds[2] = {{fd, POLLIN, 0}, {FStopFd, POLLIN, 0}};
  for (;;) {
    fds[0].revents = fds[1].revents = 0;
    // poll waits on the inotify fd and the stop fd together. A poll error other than EINTR ends
    // the watch.
    const int n = ::poll(fds, 2, kWaitMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (fds[1].revents & POLLIN)) break;
    if (n == 0) {
      // The folder's identity is checked on timeouts.
      if (!stillThere()) break;
      // A change held back by the one-second rule is looked at again.
      if (FHeldBack) ScanChanges(true);
      continue;
    }
    // The events are only a trigger: what changed comes from comparing snapshots, so events are
    // read just to learn whether the folder went away.
    bool folderAlive = DrainEvents(fd);
    if (!Pause(kSettleMs)) break;  // files being written get time to settle
    // Events that came during the pause are drained too, so one burst leads to a single scan.
    // Whether the folder is still alive is combined from both drains and the identity check.
    folderAlive = DrainEvents(fd) && folderAlive && stillThere();
    ScanChanges(false);
    // The scan above runs first, so files lost with the folder are posted as deleted before the
    // thread reports the folder gone.
    if (!folderAlive) break;
  }
  ::close(fd);
}

TFolderWatchThread::TSnapshot TFolderWatchThread::TakeSnapshot() const {
  TSnapshot snapshot;
  std::error_code error;
  fs::directory_iterator it(PathFromUtf8(FFolder), error);
  // An unreadable folder gives an empty snapshot, which the next comparison reports as every known
  // file deleted.
  if (error) return snapshot;
  for (const fs::directory_entry& entry : it) {
    std::error_code entryError;
    // Folders, and entries whose target does not exist such as dangling links, are left out. An
    // error on one entry skips that entry, not the whole scan.
    if (entry.is_directory(entryError) || !entry.exists(entryError)) continue;
    const std::string name = PathToUtf8(entry.path().filename());
    if (IsIgnoredName(name, FSettings.ExtFilters)) continue;
    const auto time = entry.last_write_time(entryError);
    if (entryError) continue;
    // Keys are full paths, which is the form the batches report.
    snapshot.emplace(FFolder + "/" + name, time);
  }
  return snapshot;
}

bool TFolderWatchThread::CompareSnapshots(const TSnapshot& last, TSnapshot& current, fs::file_time_type now,
                                          TFolderWatchBatch& batch) {
  bool heldBack = false;
  for (auto& [path, time] : current) {
    const auto old = last.find(path);
    if (old == last.end()) {
      batch.Added.push_back(path);
    } else if (old->second != time) {
      // age is measured from the previously recorded write. Example: recorded at 10.0 s,
      // rewritten, and scanned at 10.6 s gives age 0.6 s, so the change is held. The timeout
      // rescan at 11.1 s gives 1.1 s and reports the file as updated. A recorded time in the
      // future gives a negative age and is reported at once.
      const auto age = now - old->second;
      if (age >= decltype(age)::zero() && age <= std::chrono::seconds(1)) {
        // Keeping the old time in current means the next comparison still sees the change. Added
        // and deleted files are never held back.
        time = old->second;
        heldBack = true;
      } else {
        batch.Updated.push_back(path);
      }
    }
  }
  for (const auto& [path, time] : last)
    if (!current.count(path)) batch.Deleted.push_back(path);
  return heldBack;
}

void TFolderWatchThread::ScanChanges(bool quietWhenEmpty) {
  TSnapshot current = TakeSnapshot();
  TFolderWatchBatch batch;
  batch.Generation = FGeneration;
  // FHeldBack decides whether the next poll timeout rescans even without events.
  FHeldBack = CompareSnapshots(FLastSnapshot, current, fs::file_time_type::clock::now(), batch);
  FLastSnapshot = std::move(current);
  // Only the held-back rechecks pass quietWhenEmpty, so a recheck that still finds nothing
  // reportable posts nothing.
  if (quietWhenEmpty && batch.Added.empty() && batch.Deleted.empty() && batch.Updated.empty()) return;
  FPost(std::move(batch));
}

// ---------------------------------------------------------------- watch

TFolderWatch::TFolderWatch() = default;

TFolderWatch::~TFolderWatch() { Stop(); }

void TFolderWatch::Start() {
  if (FThread) return;
  // The generation is read under the lock because Post compares it on the worker thread; the
  // worker stamps every batch with this value.
  uint64_t generation;
  {
    std::lock_guard lock(FLock);
    generation = FGeneration;
  }
  // The worker gets copies of the settings, so later changes, such as to ExtFilters or
  // FirstScanDone, take effect only at the next Start.
  TFolderWatchThread::TSettings settings{FFolderPath, FIncludeSubFolders, FNotifyFilter, FFirstScanDone, ExtFilters};
  // The post callback captures this, so the watch must outlive the worker. Stop, which the
  // destructor calls, joins the worker first.
  FThread = std::make_unique<TFolderWatchThread>(std::move(settings), generation,
                                                 [this](TFolderWatchBatch&& batch) { Post(std::move(batch)); });
  FThread->Start();
}

void TFolderWatch::Stop() {
  if (!FThread) return;
  {
    std::lock_guard lock(FLock);
    // Raising the generation before joining means a batch the ending worker still posts is dropped
    // by Post. Clearing the queue drops the batches already queued.
    ++FGeneration;
    FQueue.clear();
  }
  FThread->TerminateAndWait();
  FThread.reset();
}

void TFolderWatch::RestartIfRunning(const std::function<void()>& change) {
  const bool wasRunning = Running();
  if (wasRunning) Stop();
  change();
  {
    std::lock_guard lock(FLock);
    // Raised again after the change, so batches left by a worker that ended by itself, for which
    // Stop was not called, are dropped too.
    ++FGeneration;
    FQueue.clear();
  }
  if (wasRunning) Start();
}

// Paths are compared exactly: on this system a folder named in other letter
// case is another folder.
void TFolderWatch::SetFolderPath(const std::string& path) {
  if (path != FFolderPath) RestartIfRunning([&] { FFolderPath = path; });
}

void TFolderWatch::SetIncludeSubFolders(bool value) {
  if (value != FIncludeSubFolders) RestartIfRunning([&] { FIncludeSubFolders = value; });
}

void TFolderWatch::SetNotifyFilter(uint32_t value) {
  if (value != FNotifyFilter) RestartIfRunning([&] { FNotifyFilter = value; });
}

void TFolderWatch::SetDeliveryRequest(std::function<void()> request) {
  std::lock_guard lock(FLock);
  FDeliveryRequest = std::move(request);
}

void TFolderWatch::Post(TFolderWatchBatch&& batch) {
  std::lock_guard lock(FLock);
  // A batch stamped with an old generation came from a worker being stopped or replaced, and is
  // dropped.
  if (batch.Generation != FGeneration) return;
  FQueue.push_back(std::move(batch));
  // The request runs while the lock is held, which is why it may only post.
  if (FDeliveryRequest) FDeliveryRequest();
}

bool TFolderWatch::HasPending() const {
  std::lock_guard lock(FLock);
  return !FQueue.empty();
}

void TFolderWatch::DeliverPending() {
  // Each batch is taken out under the lock and the handlers run without it, so a handler can stop,
  // restart or change the watch. Batches made stale by that generation change are dropped on the
  // next pass.
  for (;;) {
    TFolderWatchBatch batch;
    {
      std::lock_guard lock(FLock);
      while (!FQueue.empty() && FQueue.front().Generation != FGeneration) FQueue.pop_front();
      if (FQueue.empty()) return;
      batch = std::move(FQueue.front());
      FQueue.pop_front();
    }
    // A FolderGone batch carries no lists and fires only OnFolderGone.
    if (batch.FolderGone) {
      if (OnFolderGone) OnFolderGone(*this);
      continue;
    }
    if (OnFileChange) OnFileChange(*this, batch.Added, batch.Deleted, batch.Updated);
    if (OnFileAdd && !batch.Added.empty()) OnFileAdd(*this, batch.Added);
    if (OnFileDelete && !batch.Deleted.empty()) OnFileDelete(*this, batch.Deleted);
    if (OnFileUpdate && !batch.Updated.empty()) OnFileUpdate(*this, batch.Updated);
  }
}

}  // namespace p2
