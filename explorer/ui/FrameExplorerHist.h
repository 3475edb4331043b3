#pragma once
// The explorer's history page: the recently shown folders with their list
// kinds, a tool bar to open, delete and move entries, and four buttons that
// choose the kind of the selected folder.

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "explorer/ExplorerHistList.h"
#include "explorer/ui/ListBoxExplorerHist.h"
#include "foundation/ui/ImageList.h"
#include "foundation/ui/ReportedOnce.h"
#include "foundation/ui/ShortcutAction.h"

class QToolBar;
class QToolButton;

namespace p2 {

class TFrameExplorerHist : public QWidget {
  Q_OBJECT

 public:
  using TFolderEvent = std::function<void(QObject* sender, const std::string& folderName)>;
  using TStyleEvent = std::function<void(QObject* sender, const std::string& folderName, int style)>;
  // Asks the user for a folder, starting in `startFolder`; "" when cancelled.
  using TFolderDialog = std::function<std::string(QWidget* parent, const std::string& startFolder)>;

  explicit TFrameExplorerHist(QWidget* parent = nullptr);
  ~TFrameExplorerHist() override;

  // Rebuilds the rows from the history (not owned); row 0 is selected. No event fires.
  void ShowList(TExplorerHistList* hists);
  // Selects the row of exactly that folder.
  void SetSelectFolder(const std::string& folderName);
  void ViewList();
  void ItemUp();
  void ItemDown();
  void ItemDelete();
  void FolderOpen();
  // Saves the history after a change its rows show already. A history that
  // cannot be saved keeps the change; the failure is shown once while it
  // repeats, until a save of it works again.
  void SaveHists();
  // The same for a step that changes and saves the history.
  void RunHistsSave(const std::function<void()>& step);

  TListBoxExplorerHist* ListBox() const { return FListBox; }
  QToolBar* ToolBar() const { return FToolBar; }
  QToolButton* OpenButton() const { return FOpen; }
  QToolButton* DeleteButton() const { return FDelete; }
  QToolButton* UpButton() const { return FUp; }
  QToolButton* DownButton() const { return FDown; }
  // The kind button of a style (0 normal, 1 pictures, 2 sounds, 3 alias files).
  QToolButton* StyleButton(int style) const;
  int CheckedStyle() const;
  TImageList& ImageListType() { return FImageListType; }

  TFolderEvent OnListClick;
  TStyleEvent OnStyleChange;
  TFolderEvent OnListDelete;
  TFolderEvent OnFolderOpen;
  TFolderDialog DlgOpen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ListClicked();
  // The keys move the current row: it shows its folder as a click would.
  void CurrentRowChanged(int row);
  void StyleClicked(int style);
  void CheckStyle(int style);
  void Move(int delta);
  TExplorerHistItem* Selected() const;

  TExplorerHistList* FHists = nullptr;
  TReportedOnce FHistsSaved;
  TListBoxExplorerHist* FListBox = nullptr;
  // Set while the frame itself moves the current row.
  bool FQuietRows = false;
  TShortcutAction FShortCut;
  TImageList FImageListType;
  QToolBar* FToolBar = nullptr;
  QToolButton* FOpen = nullptr;
  QToolButton* FDelete = nullptr;
  QToolButton* FUp = nullptr;
  QToolButton* FDown = nullptr;
  std::array<QToolButton*, 4> FStyleButtons{};
};

}  // namespace p2
