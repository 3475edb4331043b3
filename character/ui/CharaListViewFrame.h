#pragma once
// The character list at the left of the character tool: registers PSD files
// (file dialog or drop), unregisters them after a question, reorders them,
// and drags a character out as a PSD character object with default settings.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/FormConfirmDialog.h"

namespace p2 {

class TCharaToolBar;

class TCharaItem;
class TCharaList;
class TCharaPSDListView;
class TDragShellFile;

class TFrameListViewChara : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameListViewChara(QWidget* parent = nullptr);
  ~TFrameListViewChara() override;

  void ShowList(TCharaList* charas);
  int ItemIndex() const;
  void SetItemIndex(int index);
  void SetThumbnailSize(int width, int height);
  // Registers the PSD files; the first one added is selected and chosen.
  // Refused files are reported (std::runtime_error) after that.
  bool DropANMFiles(const std::vector<std::string>& fileNames);
  // "開く": the chosen files registered.
  void FileOpen();
  // "解除": the selected characters unregistered after the question.
  void Unregister();
  // The alias file of the selected character with default settings; empty
  // without a selection.
  std::string MakeDragFile();

  TCharaPSDListView* ListView() const { return FListView; }
  TDragShellFile* Drag() const { return FDrag; }
  TCharaToolBar* ToolBar() const { return ToolBar1; }

  std::function<void(QObject* sender, TCharaItem* chara)> OnListClick;
  std::function<void(QObject* sender)> OnElementReLoad;
  // The question before unregistering and the file dialog (tests answer them).
  TConfirmFunction Confirm;
  std::function<std::vector<std::string>()> AskFiles;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ListClicked();
  void ChooseAdded();
  TCharaItem* CharaAt(int row) const;

  TCharaToolBar* ToolBar1 = nullptr;
  TCharaPSDListView* FListView = nullptr;
  TDragShellFile* FDrag = nullptr;
  TCharaList* FCharas = nullptr;
};

}  // namespace p2
