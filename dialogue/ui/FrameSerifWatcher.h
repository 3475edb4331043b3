#pragma once
// The watch monitor strip at the top of the dialogue window: the start/stop
// button, the status and the activity text.

#include <QWidget>

#include <functional>
#include <string>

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
  void ShowWatch(const std::string& text);
  TSerifWatchState WatchState() const { return FWatchState; }
  void SetWatchState(TSerifWatchState state);

  QPushButton* btnStartStop = nullptr;
  QLabel* LabelStatus = nullptr;
  QLabel* LabelWatch = nullptr;

  TWatchChangeEvent OnChange;

 private:
  void ShowStatusNow();

  TSerifWatchState FWatchState = TSerifWatchState::swsStandby;
  TSerifWatcherList* FWatchers = nullptr;
};

}  // namespace p2
