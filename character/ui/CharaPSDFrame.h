#pragma once
// The standing-picture page: the set-ups of the chosen character as
// thumbnails, the set-up editor with a preview window, the placement read
// from and written to the editor's focused object, and dragging a set-up out
// as a PSD character object, a costume object or a picture.

#include <QWidget>

#include <functional>
#include <string>

#include "character/ui/ListEditPages.h"
#include "foundation/ui/ShortcutAction.h"

class QAction;
class QPushButton;

namespace p2 {

class TCharaToolBar;

class TCharaListView;
class TCharaPSDItem;
class TCharaPSDList;
class TDragShellFile;
class TFormPSDPreview;
class TFrameCharaPSDEdit;
class TPSDElementList;
class TPSDImageAviUtl2;

class TFrameListViewCharaPSD : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameListViewCharaPSD(QWidget* parent = nullptr);
  ~TFrameListViewCharaPSD() override;

  void ShowList(const std::string& psdFileName, TCharaPSDList* charaPSDs, TPSDElementList* elements);
  void ViewChange(bool edited);
  void SetPsdImage(TPSDImageAviUtl2* image);
  TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
  int ZoomIndex() const;
  void SetZoomIndex(int index);
  // 1 PSD character object, 2 costume object, 3 picture, 0 none.
  int DragMode() const;
  // The file a drag of the selected set-up offers; empty when none.
  std::string MakeDragFile();
  void ItemRead();
  void ItemWrite();
  // Shows the selected set-up on the picture and in the editor.
  void SelectSetUp();

  TCharaListView* ListView() const { return FListView; }
  TFrameCharaPSDEdit* FrameEdit() const { return FFrameEdit; }
  TFormPSDPreview* FormPreview() const { return FFormPreview; }
  TDragShellFile* Drag() const { return FDrag; }
  QWidget* PanelView() const { return FPanelView; }
  QWidget* PanelEdit() const { return FPanelEdit; }
  TCharaToolBar* ToolBar() const { return ToolBar1; }
  QPushButton* CloseButton() const { return btnClose; }
  QAction* Button(const char* name) const;

  std::function<void(QObject* sender)> OnChange;
  std::function<void(QObject* sender, int zoomIndex)> OnZoomChange;

 private:
  void EditChanged();
  TCharaPSDItem* Selected() const;

  TListEditPages FPages;
  QWidget* FPanelView = nullptr;
  QWidget* FPanelEdit = nullptr;
  TCharaToolBar* ToolBar1 = nullptr;
  QPushButton* btnClose = nullptr;
  TCharaListView* FListView = nullptr;
  TFrameCharaPSDEdit* FFrameEdit = nullptr;
  TFormPSDPreview* FFormPreview = nullptr;
  TDragShellFile* FDrag = nullptr;
  TPSDImageAviUtl2* FPsdImage = nullptr;
  TCharaPSDList* FCharaPSDs = nullptr;
  TPSDElementList* FElements = nullptr;
  TShortcutAction FShortcuts;
};

}  // namespace p2
