/*
 * Builds the window's buttons and dispatches their clicks from one table of five commands. Each
 * button's object name and click lambda carry its entry's id. A click looks that id up in the same
 * table and runs the entry's procedure through RunGuarded.
 */
#include "app/extension/PluginWindow.h"

#include <QPalette>
#include <QPushButton>

#include "app/extension/ToolLaunchers.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

// Left is each button's x in pixels. The buttons are 80 wide, so 10, 100, 190, 280 and 370 leave
// 10 pixels between them, and the last one ends at 450, inside the 460-pixel minimum width.
const TPluginCommand PluginCommandTable[5] = {
    {1001, "立ち絵", 10, ShowCharaForm},
    {1002, "セリフ", 100, ShowSerifForm},
    {1003, "Explorer", 190, ShowExplorerForm},
    {1004, "音楽", 280, ShowMusicForm},
    {1005, "コピー", 370, CopyFocusObjectToAliasFile},
};

void PluginCommand(int id) {
  for (const TPluginCommand& command : PluginCommandTable) {
    if (command.ID != id) continue;
    RunGuarded(command.Procedure);
    return;
  }
}

TPluginWindow::TPluginWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("翠雲堂2");
  setWindowTitle("翠雲堂2");
  setCursor(Qt::ArrowCursor);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(36, 36, 36));
  setPalette(palette);
  setAutoFillBackground(true);
  for (const TPluginCommand& command : PluginCommandTable) {
    auto* button = new QPushButton(QString::fromUtf8(command.Caption), this);
    button->setObjectName(QString::number(command.ID));
    button->setGeometry(command.Left, 10, 80, 30);
    const int id = command.ID;
    connect(button, &QPushButton::clicked, this, [id] { PluginCommand(id); });
  }
  // Room for the five buttons however the editor docks it.
  setMinimumSize(460, 50);
  resize(460, 50);
}

}  // namespace p2
