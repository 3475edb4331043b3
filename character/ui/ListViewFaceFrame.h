#pragma once
// The expression page of the character tool: the expressions as thumbnails
// with a tool bar, an edit page of one drop-down per element with a preview
// window, and dragging an expression into the editor as an expression object.

#include <QWidget>

#include <functional>
#include <string>

#include "character/ui/ListEditPages.h"

class QPushButton;
class QAction;

namespace p2 {

class TCharaToolBar;

class TCharaFaceList;
class TDragShellFile;
class TFormPSDPreview;
class TFrameFaceEdit;
class TListViewFace;
class TPSDImageAviUtl2;

class TFrameListViewFace : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameListViewFace(QWidget* parent = nullptr);
  ~TFrameListViewFace() override;

  void ShowList(const std::string& psdFileName, TCharaFaceList* faces);
  // True: the edit page with the preview; false: the list page.
  void ViewChange(bool edited);
  void SetPsdImage(TPSDImageAviUtl2* image);
  TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
  int ZoomIndex() const;
  void SetZoomIndex(int index);
  // Opens the selected expression in the edit page.
  void EditSelected();
  // The alias file of the selected expression; empty without a selection.
  std::string MakeDragFile();

  TListViewFace* ListView() const { return FListView; }
  TFrameFaceEdit* FrameEdit() const { return FFrameEdit; }
  TFormPSDPreview* FormPreview() const { return FFormPreview; }
  TDragShellFile* Drag() const { return FDrag; }
  QWidget* PanelView() const { return FPanelView; }
  QWidget* PanelEdit() const { return FPanelEdit; }
  TCharaToolBar* ToolBar() const { return ToolBar1; }
  QPushButton* CloseButton() const { return btnClose; }

  std::function<void(QObject* sender, int zoomIndex)> OnZoomChange;

 private:
  void EditChanged();

  TListEditPages FPages;
  QWidget* FPanelView = nullptr;
  QWidget* FPanelEdit = nullptr;
  TCharaToolBar* ToolBar1 = nullptr;
  QPushButton* btnClose = nullptr;
  TListViewFace* FListView = nullptr;
  TFrameFaceEdit* FFrameEdit = nullptr;
  TFormPSDPreview* FFormPreview = nullptr;
  TDragShellFile* FDrag = nullptr;
  TPSDImageAviUtl2* FPsdImage = nullptr;
  TCharaFaceList* FFaces = nullptr;
};

}  // namespace p2
