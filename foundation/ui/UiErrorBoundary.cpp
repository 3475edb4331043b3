#include "foundation/ui/UiErrorBoundary.h"

#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <new>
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

void ShowMessageBox(const QString& text, QWidget* owner) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text, QMessageBox::Ok, owner);
  // Above a window that is kept above the others, the box must be kept there too.
  if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

// Failures waiting for a box, each once; one box shows them all. A failure
// reported while a box is open waits for it to close and is never dropped.
std::mutex gBoxLock;
std::vector<std::string> gPendingTexts;
QPointer<QWidget> gPendingOwner;  // touched on the user-interface thread only
bool gBoxScheduled = false;

void ShowPendingBoxes() {
  for (;;) {
    std::string text;
    QPointer<QWidget> owner;
    {
      std::lock_guard guard(gBoxLock);
      if (gPendingTexts.empty()) {
        gBoxScheduled = false;
        return;
      }
      for (const std::string& pending : gPendingTexts) text += (text.empty() ? "" : "\n\n") + pending;
      gPendingTexts.clear();
      owner = gPendingOwner;
      gPendingOwner = nullptr;
    }
    ShowMessageBox(QString::fromStdString(text), owner ? owner.data() : BoxOwner());
  }
}

// The message box opens from the event loop, never from inside the handler
// that failed (which may be a paint).
void ShowMessageBoxLater(const std::string& message, QWidget* owner) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  {
    std::lock_guard guard(gBoxLock);
    if (std::find(gPendingTexts.begin(), gPendingTexts.end(), message) == gPendingTexts.end())
      gPendingTexts.push_back(message);
    if (owner && !gPendingOwner) gPendingOwner = owner;
    if (gBoxScheduled) return;
    gBoxScheduled = true;
  }
  QMetaObject::invokeMethod(
      app, [] { ShowPendingBoxes(); }, Qt::QueuedConnection);
}

void ShowToUser(const std::string& message, bool wait) {
  TUiErrorReporter reporter;
  {
    std::lock_guard guard(gReporterLock);
    reporter = gReporter;
  }
  if (reporter)
    reporter(message);
  else if (!OnUserInterfaceThread())
    ShowMessageBoxLater(message, nullptr);
  else if (wait)
    ShowMessageBox(QString::fromStdString(message), BoxOwner());
  else
    ShowMessageBoxLater(message, BoxOwner());
}

void ReportCurrent(bool wait) noexcept {
  try {
    const std::string message = CurrentExceptionText();
    OutputDebug(message);
    ShowToUser(message, wait);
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

void WatchUserInput() {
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
