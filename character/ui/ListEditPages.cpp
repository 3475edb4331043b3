/*
 * Builds the list page and the hidden edit page shared by the set-up and expression frames, then
 * places the caller's tool bar, list and editor on them. ShowListEditPage switches between the two
 * pages and ties the preview window to the edit page. MakeListEditPages must run first, because
 * AssembleListEditPages adds widgets to the layouts it returns.
 */
#include "character/ui/ListEditPages.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "character/ui/CharaToolBar.h"
#include "character/ui/CharaToolButtons.h"
#include "character/ui/ListViewThumbnailEditScale.h"
#include "character/ui/PSDPreviewForm.h"

namespace p2 {
namespace {

// Returns a borderless, gapless page and hands its vertical layout back through `layout`.
QWidget* MakePage(QWidget* owner, const char* name, QVBoxLayout*& layout) {
  auto* page = new QWidget(owner);
  page->setObjectName(QString::fromLatin1(name));
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return page;
}

}  // namespace

TListEditPages MakeListEditPages(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TListEditPages pages;
  pages.PanelView = MakePage(owner, "PanelView", pages.ViewLayout);
  pages.PanelEdit = MakePage(owner, "PanelEdit", pages.EditLayout);
  // The close button is added to the edit layout before the editor, so it sits above it.
  pages.CloseButton = new QPushButton(QStringLiteral("閉じる"), pages.PanelEdit);
  pages.CloseButton->setObjectName("btnClose");
  pages.CloseButton->setFixedHeight(24);
  pages.EditLayout->addWidget(pages.CloseButton);
  layout->addWidget(pages.PanelView, 1);
  layout->addWidget(pages.PanelEdit, 1);
  // Both pages are in the owner's layout, but the list page is the one shown first.
  pages.PanelEdit->hide();
  return pages;
}

void ShowListEditPage(const TListEditPages& pages, bool edited, TFormPSDPreview* preview) {
  pages.PanelEdit->setVisible(edited);
  pages.PanelView->setVisible(!edited);
  if (!edited) {
    // Leaving the edit page also hides the preview window.
    preview->hide();
    return;
  }
  // The preview is shown and refreshed only when the edit page opens.
  preview->show();
  preview->View();
}

TListEditParts AssembleListEditPages(QWidget* owner, const TListEditPages& pages, TCharaToolBar* toolBar,
                                     TListViewThumbnailEditScale* list, QWidget* editor,
                                     std::function<std::string()> dragFile,
                                     std::function<void(QObject* sender, int zoomIndex)>& onZoomChange) {
  pages.ViewLayout->addWidget(toolBar);
  pages.ViewLayout->addWidget(list, 1);
  pages.EditLayout->addWidget(editor, 1);
  TListEditParts parts;
  parts.Preview = new TFormPSDPreview(owner);
  // The drag asks `dragFile` for the file at drag time, so the file follows the current selection.
  parts.Drag = AttachFileDrag(owner, list, std::move(dragFile));
  // `onZoomChange` is captured by reference. The caller's std::function must outlive the list, and
  // assigning it later still takes effect; zoom changes are reported with the owner as sender.
  list->OnZoomChange = [owner, &onZoomChange](QObject*, int index) {
    if (onZoomChange) onZoomChange(owner, index);
  };
  return parts;
}

}  // namespace p2
