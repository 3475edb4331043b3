#include "desktop/DesktopStart.h"

#include <QApplication>

#include "editor/ui/BootManager.h"
#include "editor/ui/FormToolBar.h"
#include "editor/ui/ToolIcons.h"
#include "foundation/StringUtils.h"

namespace p2 {

QWidget* StartDesktop(QApplication& app, TBootManager& manager, const std::string& arg) {
  QApplication::setWindowIcon(ProgramIcon());
  // Windows come and go (the bar hides while a tool runs): only the main one ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QWidget* mainForm = nullptr;
  if (!arg.empty() && manager.RunByArg(LowerAscii(arg))) mainForm = manager.MainForm();
  if (!mainForm) {
    auto* bar = new TFormToolBar(nullptr, &manager);
    bar->setAttribute(Qt::WA_DeleteOnClose);
    manager.SetLauncher(bar);
    bar->show();
    mainForm = bar;
  }
  QObject::connect(mainForm, &QObject::destroyed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  return mainForm;
}

}  // namespace p2
