#pragma once
// Turns the buttons of a tool bar into page tabs: button i shows panel i and
// hides the others.

#include <QObject>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace p2 {

class TToolBarPanelManager : public QObject {
  Q_OBJECT

 public:
  using TToolBarPanelChangeEvent = std::function<void(TToolBarPanelManager* sender, int index)>;

  explicit TToolBarPanelManager(QObject* parent = nullptr) : QObject(parent) {}

  // Only the first tool bar is used; null is stored without attaching.
  void Attach(QToolBar* toolBar);
  void AddPanel(QWidget* panel);
  // Indexes outside the panels change nothing.
  void Activate(int index);
  // Forgets the panels without freeing them.
  void Clear();

  int ActiveIndex() const { return FActiveIndex; }
  void SetActiveIndex(int index) { Activate(index); }
  bool Attached() const { return FAttached; }
  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  QToolBar* ToolBar() const { return FToolBar; }

  TToolBarPanelChangeEvent OnChange;

 private:
  std::vector<QAction*> Buttons() const;
  void SetButtonsDown(int index);

  QPointer<QToolBar> FToolBar;
  std::vector<QPointer<QWidget>> FPanels;
  int FActiveIndex = -1;
  bool FAttached = false;
};

}  // namespace p2
