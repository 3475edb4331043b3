#pragma once
// The frame the set-up and expression pages share: a list page (tool bar over
// a thumbnail list) and a hidden edit page (a "閉じる" bar over the editor),
// the preview window shown with the edit page, and the drag out of the list.

#include <functional>
#include <string>

class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace p2 {

class TCharaToolBar;
class TDragShellFile;
class TFormPSDPreview;
class TListViewThumbnailEditScale;

struct TListEditPages {
  QWidget* PanelView = nullptr;
  QVBoxLayout* ViewLayout = nullptr;
  QWidget* PanelEdit = nullptr;
  QVBoxLayout* EditLayout = nullptr;
  QPushButton* CloseButton = nullptr;
};
// The two pages laid out in the owner.
TListEditPages MakeListEditPages(QWidget* owner);
// One of the two pages; the preview window shows exactly with the edit page.
void ShowListEditPage(const TListEditPages& pages, bool edited, TFormPSDPreview* preview);

// What the frame makes around the list and the editor.
struct TListEditParts {
  TFormPSDPreview* Preview = nullptr;
  TDragShellFile* Drag = nullptr;
};
// Puts the tool bar and the list (made on the list page) on the list page and
// the editor (made on the edit page) on the edit page, makes the preview
// window and the list's drag of the file `dragFile` makes, and passes the
// list's zoom changes on to `onZoomChange` as the owner's.
TListEditParts AssembleListEditPages(QWidget* owner, const TListEditPages& pages, TCharaToolBar* toolBar,
                                     TListViewThumbnailEditScale* list, QWidget* editor,
                                     std::function<std::string()> dragFile,
                                     std::function<void(QObject* sender, int zoomIndex)>& onZoomChange);

}  // namespace p2
