#include "editor/ui/BootManager.h"

#include <QEvent>

#include "foundation/StringUtils.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

void TBootManager::RegisterTool(int id, const std::string& arg, TToolFormFactory formClass) {
  FEntries.push_back({id, LowerAscii(arg), std::move(formClass), nullptr});
}

int TBootManager::IndexOfID(int id) const {
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].ID == id) return static_cast<int>(i);
  return -1;
}

int TBootManager::IndexOfArg(const std::string& arg) const {
  const std::string wanted = LowerAscii(arg);
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Arg == wanted) return static_cast<int>(i);
  return -1;
}

bool TBootManager::RunByID(int id) { return Run(IndexOfID(id)); }

bool TBootManager::RunByArg(const std::string& arg) {
  const int index = IndexOfArg(arg);
  const bool created = index >= 0 && !FEntries[static_cast<size_t>(index)].Instance;
  if (!Run(index)) return false;
  if (created && !FMainForm) FMainForm = FEntries[static_cast<size_t>(index)].Instance;
  return true;
}

bool TBootManager::Run(int index) {
  if (index < 0) return false;
  TBootEntry& entry = FEntries[static_cast<size_t>(index)];
  // What fails while the tool starts or comes back belongs to its window.
  TFailureOwner starting(entry.Instance);
  if (!entry.Instance) {
    QWidget* form = entry.FormClass ? entry.FormClass() : nullptr;
    if (!form) return false;
    starting.SetWidget(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    entry.Instance = form;
    connect(form, &QObject::destroyed, this, [this](QObject* gone) { FormDestroyed(gone); });
    form->installEventFilter(this);
  }
  FRunningForm = entry.Instance;
  // A tool set aside (minimised while it keeps working) comes back as it was.
  entry.Instance->setWindowState(entry.Instance->windowState() & ~Qt::WindowMinimized);
  entry.Instance->show();
  entry.Instance->raise();
  entry.Instance->activateWindow();
  return true;
}

void TBootManager::FormDestroyed(QObject* form) {
  for (TBootEntry& entry : FEntries)
    if (entry.Instance == form) entry.Instance = nullptr;
  if (form != FRunningForm) return;
  FRunningForm = nullptr;
  DoToolFinish();
}

// A tool minimised while it keeps working gives the launcher back, so that
// it can be shown again where there is no task bar to restore it from.
bool TBootManager::eventFilter(QObject* watched, QEvent* event) {
  auto* form = qobject_cast<QWidget*>(watched);
  if (form && form == FRunningForm && event->type() == QEvent::WindowStateChange && form->isMinimized()) DoToolFinish();
  return QObject::eventFilter(watched, event);
}

void TBootManager::DoToolFinish() {
  if (OnToolFinish) OnToolFinish(this);
}

void TBootManager::Clear() {
  for (TBootEntry& entry : FEntries)
    if (entry.Instance) disconnect(entry.Instance, nullptr, this, nullptr);
  FEntries.clear();
  FRunningForm = nullptr;
}

TBootManager& BootManager() {
  static TBootManager manager;
  return manager;
}

}  // namespace p2
