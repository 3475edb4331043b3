#include "foundation/ui/UiErrorBoundary.h"

#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

std::mutex gReporterLock;
TUiErrorReporter gReporter;

// The user's last input, kept on the user-interface thread: the window it
// went to, and the outermost window that one belongs to (a dialog or pop-up
// without an owner aside), which outlives the dialogs opened from it.
QPointer<QWidget> gInputWindow;
QPointer<QWidget> gToolWindow;

bool IsJapanese(char32_t cp) {
  return (cp >= 0x3000 && cp <= 0x30FF) ||  // punctuation, hiragana, katakana
         (cp >= 0x31F0 && cp <= 0x31FF) ||  // small katakana
         (cp >= 0x3400 && cp <= 0x9FFF) ||  // kanji
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility kanji
         (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width and half-width forms
         (cp >= 0x20000 && cp <= 0x3134F);  // rare kanji
}

bool HoldsJapanese(const std::string& text) {
  size_t i = 0;
  char32_t cp = 0;
  while (i < text.size())
    if (ReadUtf8CodePoint(text, i, cp) && IsJapanese(cp)) return true;
  return false;
}

// Messages meant for the user hold Japanese and are shown as they are; any
// other text is a detail behind a Japanese lead.
std::string UserText(const std::string& text) {
  if (text.empty()) return "エラーが発生しました。";
  if (HoldsJapanese(text)) return text;
  return "エラーが発生しました (" + text + ")";
}

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "メモリが足りません。";
  } catch (const std::filesystem::filesystem_error& e) {
    return FileErrorText("ファイルを操作できません", e.path1(), e.code().message());
  } catch (const std::exception& e) {
    return UserText(e.what());
  } catch (...) {
    return "不明なエラーが発生しました。";
  }
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Dialogs, menus and tips come and go; the window they were opened from stays.
bool IsPassingWindow(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return type == Qt::Dialog || type == Qt::Sheet || type == Qt::Popup || type == Qt::ToolTip;
}

void NoteUserInput(QWidget* widget) {
  QWidget* window = widget->window();
  gInputWindow = window;
  QWidget* owner = window;
  while (owner->parentWidget()) owner = owner->parentWidget()->window();
  if (!IsPassingWindow(owner)) gToolWindow = owner;
}

class TUserInputWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched->isWidgetType() && IsUserInput(event->type())) NoteUserInput(static_cast<QWidget*>(watched));
    return false;
  }
};

QPointer<TUserInputWatch> gWatch;

bool OnUserInterfaceThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// An open modal dialog blocks every other window, so its box goes above it;
// otherwise the box belongs to the window the user acted in.
QWidget* BoxOwner() {
  if (!OnUserInterfaceThread()) return nullptr;
  for (QWidget* window :
       {QApplication::activeModalWidget(), gInputWindow.data(), gToolWindow.data(), QApplication::activeWindow()})
    if (window && window->isVisible()) return window;
  return nullptr;
}

// The window a failure belongs to: a cell that a TFailureOwner names, or that
// holds the guess made when it was reported.
using TOwnerCell = std::shared_ptr<const QPointer<QWidget>>;

// The innermost TFailureOwner of the user-interface thread and its cell.
TFailureOwner* gInnermostOwner = nullptr;
TOwnerCell gInnermostCell;

// Null when there is nothing to guess.
TOwnerCell GuessedOwner() {
  QWidget* window = BoxOwner();
  if (!window) return nullptr;
  try {
    return std::make_shared<const QPointer<QWidget>>(window);
  } catch (...) {
    return nullptr;
  }
}

// The outermost window of `widget`: dialogs opened from a window lead to it.
QWidget* OutermostWindow(QWidget* widget) {
  QWidget* window = widget->window();
  while (window->parentWidget()) window = window->parentWidget()->window();
  return window;
}

// The owner's window, or above it the dialog it opened that is still open;
// without an owner left, the guess of now.
QWidget* BoxOwner(const TOwnerCell& cell) {
  QWidget* widget = cell ? cell->data() : nullptr;
  if (!widget || !OnUserInterfaceThread()) return BoxOwner();
  QWidget* window = widget->window();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible() && modal != window && OutermostWindow(modal) == OutermostWindow(window)) return modal;
  return window;
}

bool AnyWindowShown() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && !IsPassingWindow(widget)) return true;
  return false;
}

void ShowMessageBox(const QString& text, QWidget* owner) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text, QMessageBox::Ok, owner);
  // Above a window that is kept above the others, the box must be kept there too.
  if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

// Failures waiting for a box, each once; one box shows them all. A failure
// reported while a box is open waits for it to close and is never dropped.
// The call that shows them is queued on an object of this library's own,
// so that it can be taken back when the library leaves the application.
std::mutex gBoxLock;
std::vector<std::string> gPendingTexts;
TOwnerCell gPendingOwner;
bool gBoxScheduled = false;
QObject* gBoxPoster = nullptr;  // lives on the user-interface thread
bool gLeft = false;             // the library left the application: no box is shown or queued

constexpr std::string_view kNeverShown = "表示できなかったエラー: ";

bool HasLeft() {
  std::lock_guard guard(gBoxLock);
  return gLeft;
}

// Takes the failures waiting and their owner; nothing is scheduled after.
// Called with gBoxLock held.
std::string TakePendingTextsLocked(TOwnerCell& owner) {
  std::string text;
  for (const std::string& pending : gPendingTexts) text += (text.empty() ? "" : "\n\n") + pending;
  gPendingTexts.clear();
  owner = std::move(gPendingOwner);
  gPendingOwner = nullptr;
  if (text.empty()) gBoxScheduled = false;
  return text;
}

std::string TakePendingTexts(TOwnerCell& owner) {
  std::lock_guard guard(gBoxLock);
  return TakePendingTextsLocked(owner);
}

// A window just shown gets its place from the window manager only once it is
// mapped; a box opened before would be centred over where the window is not.
// The boxes wait for their window to be exposed, at most this long (a window
// that is never exposed, on another desktop say, still gets its box).
constexpr int kPlacementWaitMs = 2000;

enum class TPlacementWaitState { None, Waiting, Over };
TPlacementWaitState gPlacementWait = TPlacementWaitState::None;  // user-interface thread only

void ShowPendingBoxes();

// Queues the boxes again once `window` is exposed or the wait is over.
class TPlacementWait : public QObject {
 public:
  // The timer is its own, so that nothing of this library outlives the
  // poster when the library leaves the application.
  TPlacementWait(QWindow* window, QObject* poster) : QObject(poster), FWindow(window) {
    window->installEventFilter(this);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Done(); });
    FTimer.start(kPlacementWaitMs);
  }
  ~TPlacementWait() override {
    if (FWindow) FWindow->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && FWindow && FWindow->isExposed()) Done();
    return false;
  }

 private:
  void Done() {
    if (FDone) return;
    FDone = true;
    FTimer.stop();
    gPlacementWait = TPlacementWaitState::Over;
    // After the window has taken the expose, and its place with it.
    QMetaObject::invokeMethod(
        parent(), [] { ShowPendingBoxes(); }, Qt::QueuedConnection);
    deleteLater();
  }

  QPointer<QWindow> FWindow;
  QTimer FTimer;
  bool FDone = false;
};

QWindow* WindowBeingPlaced(QWidget* window) {
  if (!window || !window->isVisible() || window->isMinimized()) return nullptr;
  QWindow* handle = window->windowHandle();
  return handle && !handle->isExposed() ? handle : nullptr;
}

// True when the boxes wait for their window to be placed first.
bool AwaitPlacement() {
  if (gPlacementWait == TPlacementWaitState::Waiting) return true;
  if (gPlacementWait == TPlacementWaitState::Over) return false;
  TOwnerCell owner;
  {
    std::lock_guard guard(gBoxLock);
    owner = gPendingOwner;
  }
  QWindow* window = WindowBeingPlaced(BoxOwner(owner));
  if (!window || !gBoxPoster) return false;
  new TPlacementWait(window, gBoxPoster);
  gPlacementWait = TPlacementWaitState::Waiting;
  return true;
}

void ShowPendingBoxes() {
  if (AwaitPlacement()) return;
  for (;;) {
    TOwnerCell owner;
    const std::string text = TakePendingTexts(owner);
    if (text.empty()) break;
    ShowMessageBox(QString::fromStdString(text), BoxOwner(owner));
  }
  gPlacementWait = TPlacementWaitState::None;
}

QObject* BoxPoster(QCoreApplication* app) {
  if (!gBoxPoster) {
    gBoxPoster = new QObject;
    if (gBoxPoster->thread() != app->thread()) gBoxPoster->moveToThread(app->thread());
  }
  return gBoxPoster;
}

// The message box opens from the event loop, never from inside the handler
// that failed (which may be a paint). False when no box can show it.
bool ShowMessageBoxLater(const std::string& message, TOwnerCell owner) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  std::lock_guard guard(gBoxLock);
  if (gLeft) return false;
  if (std::find(gPendingTexts.begin(), gPendingTexts.end(), message) == gPendingTexts.end())
    gPendingTexts.push_back(message);
  if (owner && !gPendingOwner) gPendingOwner = std::move(owner);
  if (gBoxScheduled) return true;
  gBoxScheduled = true;
  QMetaObject::invokeMethod(
      BoxPoster(app), [] { ShowPendingBoxes(); }, Qt::QueuedConnection);
  return true;
}

// Writes the message to the diagnostics output and shows it; false when
// nothing can show it any more, and it is not written yet.
bool ShowToUser(const std::string& message, bool wait) {
  TUiErrorReporter reporter;
  {
    std::lock_guard guard(gReporterLock);
    reporter = gReporter;
  }
  if (reporter) {
    OutputDebug(message);
    reporter(message);
    return true;
  }
  if (!OnUserInterfaceThread() || !wait) {
    TOwnerCell owner = OnUserInterfaceThread() ? (gInnermostCell ? gInnermostCell : GuessedOwner()) : nullptr;
    if (!ShowMessageBoxLater(message, std::move(owner))) return false;
    OutputDebug(message);
    return true;
  }
  if (HasLeft()) return false;
  OutputDebug(message);
  ShowMessageBox(QString::fromStdString(message), BoxOwner(gInnermostCell));
  return true;
}

void ReportCurrent(bool wait) noexcept {
  try {
    const std::string message = CurrentExceptionText();
    if (!ShowToUser(message, wait)) OutputDebug(std::string(kNeverShown) + message);
  } catch (...) {
    OutputDebug("エラーの表示に失敗しました");
  }
}

}  // namespace

void SetUiErrorReporter(TUiErrorReporter reporter) {
  std::lock_guard guard(gReporterLock);
  gReporter = std::move(reporter);
}

void ReportCurrentUiException() noexcept { ReportCurrent(false); }

void ReportCurrentUiExceptionAndWait() noexcept { ReportCurrent(true); }

bool RunGuarded(const std::function<void()>& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    ReportCurrentUiException();
    return false;
  }
}

// Only the user-interface thread has boxes to own.
TFailureOwner::TFailureOwner(QWidget* widget) noexcept {
  if (!OnUserInterfaceThread()) return;
  FActive = true;
  FOuter = gInnermostOwner;
  try {
    FWidget = std::make_shared<QPointer<QWidget>>(widget);
  } catch (...) {
    // Without memory for the cell the boxes take the guess.
  }
  gInnermostOwner = this;
  gInnermostCell = FWidget;
}

TFailureOwner::~TFailureOwner() {
  if (!FActive) return;
  gInnermostOwner = FOuter;
  gInnermostCell = FOuter ? FOuter->FWidget : nullptr;
}

void TFailureOwner::SetWidget(QWidget* widget) noexcept {
  try {
    if (FWidget) *FWidget = widget;
  } catch (...) {
    // Without memory for the pointer the boxes take the guess.
  }
}

bool RunGuarded(QWidget* owner, const std::function<void()>& fn) noexcept {
  const TFailureOwner scope(owner);
  return RunGuarded(fn);
}

void WatchUserInput() {
  {
    std::lock_guard guard(gBoxLock);
    gLeft = false;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || gWatch) return;
  gWatch = new TUserInputWatch(app);
  app->installEventFilter(gWatch);
}

void StopWatchingUserInput() {
  if (!gWatch) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(gWatch);
  delete gWatch.data();
}

void LeaveApplication() noexcept {
  try {
    StopWatchingUserInput();
    // At once: a failure reported from now on, also from a worker thread or
    // from inside the box below, is written out and never waits for a box.
    TOwnerCell owner;
    std::string text;
    QObject* poster = nullptr;
    {
      std::lock_guard guard(gBoxLock);
      gLeft = true;
      text = TakePendingTextsLocked(owner);
      std::swap(poster, gBoxPoster);
      gBoxScheduled = false;
    }
    delete poster;  // and with it the call queued to show the box, and a wait for its window
    gPlacementWait = TPlacementWaitState::None;
    if (text.empty()) return;
    if (AnyWindowShown())
      ShowMessageBox(QString::fromStdString(text), BoxOwner(owner));
    else
      OutputDebug(std::string(kNeverShown) + text);
  } catch (...) {
    OutputDebug("エラーの表示に失敗しました");
  }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { WatchUserInput(); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentUiException();
    return false;
  }
}

}  // namespace p2
