#pragma once
// The one place where exceptions thrown inside event handlers stop: the
// error is written to the diagnostics output, shown to the user in Japanese,
// and the program goes on.

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

namespace p2 {

// Shows a message to the user. The default opens a message box; tests and
// hosts without a visible window may replace it.
using TUiErrorReporter = std::function<void(const std::string& message)>;
void SetUiErrorReporter(TUiErrorReporter reporter);

// Reports the exception in flight (call from a catch block). A message that
// holds Japanese is shown as it is; another gets a Japanese lead and
// follows it in brackets.
void ReportCurrentUiException() noexcept;

// Runs `fn`, reporting whatever it throws. Returns false when it threw.
bool RunGuarded(const std::function<void()>& fn) noexcept;

// An application whose event delivery never lets an exception through.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace p2
