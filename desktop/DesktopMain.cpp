// Pelmora2_Desktop: the tools without the editor.
#include <QApplication>

#include "app/tools/ToolRegistry.h"
#include "desktop/DesktopStart.h"
#include "editor/ui/BootManager.h"
#include "foundation/Diagnostics.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace {

int RunDesktop(int argc, char** argv) {
  p2::TApplication app(argc, argv);
  QApplication::setApplicationName(p2::kDesktopApplicationName);
  QApplication::setApplicationVersion(P2_VERSION);
  QApplication::setDesktopFileName(p2::kDesktopEntryName);
  try {
    p2::PrepareToolApplication(app);
    p2::RegisterTools(p2::BootManager());
    p2::StartDesktop(app, p2::BootManager(), argc > 1 ? argv[1] : "");
  } catch (...) {
    // Without its data folder no tool can start: the user is told why, and the program ends.
    p2::ReportCurrentUiExceptionAndWait();
    return 1;
  }
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunDesktop(argc, argv);
  } catch (...) {
    p2::OutputDebug("Pelmora2_Desktop: 起動できませんでした");
    return 1;
  }
}
