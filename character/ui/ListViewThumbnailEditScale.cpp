/*
 * A thumbnail list whose rows come from a replaceable row source (FRows) and whose pictures are
 * drawn by a TThumbnailRenderer from one shared PSD image. TRendererRows passes the renderer's
 * questions to this list's hooks (RowItem, RowKey, LoadRowPicture) and renders FPSDImage, while
 * TRendererCanvas paints with QPainter straight into the renderer's bitmaps. SetRows must come
 * before FillRows, which reads FRows. Every add, copy, delete, move, rename or crop change updates
 * FRows and the view rows at the same index and then saves through SaveRows. A double-click on the
 * thumbnail square opens a crop editor over the row; clicks, scrolling or plain wheel turns close
 * it, which stores the crop and reloads the row.
 */
#include "character/ui/ListViewThumbnailEditScale.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <filesystem>

#include "character/ui/PSDScaleFrame.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/BitmapQt.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

// A QImage that paints into the bitmap itself (WrapBitmap's image is
// read-only: painting on it would paint a copy).
QImage CanvasOf(Bitmap& bitmap) {
  // An empty bitmap gives a null QImage instead of wrapping a missing buffer.
  if (bitmap.Empty()) return QImage();
  // The image uses the bitmap's own buffer and stride, so painting changes the bitmap in place;
  // the bitmap must outlive the image.
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_ARGB32);
}

// A thin red cross: the row's picture is missing.
void PaintErrorMark(Bitmap& bitmap) {
  QImage target = CanvasOf(bitmap);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen is a 32nd of the width and at least 1 pixel: 96 pixels wide gives 3, and 20 wide gives
  // 1.
  painter.setPen(QPen(QColor(0xC0, 0x30, 0x30), std::max(1, bitmap.Width() / 32)));
  // Each side is inset by 30 percent, so the cross spans the middle 40 percent: a 100x100 bitmap
  // gives a box from 30 to 70.
  const QRectF box =
      QRectF(target.rect())
          .adjusted(target.width() * 0.3, target.height() * 0.3, -target.width() * 0.3, -target.height() * 0.3);
  painter.drawLine(box.topLeft(), box.bottomRight());
  painter.drawLine(box.topRight(), box.bottomLeft());
}

}  // namespace

// The rows as the renderer sees them: the list's hooks and its picture.
class TListViewThumbnailEditScale::TRendererRows : public TThumbnailRenderer::TRows {
 public:
  explicit TRendererRows(TListViewThumbnailEditScale& list) : FList(list) {}
  const ThumbnailScaleItem* Item(int index) const override { return FList.RowItem(index); }
  std::string RowKey(int index) override { return FList.RowKey(index); }
  bool LoadRowPicture(int index) override { return FList.LoadRowPicture(index); }
  const Bitmap& RenderPicture() override {
    // Renders the shared image as it currently stands and returns its bitmap.
    FList.FPSDImage->Render();
    return FList.FPSDImage->Bitmap();
  }
  void PictureDrawn() override { FList.PictureDrawn(); }

 private:
  TListViewThumbnailEditScale& FList;
};

// The renderer's pixels painted with Qt.
class TListViewThumbnailEditScale::TRendererCanvas : public TThumbnailRenderer::TCanvas {
 public:
  void DrawPicture(Bitmap& target, const Bitmap& picture, const TThumbnailPlacement& placement) override {
    QImage canvas = CanvasOf(target);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const TFitRect& to = placement.Target;
    // The source rectangle of the picture is scaled smoothly into the target rectangle on the
    // canvas.
    painter.drawImage(QRectF(to.Left, to.Top, to.Width, to.Height), WrapBitmap(picture),
                      QRectF(placement.SourceLeft, placement.SourceTop, placement.SourceWidth, placement.SourceHeight));
  }
  void DrawErrorMark(Bitmap& target) override { PaintErrorMark(target); }
};

TListViewThumbnailEditScale::TListViewThumbnailEditScale(QWidget* parent)
    : TListViewThumbnail(parent),
      FPSDImage(std::make_unique<TPSDImageAviUtl2>()),
      FRendererRows(std::make_unique<TRendererRows>(*this)),
      FRendererCanvas(std::make_unique<TRendererCanvas>()),
      FRenderer(std::make_unique<TThumbnailRenderer>(*FRendererRows, *FRendererCanvas)) {
  // Both the report view and the icon view get the event filter and the scroll hooks, so the crop
  // editor closes the same way in either style.
  SetViewStyle(TViewStyle::vsReport);
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(ReportView()), static_cast<QAbstractItemView*>(IconView())}) {
    view->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
      connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (FEdited) RunGuarded([this] { EndEditThumbnail(); });
      });
  }
}

TListViewThumbnailEditScale::~TListViewThumbnailEditScale() = default;

void TListViewThumbnailEditScale::SetRows(std::unique_ptr<TThumbnailRows> rows) { FRows = std::move(rows); }

ThumbnailScaleItem* TListViewThumbnailEditScale::RowItem(int index) const {
  // Returns null without a row source or for an out-of-range index, so callers can use this one
  // call as their bounds check.
  return FRows && FRows->ValidIndex(index) ? FRows->Item(index) : nullptr;
}

void TListViewThumbnailEditScale::SetCacheFolder(const std::string& sub) {
  RunGuarded(this, [&] {
    const std::string folder = GetAppFolder(sub);
    TBitmapCache& cache = FRenderer->Cache();
    cache.SetCacheFolder(folder);
    // The character tool's caches keep their index in "Cache.Ini".
    cache.Clear();
    cache.Filename = PathToUtf8(PathFromUtf8(folder) / "Cache.Ini");
    cache.LoadFromFile();
  });
}

void TListViewThumbnailEditScale::FillRows(const std::function<std::string(ThumbnailScaleItem&)>& caption) {
  Clear();
  // Earlier failures are dropped so refilled rows get another attempt.
  FRenderer->ForgetFailures();
  BeginItems(-1);
  if (FRows)
    for (int index = 0; index < FRows->Count(); ++index) {
      std::string name = caption(*FRows->Item(index));
      // Only what follows the last backslash, as a file name would show.
      const size_t slash = name.rfind('\\');
      if (slash != std::string::npos) name.erase(0, slash + 1);
      AddFileItem(name);
    }
  EndItems();
}

void TListViewThumbnailEditScale::SaveRows() {
  if (FRows) RunGuarded([this] { FRows->Save(); });
}

bool TListViewThumbnailEditScale::LoadPicture(const std::string& fileName) {
  // The flag is reset first, so a missing file or a failed load leaves it false.
  FPictureLoaded = false;
  std::error_code error;
  // The error_code overload makes a bad path count as "not a file" instead of throwing; an empty
  // name is never checked.
  if (!fileName.empty() && std::filesystem::is_regular_file(PathFromUtf8(fileName), error))
    FPictureLoaded = RunThumbnailQuietly([&] { FPSDImage->LoadFromFile(PathFromUtf8(fileName)); });
  // A failed load replaces the image with an empty one, so a partly loaded file is never rendered.
  if (!FPictureLoaded) UnloadPicture();
  return FPictureLoaded;
}

void TListViewThumbnailEditScale::UnloadPicture() {
  FPictureLoaded = false;
  FPSDImage = std::make_unique<TPSDImageAviUtl2>();
  // The crop editor holds the old image's pointer, so it is pointed at the new image.
  if (FFrameScale != nullptr) FFrameScale->SetPSDImage(FPSDImage.get());
}

std::string TListViewThumbnailEditScale::PictureFileName() const { return PathToUtf8(FPSDImage->FileName()); }

void TListViewThumbnailEditScale::ClearAndRefresh() {
  // Drops every cached thumbnail, then Refresh draws the rows again from the image.
  RunGuarded([this] { FRenderer->Cache().ClearCache(); });
  Refresh();
}

bool TListViewThumbnailEditScale::ThumbnailError(int index) const { return FRenderer->Failed(index); }

// ---- thumbnails ----

void TListViewThumbnailEditScale::DoGetDisplayBitmap(int index, Bitmap& bitmap) {
  const TThumbnailRenderer::TOutcome outcome = FRenderer->Render(index, bitmap);
  // Only a drawn or failed outcome passes the bitmap on to the base class.
  if (outcome == TThumbnailRenderer::TOutcome::Drawn || outcome == TThumbnailRenderer::TOutcome::Failed)
    TListViewThumbnail::DoGetDisplayBitmap(index, bitmap);
}

void TListViewThumbnailEditScale::ReloadRow(int index) {
  // Reloading can move the selection, so it is saved here and restored afterwards.
  const int selected = ItemIndex();
  ReLoadThumbnail(index);
  SetItemIndex(selected);
}

void TListViewThumbnailEditScale::ForgetThumbnail(int index) {
  DropCachedRow(index);
  ReloadRow(index);
}

void TListViewThumbnailEditScale::DropCachedRow(int index) {
  const std::vector<std::string> uids = FRenderer->CachedRow(index);
  // A row with nothing cached needs no cache change.
  if (uids.empty()) return;
  RunGuarded([&] {
    for (const std::string& uid : uids) FRenderer->Cache().DeleteCacheItem(uid, -1, -1);
  });
}

// ---- crop editor ----

bool TListViewThumbnailEditScale::OnThumbnailSquare(const QPoint& viewportPos) const {
  // Column 0's left edge in viewport coordinates plus the row height, because the thumbnail square
  // is as wide as a row is tall. With a left of 0, no scroll and 64-pixel rows, x below 64 hits.
  return viewportPos.x() < ColumnLeft(0) - HorizontalScroll() + RowHeight();
}

void TListViewThumbnailEditScale::BeginEditThumbnail(ThumbnailScaleItem* item) {
  const int row = ItemIndex();
  // FEditIndex is set whenever a row is selected, even when no item is given and the editor is not
  // opened.
  if (row < 0) return;
  FEditIndex = row;
  if (item == nullptr) return;
  // The editor is created once, as a child of the list. Confirming in it saves the crop and hides
  // it.
  if (FFrameScale == nullptr) {
    FFrameScale = new TFramePsdFileImageScale(this);
    FFrameScale->SetPSDImage(FPSDImage.get());
    FFrameScale->OnChangeOk = [this](QObject*) {
      DoThumbnailChanged();
      FFrameScale->hide();
    };
  }
  // FEdited is set before the editor is shown, so a later click or scroll through EndEditThumbnail
  // stores the change.
  FEdited = true;
  FFrameScale->SetPSDScale(item);
  const QRect rowRect = ItemRect(row);
  const int side = rowRect.height();
  // The editor covers the row's thumbnail square, a square with the row's height, mapped from
  // viewport to list coordinates.
  const QPoint topLeft = Viewport()->mapTo(this, QPoint(ColumnLeft(0) - HorizontalScroll(), rowRect.top()));
  FFrameScale->setGeometry(QRect(topLeft, QSize(side, side)));
  FFrameScale->ShowScale();
}

void TListViewThumbnailEditScale::EndEditThumbnail() {
  // Only an open editor is closed, so the many calls from clicks and scrolls do nothing otherwise.
  if (!FEdited) return;
  if (FFrameScale != nullptr) FFrameScale->hide();
  FEdited = false;
  DoThumbnailChanged();
  const int selected = ItemIndex();
  // ResetThumbnail can change the selection, so the previous selection is set again.
  ResetThumbnail(selected);
  SetItemIndex(selected);
}

void TListViewThumbnailEditScale::DoThumbnailChanged() {
  // FEditIndex can point past the end after rows were deleted, so it is checked again here.
  if (!FRows || !FRows->ValidIndex(FEditIndex)) return;
  ForgetThumbnail(FEditIndex);
  SaveRows();
}

void TListViewThumbnailEditScale::ViewDoubleClick(const QPoint& pos) {
  const int row = ItemIndex();
  ThumbnailScaleItem* item = RowItem(row);
  if (item == nullptr) return;
  FEditIndex = row;
  // The returned key is discarded. The call prepares FPSDImage for this row before it is loaded
  // and rendered, so the crop editor shows the row's picture.
  RowKey(row);
  LoadRowPicture(row);
  FPSDImage->Render();
  // A double-click on the thumbnail square opens the crop editor; anywhere else it calls
  // OnDblClick.
  if (OnThumbnailSquare(pos))
    BeginEditThumbnail(item);
  else if (OnDblClick)
    OnDblClick(this);
}

bool TListViewThumbnailEditScale::eventFilter(QObject* watched, QEvent* event) {
  // A left press on either viewport closes the crop editor, and the event still goes on to the
  // base class.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      (watched == ReportView()->viewport() || watched == IconView()->viewport()))
    RunGuarded([this] { EndEditThumbnail(); });
  return TListViewThumbnail::eventFilter(watched, event);
}

// ---- rows ----

void TListViewThumbnailEditScale::SelectRow(int index) {
  SetItemIndex(index);
  if (index >= 0 && index < ItemCount()) ReportView()->scrollTo(ReportView()->model()->index(index, 0));
}

void TListViewThumbnailEditScale::ItemAdd() {
  if (!FRows) return;
  BeginItems(0);
  const int selected = ItemIndex();
  ThumbnailScaleItem* item = nullptr;
  int row = selected;
  // With no valid selection the new row is appended; otherwise it is inserted at the selection and
  // the selected row moves down.
  if (selected < 0 || selected >= FRows->Count()) {
    item = FRows->AddNew();
    AddFileItem({});
    row = ItemCount() - 1;
  } else {
    item = FRows->InsertNew(selected);
    AddFileItem({}, selected);
  }
  Item(row).Caption = item->Name;
  UpdateItem(row);
  // After EndItems, which rebuilds the column and with it the selection.
  EndItems();
  SelectRow(row);
  SaveRows();
}

void TListViewThumbnailEditScale::ItemCopy() {
  const int selected = ItemIndex();
  const ThumbnailScaleItem* source = RowItem(selected);
  if (source == nullptr) return;
  BeginItems(0);
  // The copy goes right after its source: source 2 gives row 3. When the source is the last row,
  // row equals ItemCount and the view row is appended.
  const int row = selected + 1;
  ThumbnailScaleItem* copy = FRows->InsertNew(row);
  copy->Assign(*source);
  copy->Name = source->Name + "(コピー)";
  if (row >= ItemCount())
    AddFileItem({});
  else
    AddFileItem({}, row);
  Item(row).Caption = copy->Name;
  UpdateItem(row);
  EndItems();
  SelectRow(row);
  SaveRows();
}

void TListViewThumbnailEditScale::ItemDelete() {
  const int selected = ItemIndex();
  if (RowItem(selected) == nullptr) return;
  // The row source, the view and the renderer all drop the same index, so their rows stay aligned.
  FRows->Delete(selected);
  DeleteItem(selected);
  FRenderer->RemoveRow(selected);
  // Selects the row above; deleting the first row clears the selection.
  if (selected - 1 >= 0)
    SelectRow(selected - 1);
  else
    SetItemIndex(-1);
  SaveRows();
}

void TListViewThumbnailEditScale::ItemUp() { MoveRow(-1); }
void TListViewThumbnailEditScale::ItemDown() { MoveRow(1); }

void TListViewThumbnailEditScale::MoveRow(int delta) {
  const int selected = ItemIndex();
  const int other = selected + delta;
  // Moving the first row up gives other = -1, and moving the last row down gives an index past the
  // end; both fail here and nothing changes.
  if (RowItem(selected) == nullptr || RowItem(other) == nullptr || other >= ItemCount()) return;
  if (ClearSelectionOnMove()) SelectClear();
  // The row source and the view are swapped at the same pair of indexes, so their order stays in
  // step.
  FRows->Exchange(selected, other);
  Exchange(selected, other);
  SelectRow(other);
  SaveRows();
}

// The numbers match the tool bar's tags: 0 add, 1 copy, 2 delete, 3 up, 4 down; any other tag is
// ignored.
void TListViewThumbnailEditScale::ItemByTag(int tag) {
  switch (tag) {
    case 0:
      ItemAdd();
      break;
    case 1:
      ItemCopy();
      break;
    case 2:
      ItemDelete();
      break;
    case 3:
      ItemUp();
      break;
    case 4:
      ItemDown();
      break;
    default:
      break;
  }
}

void TListViewThumbnailEditScale::AddEditShortcuts(bool withRename) {
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  FShortcuts.Add(Qt::Key_D, ssCtrl, [this] { ItemAdd(); });
  FShortcuts.Add(Qt::Key_C, ssCtrl, [this] { ItemCopy(); });
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  if (withRename) FShortcuts.Add(Qt::Key_F2, ssNone, [this] { ItemEditName(); });
}

void TListViewThumbnailEditScale::ItemEditName() { BeginEdit(ItemIndex()); }

void TListViewThumbnailEditScale::DoCaptionEdited(int item, const std::string& newCaption, bool& accept) {
  // The base class decides whether to accept first; only an accepted rename is written into the
  // row and saved.
  TListViewThumbnail::DoCaptionEdited(item, newCaption, accept);
  ThumbnailScaleItem* row = RowItem(item);
  if (!accept || row == nullptr) return;
  row->Name = newCaption;
  SaveRows();
}

// ---- zoom, wheel and keys ----

void TListViewThumbnailEditScale::ApplyZoomSize() {
  // ZoomIn, ZoomOut and SetZoomIndex keep FZoomIndex within 0 to kZoomCount-1, so this lookup
  // stays in range.
  const int side = kZoomSizes[FZoomIndex];
  SetThumbnailSize(TViewStyle::vsReport, side, side, true);
}

void TListViewThumbnailEditScale::ZoomIn() {
  // At the largest step nothing changes and OnZoomChange is not called.
  if (FZoomIndex + 1 >= kZoomCount) return;
  ++FZoomIndex;
  ApplyZoomSize();
  if (OnZoomChange) OnZoomChange(this, FZoomIndex);
}

void TListViewThumbnailEditScale::ZoomOut() {
  if (FZoomIndex <= 0) return;
  --FZoomIndex;
  ApplyZoomSize();
  if (OnZoomChange) OnZoomChange(this, FZoomIndex);
}

// Out-of-range values are ignored. Unlike ZoomIn and ZoomOut, this never calls OnZoomChange.
void TListViewThumbnailEditScale::SetZoomIndex(int index) {
  if (index < 0 || index >= kZoomCount) return;
  FZoomIndex = index;
  ApplyZoomSize();
}

void TListViewThumbnailEditScale::DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) {
  if (FZoomable && (shift & Qt::ControlModifier)) {
    // Zooming keeps an open crop editor open.
    if (wheelDelta > 0) ZoomIn();
    if (wheelDelta < 0) ZoomOut();
    handled = true;
    return;
  }
  // A plain wheel turn closes the crop editor before the base class scrolls.
  EndEditThumbnail();
  TListViewThumbnail::DoWheelScrollRequest(wheelDelta, shift, handled);
}

bool TListViewThumbnailEditScale::ViewKeyPress(QKeyEvent& event) {
  bool handled = false;
  // OnKeyDown is asked first, then the base class; shortcuts are tried only when neither handles
  // the key and shortcuts are enabled.
  if (OnKeyDown) OnKeyDown(this, event, handled);
  if (handled) return true;
  if (TListViewThumbnail::ViewKeyPress(event)) return true;
  return ShortcutsEnabled() && DispatchShortcut(FShortcuts, event);
}

}  // namespace p2
