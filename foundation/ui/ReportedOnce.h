#pragma once
// A step that a window runs again and again, as reading its bounds file on
// every show and writing it on every hide: its failure is shown once, and not
// again while the same failure repeats; once the step succeeds, the next
// failure is shown again.

#include <functional>
#include <string>

class QWidget;

namespace p2 {

class TReportedOnce {
 public:
  // Runs `fn` as RunGuarded(owner, fn) does, except that a failure with the
  // text of the one shown last is only written to the diagnostics output.
  // False when `fn` threw.
  bool Run(QWidget* owner, const std::function<void()>& fn) noexcept;

 private:
  std::string FShown;  // the failure shown last; empty after a success
};

}  // namespace p2
