/*
 * Maps tool ids to factories that build each tool's form, registers those factories with a boot
 * manager under short names, and prepares a QApplication for the tools.
 */
#include "app/tools/ToolRegistry.h"

#include <QApplication>

#include "character/CharaAliasKinds.h"
#include "character/ui/CharaForm.h"
#include "dialogue/ui/FormSerif.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/FormDebug.h"
#include "explorer/ui/FormExplorer.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/ui/QtTranslations.h"
#include "music/ui/FormMusic.h"

namespace p2 {

TToolFormFactory ToolFormFactory(int id) {
  switch (id) {
    case kToolChara:
      // Each factory casts its form to QWidget*, so every case gives the launchers the same return
      // type. The default case yields an empty factory, which ShowToolForm treats as nothing to
      // open.
      return [] { return static_cast<QWidget*>(CreateFormChara()); };
    case kToolSerif:
      return [] { return static_cast<QWidget*>(CreateFormSerif()); };
    case kToolExplorer:
      return [] { return static_cast<QWidget*>(CreateFormExplorer()); };
    case kToolMusic:
      return [] { return static_cast<QWidget*>(CreateFormMusic()); };
    case kToolDebug:
      return [] { return static_cast<QWidget*>(new TFormDebug()); };
    default:
      return nullptr;
  }
}

void RegisterTools(TBootManager& manager) {
  manager.RegisterTool(kToolChara, "PSD", ToolFormFactory(kToolChara));
  manager.RegisterTool(kToolSerif, "Serif", ToolFormFactory(kToolSerif));
  manager.RegisterTool(kToolExplorer, "Explorer", ToolFormFactory(kToolExplorer));
  manager.RegisterTool(kToolMusic, "Music", ToolFormFactory(kToolMusic));
  manager.RegisterTool(kToolDebug, "Debug", ToolFormFactory(kToolDebug));
}

void PrepareToolApplication(QApplication& app) {
  RegisterCharaAliasKinds();
  // Runs after the alias kinds are registered and before the data folder is set, whose failure may
  // throw.
  LoadQtTranslations(app);
  // Last: when the data folder cannot be made, the rest is ready all the same.
  SetAppFolderRoot("Pelmora2");
}

}  // namespace p2
