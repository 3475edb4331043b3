/*
 * Pairs the tool bar's non-separator actions with the panels by position. Activate shows the
 * matching panel, hides the rest, checks the matching button and reports through OnChange. Once
 * attached, the first panel becomes active as soon as one exists.
 */
#include "foundation/ui/ToolBarPanelManager.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

std::vector<QAction*> TToolBarPanelManager::Buttons() const {
  std::vector<QAction*> buttons;
  // A tool bar that has been destroyed (null QPointer) yields no buttons.
  if (!FToolBar) return buttons;
  for (QAction* action : FToolBar->actions())
    if (!action->isSeparator()) buttons.push_back(action);
  return buttons;
}

void TToolBarPanelManager::Attach(QToolBar* toolBar) {
  // Once attached, further calls, even with another tool bar, are ignored; a null tool bar leaves
  // the manager unattached.
  if (FAttached) return;
  FToolBar = toolBar;
  if (!toolBar) return;
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const auto buttons = Buttons();
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    QAction* button = buttons[static_cast<size_t>(i)];
    button->setCheckable(true);
    button->setChecked(false);
    // A click on the active tab keeps it down: Activate sets it again.
    connect(button, &QAction::triggered, this, [this, i] { RunGuarded([this, i] { Activate(i); }); });
  }
  FAttached = true;
  if (FActiveIndex < 0 && !FPanels.empty())
    Activate(0);
  else
    SetButtonsDown(FActiveIndex);
}

void TToolBarPanelManager::AddPanel(QWidget* panel) {
  if (!panel) return;
  // New panels stay hidden until Activate picks them.
  panel->hide();
  FPanels.emplace_back(panel);
  if (FAttached && FActiveIndex < 0) Activate(0);
}

void TToolBarPanelManager::Activate(int index) {
  if (index < 0 || index >= PanelCount()) return;
  FActiveIndex = index;
  for (int i = 0; i < PanelCount(); ++i)
    if (QWidget* panel = FPanels[static_cast<size_t>(i)]) panel->setVisible(i == index);
  SetButtonsDown(index);
  // OnChange also fires when the index was already active, for example on a click of the current
  // tab.
  if (OnChange) OnChange(this, index);
}

void TToolBarPanelManager::SetButtonsDown(int index) {
  const auto buttons = Buttons();
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) buttons[static_cast<size_t>(i)]->setChecked(i == index);
}

void TToolBarPanelManager::Clear() {
  // With the index reset, the next AddPanel on an attached manager activates panel 0 again.
  FPanels.clear();
  FActiveIndex = -1;
}

}  // namespace p2
