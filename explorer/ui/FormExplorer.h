#pragma once
// The explorer tool's window: the history of recently shown folders at the
// top, the list page of the chosen folder below. Folders open from a folder
// dialog or by dropping a file or folder on the window. The window frees
// itself when it closes.

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "explorer/ExplorerHistList.h"
#include "explorer/ui/FrameExplorerHist.h"
#include "explorer/ui/FrameExplorerListView.h"
#include "foundation/FormBounds.h"
#include "foundation/ui/DropFile.h"

namespace p2 {

class TFormExplorerBound : public TRTTIFormBounds {
 public:
  P2_PUBLISHED(TFormExplorerBound, TRTTIFormBounds)
  int32_t PictureZoomIndex = 2;
};

class TFormExplorer : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDandDDisableMs = 1000;

  explicit TFormExplorer(QWidget* parent = nullptr);
  ~TFormExplorer() override;

  void OpenFolder(const std::string& folderName);
  // What a drop of files on the window does.
  void FilesDropped(const std::vector<std::string>& fileNames);

  TExplorerHistList& Hists() { return *FHists; }
  TFormExplorerBound& Bound() { return *FBound; }
  TFrameExplorerHist* FrameHist() const { return FFrameHist; }
  TFrameExplorerListView* FrameExplorer() const { return FFrameExplorer; }
  QWidget* PanelHist() const { return FPanelHist; }
  TDropFile& DropTarget() { return *FDropFile; }
  QTimer& TimerDandD() { return FTimerDandD; }
  bool DandDDisabled() const { return FDandDDisable; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void ShowHist(const std::string& folderName);
  void DisableDrops();

  std::unique_ptr<TFormExplorerBound> FBound;
  std::unique_ptr<TExplorerHistList> FHists;
  QWidget* FPanelHist = nullptr;
  TFrameExplorerHist* FFrameHist = nullptr;
  TFrameExplorerListView* FFrameExplorer = nullptr;
  std::unique_ptr<TDropFile> FDropFile;
  QTimer FTimerDandD;
  bool FDandDDisable = false;
  bool FShown = false;
};

// Creates the explorer window (not shown yet); it frees itself when closed.
// Registers the cell editors when no editor is registered yet.
TFormExplorer* CreateFormExplorer(QWidget* parent = nullptr);

}  // namespace p2
