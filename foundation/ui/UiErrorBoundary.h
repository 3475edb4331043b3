#pragma once
// The one place where exceptions thrown inside event handlers stop: the
// error is written to the diagnostics output, shown to the user in Japanese,
// and the program goes on.

#include <QApplication>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace p2 {

// Shows a message to the user. The default opens a message box; tests and
// hosts without a visible window may replace it.
using TUiErrorReporter = std::function<void(const std::string& message)>;
void SetUiErrorReporter(TUiErrorReporter reporter);

// Reports the exception in flight (call from a catch block). A message that
// holds Japanese is shown as it is; another gets a Japanese lead and follows
// it in brackets. The box belongs to the window named by the innermost
// TFailureOwner, else to the window the user acted in last (or to the dialog
// that is open), and stays above it.
void ReportCurrentUiException() noexcept;
// The same, but the box is shown and closed before this returns: for a
// failure before the program has a window, after which it ends.
void ReportCurrentUiExceptionAndWait() noexcept;

// Runs `fn`, reporting whatever it throws. Returns false when it threw.
bool RunGuarded(const std::function<void()>& fn) noexcept;

// While it lives, the boxes of the failures reported on this thread belong to
// the window of the widget it names: the tool whose work runs (its start-up,
// a folder event, a timer), not whatever had input last. The innermost one
// counts. A window being made is named once it exists: the boxes open from the
// event loop, once it is shown and placed, centred over it. A dialog the
// window opened and that is still open gets the box above it.
class TFailureOwner {
 public:
  explicit TFailureOwner(QWidget* widget = nullptr) noexcept;
  ~TFailureOwner();
  TFailureOwner(const TFailureOwner&) = delete;
  TFailureOwner& operator=(const TFailureOwner&) = delete;
  void SetWidget(QWidget* widget) noexcept;

 private:
  std::shared_ptr<QPointer<QWidget>> FWidget;
  TFailureOwner* FOuter = nullptr;
  bool FActive = false;  // made on the user-interface thread
};

// RunGuarded whose failures belong to `owner`'s window.
bool RunGuarded(QWidget* owner, const std::function<void()>& fn) noexcept;

// Notes the window of each mouse, key, wheel or drop input: the window a box
// belongs to. The active window will not do: after a file or question dialog
// closes, or during a drop from another program, none of ours is active yet.
// TApplication watches from the start; a library showing its windows in an
// application it did not make watches until it is unloaded. Watching again
// after LeaveApplication (the library loaded again) shows failures again.
void WatchUserInput();
void StopWatchingUserInput();

// For a library about to be unloaded from an application it did not make:
// nothing of it stays queued or watching there. The failures whose box has not
// opened yet are shown now while a window is left to show them, and are
// otherwise written to the diagnostics output as never shown. A failure
// reported from then on, also while that box is open, is only written out.
void LeaveApplication() noexcept;

// An application whose event delivery never lets an exception through.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace p2
