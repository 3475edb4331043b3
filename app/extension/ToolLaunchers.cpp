/*
 * Keeps one launcher per tool window: a QPointer to its form, a member pointer into the shared
 * ToolFormOpenFlags, and the window title. ShowToolForm raises the existing form when the flag is
 * set and the pointer still holds a widget; otherwise it builds a new one through the factory.
 * CloseForm and CloseToolForms delete the forms and clear their flags, then flush deferred
 * deletes.
 */
#include "app/extension/ToolLaunchers.h"

#include <QApplication>
#include <QPointer>

#include "app/tools/ToolRegistry.h"
#include "dialogue/ui/FormSerif.h"
#include "editor/AviUtl2EditAccess.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/FormToolBar.h"
#include "explorer/AliasTextFile.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

struct TLauncher {
  QPointer<QWidget> Form;
  // A member pointer into ToolFormOpenFlags, so one ShowToolForm and one CloseForm serve every
  // tool.
  bool TToolFormOpenFlags::*Flag;
  const char* Title;
};

TLauncher gToolBar{nullptr, &TToolFormOpenFlags::ToolBar, "翠雲堂2 ツールナビゲーション"};
TLauncher gChara{nullptr, &TToolFormOpenFlags::Chara, "翠雲堂2 立ち絵編集"};
TLauncher gSerif{nullptr, &TToolFormOpenFlags::Serif, "翠雲堂2 セリフ編集"};
TLauncher gExplorer{nullptr, &TToolFormOpenFlags::Explorer, "翠雲堂2 Explorer"};
TLauncher gMusic{nullptr, &TToolFormOpenFlags::Music, "翠雲堂2 音楽ツール"};

void ShowToolForm(TLauncher& launcher, const TToolFormFactory& formClass) {
  // The QPointer turns null once a form with WA_DeleteOnClose is closed and deleted, so a flag
  // left set on its own does not lead to a deleted window.
  if (ToolFormOpenFlags.*launcher.Flag && launcher.Form) {
    launcher.Form->show();
    launcher.Form->raise();
    launcher.Form->activateWindow();
    return;
  }
  EnsureApplication();
  // What fails while the tool starts belongs to its window, not to the editor's.
  TFailureOwner starting;
  QWidget* form = formClass ? formClass() : nullptr;
  // An empty factory, such as the one ToolFormFactory gives for an unknown id, or a null form
  // leaves the launcher as it was.
  if (!form) return;
  starting.SetWidget(form);
  try {
    launcher.Form = form;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(QString::fromUtf8(launcher.Title));
    form->show();
    QCoreApplication::processEvents();
  } catch (...) {
    ToolFormOpenFlags.*launcher.Flag = false;
    launcher.Form = nullptr;
    delete form;
    throw;
  }
}

void CloseForm(TLauncher& launcher) {
  if (!launcher.Form) return;
  delete launcher.Form.data();
  launcher.Form = nullptr;
  ToolFormOpenFlags.*launcher.Flag = false;
}

}  // namespace

void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "Pelmora2_Extension";
  static char* argv[] = {name, nullptr};
  new TApplication(argc, argv);
}

void ShowToolBarForm() {
  ShowToolForm(gToolBar, [] { return new TFormToolBar(); });
}
void ShowCharaForm() { ShowToolForm(gChara, ToolFormFactory(kToolChara)); }
void ShowSerifForm() { ShowToolForm(gSerif, ToolFormFactory(kToolSerif)); }
void ShowExplorerForm() { ShowToolForm(gExplorer, ToolFormFactory(kToolExplorer)); }
void ShowMusicForm() { ShowToolForm(gMusic, ToolFormFactory(kToolMusic)); }

void CopyFocusObjectToAliasFile() {
  const TObjectHandle object = GetFocusObject();
  if (!object) return;
  // The editor's alias text is already in file form: kept as it is.
  const std::string alias = GetObjectAlias(object);
  if (alias.empty()) return;
  SaveAliasTextFile(alias);
}

void CloseSerifForm() {
  if (gSerif.Form && ToolFormOpenFlags.Serif) {
    // Stops its watchers and saves before it goes.
    if (auto* serif = qobject_cast<TFormSerif*>(gSerif.Form.data())) serif->RequestClose();
    CloseForm(gSerif);
  }
}

void CloseToolForms() {
  CloseSerifForm();
  for (TLauncher* launcher : {&gToolBar, &gChara, &gSerif, &gExplorer, &gMusic}) CloseForm(*launcher);
  TBootManager& manager = BootManager();
  // Instances started from the bar are deleted one by one before Clear empties the manager's list.
  for (int i = 0; i < manager.Count(); ++i) delete manager.Entries(i).Instance;
  manager.Clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace p2
