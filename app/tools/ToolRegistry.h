#pragma once
// The four tools and the debug window, registered with a launcher in the
// order both the desktop program and the editor extension use.

#include "editor/ui/BootManager.h"

class QApplication;

namespace p2 {

enum TToolID { kToolChara = 1, kToolSerif = 2, kToolExplorer = 3, kToolMusic = 4, kToolDebug = 5 };

// Makes the form of one tool; null for an unknown id.
TToolFormFactory ToolFormFactory(int id);

// 1 "PSD", 2 "Serif", 3 "Explorer", 4 "Music", 5 "Debug".
void RegisterTools(TBootManager& manager);
// What every program showing the tools does first: the character object kinds
// of the alias writer, the Japanese texts of the standard dialogs and the data
// folder (which throws when it cannot be made).
void PrepareToolApplication(QApplication& app);

}  // namespace p2
