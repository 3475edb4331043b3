/*
 * Turns folder-watch reports into batches of finished files. Each report queues the added and
 * rewritten names and restarts the quiet timer. When the timer fires, TimerFired restamps the
 * queue and waits another period if any size or time moved; otherwise Settle hands the names that
 * are still regular files to OnDetectedFiles and keeps, drops or retries them according to the
 * handler's errLine. TSerifWatcherList gives each watcher forwarding handlers, a timer from
 * MakeTimer and report delivery before starting it.
 */
#include "dialogue/SerifWatcherList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

bool IsInside(const fs::path& folder, const fs::path& parent) {
  std::error_code error;
  std::string inner = PathToUtf8(fs::weakly_canonical(folder, error));
  std::string outer = PathToUtf8(fs::weakly_canonical(parent, error));
  while (outer.size() > 1 && outer.back() == '/') outer.pop_back();
  while (inner.size() > 1 && inner.back() == '/') inner.pop_back();
  // The "/" added to the parent keeps a sibling with a longer name out: with parent "/p/data",
  // "/p/data/x" is inside but "/p/data2" is not.
  return inner == outer || inner.rfind(outer + "/", 0) == 0;
}

TSerifFileStamp StampOfFile(const std::string& name) {
  std::error_code error;
  const fs::path path = PathFromUtf8(name);
  const auto size = fs::file_size(path, error);
  // A failed query gives the default stamp, the same as a missing file.
  if (error) return {};
  const auto time = fs::last_write_time(path, error);
  if (error) return {};
  return {static_cast<int64_t>(size), static_cast<int64_t>(time.time_since_epoch().count())};
}

}  // namespace

// --- TSerifWatchQueue ---

bool TSerifWatchQueue::Report(const TStringList& added, const TStringList& deleted, const TStringList& updated) {
  bool queued = false;
  // Deleted names are not queued; a report of deletions only restarts the quiet period.
  for (const auto* list : {&added, &updated}) {
    for (const auto& name : *list) {
      std::erase(FQueue, name);  // a rewritten file moves to its last change
      // For example, queue [a, b] with updated [a] becomes [b, a].
      FQueue.push_back(name);
      queued = true;
    }
  }
  return queued;
}

bool TSerifWatchQueue::Restamp(const TSerifStampOf& stampOf) {
  bool changed = false;
  std::map<std::string, TSerifFileStamp> stamps;
  for (const auto& name : FQueue) {
    const TSerifFileStamp stamp = stampOf(name);
    const auto old = FStamps.find(name);
    // A name queued since the last restamp has no old stamp and counts as a change.
    changed = changed || old == FStamps.end() || !(old->second == stamp);
    stamps.emplace(name, stamp);
  }
  // The map is replaced whole, so stamps of names that left the queue are forgotten.
  FStamps = std::move(stamps);
  return changed;
}

bool TSerifWatchQueue::Settle(const std::function<bool(const std::string&)>& exists,
                              const TSerifVoiceWatcherEvent& handOver) {
  std::vector<std::string> files;
  for (const auto& name : FQueue)
    if (exists(name)) files.push_back(name);
  const int count = static_cast<int>(files.size());
  // The handler gets the count on a first hand-over and the stored index on a retry; leaving
  // errLine as it came means the batch is done.
  const int sent = FRetryLine >= 0 ? FRetryLine : count;
  int errLine = sent;
  if (handOver) handOver(files, errLine);

  const bool retried = FRetryLine >= 0;
  FRetryLine = -2;
  const auto dropVanished = [&] { std::erase_if(FQueue, [&](const std::string& name) { return !exists(name); }); };
  if (errLine == kSerifBatchFailed || errLine == kSerifBatchKept) {
    dropVanished();  // the rest waits for the next quiet period
    return false;
  }
  // With four files, errLine 2 on a first hand-over stores 2 and returns true; on the retry sent
  // is 2, so a handler that leaves 2 finishes the batch through the retried branch.
  if (errLine >= 0 && errLine < count && errLine != sent) {
    // An entry lacks its partner (or, on a retry, the lone entry moved):
    // wait one more quiet period and hand the batch over with this index.
    FRetryLine = errLine;
    return true;
  }
  if (retried) {
    // The pairs went in; unpaired files stay in the folder and in the queue,
    // and the next change report hands them over with whatever arrived since.
    dropVanished();
  } else {
    // An accepted first hand-over empties the queue, including names that no longer exist.
    FQueue.clear();
  }
  return false;
}

// --- TSerifWatcherItem ---

void TSerifWatcherItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TSerifWatcherItem::Name);
  b.String("Folder", &TSerifWatcherItem::Folder);
  b.Float("DelaySec", &TSerifWatcherItem::DelaySec);
}

int TSerifWatcherItem::IntervalMilliseconds() const {
  // A non-finite delay falls back to half a second; other values are clamped to 0.1 to 3600 s, so
  // 0.05 gives 100 ms and 2.345 gives 2345.
  const double seconds = std::isfinite(DelaySec) ? std::clamp(DelaySec, kMinDelaySec, 3600.0) : 0.5;
  return static_cast<int>(std::nearbyint(seconds * 1000));
}

bool TSerifWatcherItem::Start(const std::string& dataFolder, std::string* error) {
  if (!dataFolder.empty() && !Folder.empty() && IsInside(PathFromUtf8(Folder), PathFromUtf8(dataFolder))) {
    if (error) *error = "データフォルダ内のフォルダは監視できません: " + Folder;
    return false;
  }
  FWatch.OnFileChange = [this](TFolderWatch&, const TStringList& added, const TStringList& deleted,
                               const TStringList& updated) { FolderChanged(added, deleted, updated); };
  FWatch.OnFolderGone = [this](TFolderWatch&) {
    FWatching = false;
    if (OnFolderGone) OnFolderGone();
  };
  // A retry index left over from an earlier run would otherwise change what the first hand-over
  // reports.
  FQueue.ResetRetry();
  FWatch.SetFolderPath(Folder);
  FWatch.SetFirstScanDone(false);
  FWatch.Start();
  FWatching = true;
  return true;
}

void TSerifWatcherItem::Stop() {
  FWatch.Stop();
  // Stopping the timer keeps a quiet period that is already running from handing files over after
  // Stop; the queue itself is kept for the next Start.
  if (Timer.Stop) Timer.Stop();
  FWatching = false;
}

void TSerifWatcherItem::FolderChanged(const TStringList& added, const TStringList& deleted,
                                      const TStringList& updated) {
  if (Timer.Restart) Timer.Restart(IntervalMilliseconds());
  const bool queued = FQueue.Report(added, deleted, updated);
  // Records fresh stamps so that TimerFired compares against the last report; the result is not
  // needed because the period has just restarted.
  FQueue.Restamp(StampOfFile);
  if (queued && OnWaitFiles) OnWaitFiles();
}

void TSerifWatcherItem::TimerFired() {
  if (Timer.Stop) Timer.Stop();
  // The folder watch reports a file rewritten soon after its previous write
  // only later: a file still growing waits one more quiet period.
  if (FQueue.Restamp(StampOfFile)) {
    if (Timer.Restart) Timer.Restart(IntervalMilliseconds());
    return;
  }
  const bool retry = FQueue.Settle(
      [](const std::string& name) {
        std::error_code error;
        // is_regular_file drops directories and names that have gone, and its error overload makes
        // a failed check count as absent.
        return fs::is_regular_file(PathFromUtf8(name), error);
      },
      OnDetectedFiles);
  if (retry && Timer.Restart) Timer.Restart(IntervalMilliseconds());
}

// --- TSerifWatcherList ---

TSerifWatcherItem* TSerifWatcherList::GetWatchers(int index) const { return CheckedItems(index); }

std::vector<std::string> TSerifWatcherList::Start(const std::string& dataFolder) {
  // Set even when every watcher was refused.
  FStarted = true;
  std::vector<std::string> refused;
  for (const auto& watcher : FItems) {
    // These forward to the list's handlers at call time, so those handlers may be assigned after
    // Start.
    watcher->OnDetectedFiles = [this](const std::vector<std::string>& files, int& errLine) {
      if (OnDetectedFiles) OnDetectedFiles(files, errLine);
    };
    watcher->OnWaitFiles = [this] {
      if (OnWaitFiles) OnWaitFiles();
    };
    watcher->OnFolderGone = [this, item = watcher.get()] {
      if (OnFolderGone && !item->Folder.empty()) OnFolderGone(item->Folder);
    };
    // The timer and delivery are set before Start, so the first report already finds them.
    if (MakeTimer) watcher->Timer = MakeTimer(*watcher);
    if (AttachDelivery) AttachDelivery(watcher->Watch());
    std::string error;
    // A refused watcher does not stop the others from starting.
    if (!watcher->Start(dataFolder, &error)) refused.push_back(error);
  }
  return refused;
}

void TSerifWatcherList::Stop() {
  FStarted = false;
  for (const auto& watcher : FItems) watcher->Stop();
}

}  // namespace p2
