#pragma once
// The watch monitor strip at the top of the dialogue window: the start/stop
// button, the status and the activity text.

#include <QWidget>

#include <functional>
#include <string>

#include "dialogue/ui/SerifWatchLabel.h"
#include "dialogue/ui/SerifWatchStatus.h"

class QLabel;
class QPushButton;

namespace p2 {

class TFrameSerifWatcher : public QWidget {
  Q_OBJECT

 public:
  using TWatchChangeEvent = std::function<void(TFrameSerifWatcher* sender, TSerifWatchState state)>;

  explicit TFrameSerifWatcher(QWidget* parent = nullptr);

  void ShowStatus(TSerifWatcherList* watchers);
  // The activity text: a result or a failure stays until a later one (or
  // the user) replaces it; "解析中" only fills the line while it is free.
  void ShowWatch(const std::string& text);
  // Adds a line to the text shown (a result of the same hand-over).
  void AddWatch(const std::string& text);
  void ShowBusy();
  void EndBusy();
  TSerifWatchState WatchState() const { return FWatchState; }
  void SetWatchState(TSerifWatchState state);

  QPushButton* btnStartStop = nullptr;
  QLabel* LabelStatus = nullptr;
  TSerifWatchLabel* LabelWatch = nullptr;

  TWatchChangeEvent OnChange;

 private:
  void ShowStatusNow();
  void SetWatchText(const QString& text);

  TSerifWatchState FWatchState = TSerifWatchState::swsStandby;
  bool FBusy = false;
  TSerifWatcherList* FWatchers = nullptr;
};

}  // namespace p2
