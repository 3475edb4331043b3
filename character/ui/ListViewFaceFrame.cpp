/*
 * Builds the expression page from the shared list/edit frame: a tool bar and a TListViewFace on
 * the list page, a TFrameFaceEdit on the edit page, and a preview window. SetPsdImage should come
 * before ShowList, because ShowList passes the image's elements to the editor only when an image
 * is set, and editing needs an image. A double-click opens the selected expression in the editor.
 * Each change made there renames the expression after the layers it switches on, saves the list
 * and redraws the row. The close button goes back to the list, and dragging builds an alias file
 * for the selected expression.
 */
#include "character/ui/ListViewFaceFrame.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>

#include "character/AliasManagerScriptFace.h"
#include "character/FaceList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/ui/CharaToolButtons.h"
#include "character/ui/FaceEditFrame.h"
#include "character/ui/LayerNames.h"
#include "character/ui/ListViewFace.h"
#include "character/ui/PSDPreviewForm.h"
#include "editor/AliasManager.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameListViewFace::TFrameListViewFace(QWidget* parent) : QWidget(parent) {
  FPages = MakeListEditPages(this);
  FPanelView = FPages.PanelView;
  FPanelEdit = FPages.PanelEdit;
  btnClose = FPages.CloseButton;
  ToolBar1 = MakeCharaToolBar(FPanelView);
  // Tags 0 to 4 given to ItemByTag mean add, copy, delete, move up and move down.
  AddCharaToolButton(ToolBar1, "tsAdd", "追加", nullptr, QStyle::SP_FileDialogNewFolder,
                     [this] { FListView->ItemByTag(0); });
  AddCharaToolButton(ToolBar1, "tbCopy", "複製", "表情データをコピー", QStyle::SP_FileLinkIcon,
                     [this] { FListView->ItemByTag(1); });
  AddCharaToolButton(ToolBar1, "tbDelete", "削除", "表情データを削除", QStyle::SP_TrashIcon,
                     [this] { FListView->ItemByTag(2); });
  AddCharaToolButton(ToolBar1, "tbRefresh", "更新", "サムネイル表示更新", QStyle::SP_BrowserReload,
                     [this] { FListView->Refresh(); });
  ToolBar1->addSeparator();
  ToolBar1->addSeparator();
  AddCharaToolButton(ToolBar1, "tbUp", "上へ", "上へ移動", QStyle::SP_ArrowUp, [this] { FListView->ItemByTag(3); });
  AddCharaToolButton(ToolBar1, "tbDown", "下へ", "下へ移動", QStyle::SP_ArrowDown, [this] { FListView->ItemByTag(4); });
  AddCharaToolButton(ToolBar1, "tbZoomIn", "拡大", "サムネイル拡大", CharaZoomIcon(true),
                     [this] { FListView->ZoomIn(); });
  ToolBar1->KeepWithPrevious(AddCharaToolButton(ToolBar1, "tbZoomOut", "縮小", "サムネイル縮小", CharaZoomIcon(false),
                                                [this] { FListView->ZoomOut(); }));
  FListView = new TListViewFace(FPanelView);
  FFrameEdit = new TFrameFaceEdit(FPanelEdit);
  const TListEditParts parts = AssembleListEditPages(
      this, FPages, ToolBar1, FListView, FFrameEdit, [this] { return MakeDragFile(); }, OnZoomChange);
  FFormPreview = parts.Preview;
  FDrag = parts.Drag;

  connect(btnClose, &QPushButton::clicked, this, [this] {
    // Switches back to the list and then ends any open crop edit, which saves its change and
    // redraws the row.
    ViewChange(false);
    FListView->EndEditThumbnail();
  });
  FListView->OnDblClick = [this](QObject*) { EditSelected(); };
  FFrameEdit->OnChange = [this](QObject*) { EditChanged(); };
}

TFrameListViewFace::~TFrameListViewFace() = default;

void TFrameListViewFace::SetPsdImage(TPSDImageAviUtl2* image) {
  FPsdImage = image;
  FFrameEdit->SetPsdImage(image);
  FFormPreview->ShowImage(image);
}

int TFrameListViewFace::ZoomIndex() const { return FListView->ZoomIndex(); }
void TFrameListViewFace::SetZoomIndex(int index) { FListView->SetZoomIndex(index); }

void TFrameListViewFace::ShowList(const std::string& psdFileName, TCharaFaceList* faces) {
  FFaces = faces;
  // Without an image the editor keeps its previous elements.
  if (FPsdImage != nullptr) FFrameEdit->SetElements(&FPsdImage->Elements());
  // Saved with the next change of the list.
  if (faces != nullptr && faces->Count() == 0) faces->AddNew();
  ViewChange(false);
  FListView->ShowList(psdFileName, faces);
  FFormPreview->View();
  FListView->SetHorzScrollBarVisible(false);
}

void TFrameListViewFace::ViewChange(bool edited) { ShowListEditPage(FPages, edited, FFormPreview); }

void TFrameListViewFace::EditSelected() {
  const int row = FListView->ItemIndex();
  // Does nothing without a list, an image or a valid selection.
  if (FFaces == nullptr || FPsdImage == nullptr || row < 0 || row >= FFaces->Count()) return;
  TCharaFaceItem* face = (*FFaces)[row];
  // The image is reset to its initial visibility before the expression is applied, so the editor
  // and preview show only this expression.
  FPsdImage->VisibleInit();
  face->Faces.ElementToPSD(*FPsdImage);
  FFrameEdit->ShowImage(&face->Faces);
  ViewChange(true);
}

void TFrameListViewFace::EditChanged() {
  const int row = FListView->ItemIndex();
  if (FFaces == nullptr || FPsdImage == nullptr || row < 0 || row >= FFaces->Count()) return;
  TCharaFaceItem* face = (*FFaces)[row];
  // The new name is the space-separated list of layers hidden in the file but shown now, taken
  // from the image's current visibility.
  face->Name = CollectSwitchedOnNames(*FPsdImage);
  FFormPreview->View();
  // The caption is updated before saving, so the list shows the new name even when the save does
  // not go through.
  FListView->Item(row).Caption = face->Name;
  FListView->UpdateItem(row);
  // The save runs inside RunGuarded; the row is then reloaded so its thumbnail shows the new
  // visibility, with the selection kept.
  RunGuarded([this] { FFaces->SaveToFile(); });
  FListView->ReloadRow(row);
}

std::string TFrameListViewFace::MakeDragFile() {
  const int row = FListView->ItemIndex();
  // Without a valid selection the result is an empty path, as the header states.
  if (FFaces == nullptr || row < 0 || row >= FFaces->Count()) return {};
  TAliasManager& alias = AliasManager();
  // Resets the shared alias manager and gives it a single face object holding a copy of this
  // expression; the saved alias file's name is returned for the drag.
  alias.SetObjectName("");
  alias.Clear();
  auto* object = alias.Add<TAliasManagerScriptFace>();
  object->Faces.Assign((*FFaces)[row]->Faces);
  alias.SaveToAlias();
  return alias.FileName;
}

}  // namespace p2
