#pragma once
// The explorer's list page: the list view of the chosen folder and kind, a
// tool bar to reorder, zoom and paste, and the property grid of the chosen
// entry below a splitter.

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "explorer/ExplorerHistList.h"
#include "explorer/ExplorerListPage.h"
#include "explorer/ui/ExplorerListView.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ReportedOnce.h"

class QFrame;
class QSplitter;
class QToolBar;
class QToolButton;

namespace p2 {

class TFrameExplorerListView : public QWidget {
  Q_OBJECT

 public:
  using TListClickEvent = std::function<void(QObject* sender, TExplorerFileItem* entry)>;
  using TNotifyEvent = std::function<void(QObject* sender)>;
  using TZoomChangeEvent = std::function<void(QObject* sender, int zoomIndex)>;

  explicit TFrameExplorerListView(QWidget* parent = nullptr);
  ~TFrameExplorerListView() override;

  // Shows the history entry's folder as its kind; nothing when that folder
  // is shown as that kind already.
  void ShowList(const TExplorerHistItem& hist);
  // The same for a folder chosen in the history: one that is gone is told,
  // as when a folder shown moves away.
  void ShowChosenList(const TExplorerHistItem& hist);
  // Forgets the list of a folder deleted from the history. A folder list
  // that cannot be saved is told once while it repeats, as when a folder is
  // shown for the first time.
  void DeleteHistItem(const std::string& histFolderName);

  int PictureZoomIndex() const { return FPictureZoomIndex; }
  void SetPictureZoomIndex(int index) { FPictureZoomIndex = index; }
  const std::string& Folder() const { return FPage.Folder(); }
  int Style() const { return FPage.Style(); }
  TExplorerFolderList& Folders() { return FPage.Folders(); }
  TExplorerListViewBase* Explorer() const { return FExplorer.get(); }
  TListViewRTTI* ListViewConfig() const { return FListViewConfig; }
  QWidget* PanelConfig() const { return FPanelConfig; }
  QSplitter* Splitter() const { return FSplitter; }
  QToolButton* UpButton() const { return FUp; }
  QToolButton* DownButton() const { return FDown; }
  QToolButton* ZoomInButton() const { return FZoomIn; }
  QToolButton* ZoomOutButton() const { return FZoomOut; }
  QToolButton* PasteButton() const { return FPaste; }

  TListClickEvent OnListClick;
  TNotifyEvent OnDataChange;
  TZoomChangeEvent OnZoomChange;

 private:
  std::unique_ptr<TExplorerListViewBase> NewListView(int style);
  void ShowConfig(TExplorerFileItem* entry);
  void ListClicked(TExplorerFileItem* entry);
  void ExplorerCall(void (TExplorerListViewBase::*operation)());
  void CacheFailed(const std::string& message);
  void FolderGone();

  TExplorerListPage FPage;
  std::unique_ptr<TExplorerListViewBase> FExplorer;
  TListViewRTTI* FListViewConfig = nullptr;
  int FPictureZoomIndex = 2;
  // A picture view's cache failure is told once, not again for each folder shown.
  bool FCacheFailureShown = false;
  // The folder last told gone, until a folder that is there is listed.
  std::string FFolderToldGone;
  // What went wrong with each folder's entry-list file (by its name), and
  // with the folder list: each told once while it repeats.
  std::map<std::string, TExplorerListReports> FListReports;
  TReportedOnce FFoldersSaved;
  QFrame* FPanelBase = nullptr;
  QWidget* FPanelExplorer = nullptr;
  QWidget* FPanelConfig = nullptr;
  QSplitter* FSplitter = nullptr;
  QToolBar* FToolBar = nullptr;
  QToolButton* FUp = nullptr;
  QToolButton* FDown = nullptr;
  QToolButton* FZoomIn = nullptr;
  QToolButton* FZoomOut = nullptr;
  QToolButton* FPaste = nullptr;
};

}  // namespace p2
