// Pelmora2_Desktop: the tools without the editor.
#include <QApplication>

#include "app/tools/ToolRegistry.h"
#include "desktop/DesktopStart.h"
#include "editor/ui/BootManager.h"
#include "foundation/ui/UiErrorBoundary.h"

int main(int argc, char** argv) {
  p2::TApplication app(argc, argv);
  QApplication::setApplicationName(p2::kDesktopApplicationName);
  QApplication::setApplicationVersion(P2_VERSION);
  QApplication::setDesktopFileName(p2::kDesktopEntryName);
  p2::PrepareToolApplication(app);
  p2::RegisterTools(p2::BootManager());
  p2::StartDesktop(app, p2::BootManager(), argc > 1 ? argv[1] : "");
  return app.exec();
}
