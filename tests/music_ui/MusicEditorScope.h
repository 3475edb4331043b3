#pragma once
// The stand-in editor handed to the tools for one test, and what the tools
// report to the user meanwhile; both given back when the test ends, however
// it ends.

#include <string>
#include <vector>

#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "host/Host.h"

namespace p2test {

struct TMusicEditorScope {
  p2::THost Host;
  std::vector<std::string> Reported;

  TMusicEditorScope() {
    p2::EditHandle = Host.EditHandle();
    p2::SetUiErrorReporter([this](const std::string& message) { Reported.push_back(message); });
  }
  ~TMusicEditorScope() {
    p2::SetUiErrorReporter(nullptr);
    p2::EditHandle = nullptr;
  }
  TMusicEditorScope(const TMusicEditorScope&) = delete;
  TMusicEditorScope& operator=(const TMusicEditorScope&) = delete;
};

}  // namespace p2test
