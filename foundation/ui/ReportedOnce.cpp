/*
 * Runs one step under a failure owner and, when it throws a std::exception, compares the text with
 * the one in FShown to choose between a full report and a diagnostic line only.
 */
#include "foundation/ui/ReportedOnce.h"

#include <exception>

#include "foundation/Diagnostics.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

bool TReportedOnce::Run(QWidget* owner, const std::function<void()>& fn) noexcept {
  const TFailureOwner scope(owner);
  try {
    fn();
    FShown.clear();
    return true;
  } catch (const std::exception& e) {
    bool repeated = false;
    try {
      // With the same text twice in a row, the first failure is reported and the second only
      // logged.
      repeated = !FShown.empty() && FShown == e.what();
      FShown = e.what();
    } catch (...) {
      FShown.clear();  // without memory for the text it is shown again
    }
    if (repeated)
      OutputDebug(e.what());
    else
      ReportCurrentUiException();
  } catch (...) {
    ReportCurrentUiException();
  }
  return false;
}

}  // namespace p2
