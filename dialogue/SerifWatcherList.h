#pragma once
// Watched output folders of speech-synthesis programs. Each watcher collects
// the files added or rewritten in its folder and, once the folder has been
// quiet for DelaySec, hands over the names that still exist.
//
// The quiet-period timer belongs to the user interface: the watcher asks for
// it through TQuietTimer and is told when it fires (TimerFired), so the logic
// runs and is tested without waiting.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FolderWatch.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

// Names handed over; `errLine` comes in as the number of names (or the index
// reported before, on a retry) and goes back as the handler's report:
//   left as it came, or -1     the batch is done and leaves the queue;
//   0 .. files.size() - 1      that entry lacks its partner: the names stay
//                              queued and are handed over once more, with
//                              this index, one quiet period later;
//   kSerifBatchFailed          the batch could not be taken in: its names stay
//                              queued for the next quiet period;
//   kSerifBatchKept            taken in, but files changed since were left in
//                              the folder: the names still there stay queued,
//                              to go with the change when it is reported.
using TSerifVoiceWatcherEvent = std::function<void(const std::vector<std::string>& files, int& errLine)>;
inline constexpr int kSerifBatchFailed = -3;
inline constexpr int kSerifBatchKept = -4;

// Size and modification time of a queued file (size -1: no such file). A
// file whose stamp changed during the quiet period is still being written.
struct TSerifFileStamp {
  int64_t Size = -1;
  int64_t Time = 0;
  bool operator==(const TSerifFileStamp&) const = default;
};
using TSerifStampOf = std::function<TSerifFileStamp(const std::string&)>;

struct TQuietTimer {
  std::function<void(int milliseconds)> Restart;  // (re)starts a single-shot period
  std::function<void()> Stop;
};

// The queue and hand-over rules of one watcher, free of threads and timers.
class TSerifWatchQueue {
 public:
  // A folder-watch report. True when a name was queued (the quiet period
  // restarts for every report, even an empty one).
  bool Report(const TStringList& added, const TStringList& deleted, const TStringList& updated);

  // The quiet period ended: hands the queued names that still exist to
  // `handOver` and settles the queue by its report. True when the quiet
  // period should run once more, to retry a batch that had an unpaired file.
  bool Settle(const std::function<bool(const std::string&)>& exists, const TSerifVoiceWatcherEvent& handOver);

  // Notes the stamp of every queued name; true when one differs from the
  // stamp noted before (or had none), so the quiet period must begin again.
  bool Restamp(const TSerifStampOf& stampOf);

  // Watching starts again: no retry is waiting.
  void ResetRetry() { FRetryLine = -2; }

  const std::vector<std::string>& Queue() const { return FQueue; }

 private:
  std::vector<std::string> FQueue;
  std::map<std::string, TSerifFileStamp> FStamps;
  int FRetryLine = -2;  // the index an unpaired batch reported, while a retry waits
};

class TSerifWatcherItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifWatcherItem, TRTTIPersistentIni)
  static constexpr double kMinDelaySec = 0.1;

  std::string Name;
  std::string Folder;
  double DelaySec = 0.5;

  TSerifVoiceWatcherEvent OnDetectedFiles;
  std::function<void()> OnWaitFiles;
  // Watching ended by itself: the folder went away or cannot be watched.
  std::function<void()> OnFolderGone;
  TQuietTimer Timer;

  // Refuses (false, with the reason) a folder inside `dataFolder`: the
  // analyser would be fed its own copies. Files already in the folder are
  // reported as new, so that what arrived while nobody watched is taken too.
  bool Start(const std::string& dataFolder, std::string* error = nullptr);
  void Stop();
  bool Watching() const { return FWatching; }
  int IntervalMilliseconds() const;

  // Entry points for the folder watch's reports and the timer.
  void FolderChanged(const TStringList& added, const TStringList& deleted, const TStringList& updated);
  void TimerFired();

  TFolderWatch& Watch() { return FWatch; }
  const TSerifWatchQueue& Queue() const { return FQueue; }

 private:
  TFolderWatch FWatch;
  TSerifWatchQueue FQueue;
  bool FWatching = false;
};

class TSerifWatcherList : public TRTTIPersistentIniList<TSerifWatcherItem> {
 public:
  TSerifWatcherItem* GetWatchers(int index) const;
  bool IsStartd() const { return FStarted; }
  // Starts every watcher; the reasons of those refused are returned.
  std::vector<std::string> Start(const std::string& dataFolder);
  void Stop();

  TSerifVoiceWatcherEvent OnDetectedFiles;
  std::function<void()> OnWaitFiles;
  // A watcher's folder went away (or cannot be watched); its name is given.
  std::function<void(const std::string& folder)> OnFolderGone;
  // Makes the quiet-period timer of a watcher (the UI's).
  std::function<TQuietTimer(TSerifWatcherItem&)> MakeTimer;
  // Asks the UI to deliver a watcher's folder-watch reports on its thread.
  std::function<void(TFolderWatch&)> AttachDelivery;

 private:
  bool FStarted = false;
};

}  // namespace p2
