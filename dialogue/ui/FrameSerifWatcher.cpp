/*
 * Shows the watch state as a status text and a start/stop button, with an activity line below
 * them. The button moves the state on through NextWatchState and reports it via OnChange;
 * SetWatchState and ShowStatus both redraw through SerifWatchStatusOf. FBusy marks a line that
 * holds only the busy text, so ShowBusy does not cover a real result and EndBusy clears only its
 * own text.
 */
#include "dialogue/ui/FrameSerifWatcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameSerifWatcher::TFrameSerifWatcher(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  auto* row = new QHBoxLayout;
  btnStartStop = new QPushButton(QStringLiteral("開始"), this);
  LabelStatus = new QLabel(QStringLiteral("停止"), this);
  row->addWidget(btnStartStop);
  row->addWidget(LabelStatus, 1);
  layout->addLayout(row);
  // Below the button, the whole width of the window: a message often holds a full path.
  LabelWatch = new TSerifWatchLabel(this);
  layout->addWidget(LabelWatch);
  connect(btnStartStop, &QPushButton::clicked, this, [this] {
    // Runs inside RunGuarded, which reports an exception from the state change or OnChange.
    RunGuarded([this] {
      SetWatchState(NextWatchState(FWatchState, InsideEditorFlag));
      if (OnChange) OnChange(this, FWatchState);
    });
  });
}

void TFrameSerifWatcher::ShowStatus(TSerifWatcherList* watchers) {
  FWatchers = watchers;
  ShowStatusNow();
}

void TFrameSerifWatcher::ShowWatch(const std::string& text) {
  FBusy = false;
  SetWatchText(QString::fromStdString(text));
}

void TFrameSerifWatcher::AddWatch(const std::string& text) {
  // The busy text or an empty line is replaced, not extended: "解析中" followed by a result shows
  // only the result.
  if (FBusy || LabelWatch->text().isEmpty()) {
    ShowWatch(text);
    return;
  }
  SetWatchText(LabelWatch->text() + QLatin1Char('\n') + QString::fromStdString(text));
}

// What the label cannot show in its lines is read in its tooltip.
void TFrameSerifWatcher::SetWatchText(const QString& text) {
  LabelWatch->setText(text);
  LabelWatch->setToolTip(text);
}

void TFrameSerifWatcher::ShowBusy() {
  // Example: while a result "X" is shown, FBusy is false and the text is not empty, so the busy
  // text stays away.
  if (!FBusy && !LabelWatch->text().isEmpty()) return;
  ShowWatch("解析中");
  FBusy = true;
}

void TFrameSerifWatcher::EndBusy() {
  // Only the busy text is cleared; a result shown after it has already reset FBusy.
  if (FBusy) ShowWatch("");
}

// Nothing is analysed while the watchers stand by.
void TFrameSerifWatcher::SetWatchState(TSerifWatchState state) {
  FWatchState = state;
  if (state == TSerifWatchState::swsStandby) EndBusy();
  ShowStatusNow();
}

void TFrameSerifWatcher::ShowStatusNow() {
  // Disabled while redrawing; it is enabled again only when the status allows it.
  btnStartStop->setEnabled(false);
  const TSerifWatchStatus status = SerifWatchStatusOf(FWatchers, FWatchState, InsideEditorFlag);
  LabelStatus->setText(QString::fromStdString(status.Text));
  // Indexed by the integer value of status.Color, which must be 0, 1 or 2.
  const char* colors[] = {"black", "red", "blue"};
  LabelStatus->setStyleSheet(QStringLiteral("color: %1; font-weight: %2")
                                 .arg(QLatin1String(colors[static_cast<int>(status.Color)]),
                                      status.Bold ? QStringLiteral("bold") : QStringLiteral("normal")));
  // An empty button caption keeps the previous one.
  if (!status.Button.empty()) btnStartStop->setText(QString::fromStdString(status.Button));
  btnStartStop->setEnabled(status.ButtonEnabled);
}

}  // namespace p2
