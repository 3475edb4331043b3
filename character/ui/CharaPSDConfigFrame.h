#pragma once
// The settings page of the set-up editor: property grids for the placement,
// the eye blink, the talk mouth and the song mouth, and reading and writing
// the placement of the object focused in the editor.

#include <QWidget>

#include <functional>

class QToolBar;
class QAction;

namespace p2 {

class TCharaToolBar;

class TCharaPSDItem;
class TConfigPanel;
class TToolBarPanelManager;

class TFrameCharaPSDConfig : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameCharaPSDConfig(QWidget* parent = nullptr);

  void ShowItem(TCharaPSDItem* config);
  void View();
  // "読込": the placement from the focused object (a change, saved by the
  // owner); "書込": into it.
  void ItemRead();
  void ItemWrite();

  TConfigPanel* PanelBase() const { return FPanelBase; }
  TConfigPanel* PanelEyeBlink() const { return FPanelEyeBlink; }
  TConfigPanel* PanelLipTalk() const { return FPanelLipTalk; }
  TConfigPanel* PanelLipSong() const { return FPanelLipSong; }
  TToolBarPanelManager* PageSwitch() const { return FTBarManager; }
  QToolBar* ToolBar() const { return ToolBar1; }
  TCharaToolBar* ReadWriteBar() const { return ToolBar2; }

  std::function<void(QObject* sender)> OnChange;

 private:
  void DeclareRows();

  QToolBar* ToolBar1 = nullptr;
  TCharaToolBar* ToolBar2 = nullptr;
  TToolBarPanelManager* FTBarManager = nullptr;
  TConfigPanel* FPanelBase = nullptr;
  TConfigPanel* FPanelEyeBlink = nullptr;
  TConfigPanel* FPanelLipTalk = nullptr;
  TConfigPanel* FPanelLipSong = nullptr;
  TCharaPSDItem* FConfig = nullptr;
};

}  // namespace p2
