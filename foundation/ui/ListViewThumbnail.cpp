/*
 * Produces list-view thumbnails in small paced steps. StartFill arms a single-shot QTimer; each
 * timeout runs StepThumbnails, which lets FWalk pick the next row whose flag in FThumbReady is
 * false, hands it to HandleThumbnailRequest and re-arms the timer. In the icon views the picture
 * painted into the shared FBitmap is copied into the image list and the row keeps its image index,
 * while DrawItem paints a row's picture into FBitmap on each draw. Callers wrap item changes in
 * BeginItems, which stops filling and records the row to resume from, and EndItems, which rebuilds
 * the single column and restarts filling there.
 */
#include "foundation/ui/ListViewThumbnail.h"

#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/ui/BitmapQt.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {
// FBitmap's side until SetThumbnailSize chooses a size.
constexpr int kDefaultThumbnailSide = 96;
constexpr int kUnselectedShade = 40;  // opacity of the black laid over unselected rows
constexpr TColor32 kWhite = 0xFFFFFFFF;
// Thickness of the navy frame around a selected icon.
constexpr int kSelectionFramePx = 2;

QRect ToQRect(const TCellBox& box) { return {box.Left, box.Top, box.Width, box.Height}; }

// The icon view's cells: each thumbnail in the same fixed cell, drawn as it
// is (never tinted), with a navy frame and caption when selected.
class TThumbnailIconDelegate : public QStyledItemDelegate {
 public:
  // The owner is the delegate's QObject parent, so the delegate is deleted with it.
  explicit TThumbnailIconDelegate(TListViewThumbnail* owner) : QStyledItemDelegate(owner), FOwner(owner) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Outside the icon view the default item size applies; in it every cell has the same size,
    // from the image list's size and the font height, matching the grid size SetThumbnailSize
    // sets.
    if (!IconCells()) return QStyledItemDelegate::sizeHint(option, index);
    const TThumbnailCell cell = Cell(option.fontMetrics.height());
    return {cell.Width, cell.Height};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!IconCells()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->save();
    // A failing paint is caught inside the guard, and save/restore undoes the render hint and pen
    // either way.
    RunGuarded([&] { PaintCell(*painter, option, index); });
    painter->restore();
  }

 private:
  bool IconCells() const { return FOwner->ViewStyle() == TViewStyle::vsIcon; }
  TThumbnailCell Cell(int textHeight) const {
    return ThumbnailCell(FOwner->Images().Width(), FOwner->Images().Height(), textHeight);
  }
  void PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TThumbnailCell cell = Cell(option.fontMetrics.height());
    const QRect picture = ToQRect(cell.Picture).translated(option.rect.topLeft());
    const QRect label = ToQRect(cell.Label).translated(option.rect.topLeft());
    const bool selected = option.state & QStyle::State_Selected;
    const QPixmap pixmap = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
    // A row with no decoration pixmap gets only its caption.
    if (!pixmap.isNull()) {
      // Fitted into the picture box with aspect kept and centred: a 200x100 pixmap in a 96x96 box
      // draws at 96x48, 24 pixels down.
      QRect target(QPoint(0, 0), pixmap.size().scaled(picture.size(), Qt::KeepAspectRatio));
      target.moveCenter(picture.center());
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawPixmap(target, pixmap);
    }
    if (selected) {
      // A frame just outside the picture, clear of its pixels.
      const int px = kSelectionFramePx;
      // outer lies px + 1 outside the picture on each side and the bands are px thick, so one
      // pixel of gap separates frame and picture.
      const QRect outer = picture.adjusted(-px - 1, -px - 1, px + 1, px + 1);
      const QColor navy = ToQColor(clNavy);
      painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), px), navy);
      painter.fillRect(QRect(outer.left(), outer.bottom() - px + 1, outer.width(), px), navy);
      painter.fillRect(QRect(outer.left(), outer.top(), px, outer.height()), navy);
      painter.fillRect(QRect(outer.right() - px + 1, outer.top(), px, outer.height()), navy);
      // The label background turns navy too, and the caption is drawn white over it.
      painter.fillRect(label, navy);
    }
    painter.setPen(selected ? Qt::white : Qt::black);
    const QString text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, label.width() - 4);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }

  TListViewThumbnail* FOwner;
};

}  // namespace

TListViewThumbnail::TListViewThumbnail(QWidget* parent) : TListViewEx(parent) {
  // Owner-drawn rows go through DrawItem, icon cells through the delegate; FBitmap gets a default
  // size so DrawItem has a non-empty bitmap before SetThumbnailSize.
  SetOwnerDraw(true);
  DisableIcons();
  IconView()->setItemDelegate(new TThumbnailIconDelegate(this));
  FBitmap.Resize(kDefaultThumbnailSide, kDefaultThumbnailSide);
  // Single-shot: each step decides when the next one runs.
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    const TFailureOwner owner(this);
    StepThumbnails();
  });
}

TListViewThumbnail::~TListViewThumbnail() { StopFill(); }

// ---- ready flags ----

bool TListViewThumbnail::ThumbReady(int index) const {
  // Indexes past the vector count as not ready, so rows without a flag still get pictures.
  return index >= 0 && index < static_cast<int>(FThumbReady.size()) && FThumbReady[static_cast<size_t>(index)];
}

void TListViewThumbnail::SetThumbReady(int index, bool ready) {
  if (index < 0) return;
  // The vector grows on demand with false entries: setting index 5 on a 3-entry vector adds
  // entries 3 to 5.
  if (index >= static_cast<int>(FThumbReady.size())) FThumbReady.resize(static_cast<size_t>(index) + 1, false);
  FThumbReady[static_cast<size_t>(index)] = ready;
}

// One false flag per current item.
void TListViewThumbnail::ResetThumbReady() { FThumbReady.assign(static_cast<size_t>(ItemCount()), false); }

// ---- filling ----

void TListViewThumbnail::StartFill(int nextIndex) {
  // Any running fill is stopped first, so only one walk runs; start(0) runs the first step on the
  // next pass of the event loop.
  StopFill();
  FWalk.Start();
  FWalk.SetNextIndex(nextIndex);
  FTimer.start(0);
}

void TListViewThumbnail::StopFill() {
  FTimer.stop();
  FWalk.Stop();
}

TThumbnailWalk::TStep TListViewThumbnail::StepThumbnails() {
  // FWalk decides from the item count and the ready flags; Idle polls again after kIdlePollMs,
  // Request makes one picture and pauses kRequestPauseMs while the walk runs, Finished leaves the
  // timer stopped.
  const auto action = FWalk.Next(ItemCount(), [this](int index) { return ThumbReady(index); });
  switch (action.Step) {
    case TThumbnailWalk::TStep::Idle:
      FTimer.start(kIdlePollMs);
      break;
    case TThumbnailWalk::TStep::Request:
      FDrawComplete = false;
      HandleThumbnailRequest(action.Index);
      FWalk.Done(action.Index, ItemCount());
      if (FWalk.Running()) FTimer.start(kRequestPauseMs);
      break;
    case TThumbnailWalk::TStep::Finished:
      FTimer.stop();
      break;
  }
  return action.Step;
}

void TListViewThumbnail::HandleThumbnailRequest(int index) {
  // Out-of-range indexes still set FDrawComplete, so every request completes.
  if (index >= 0 && index < ItemCount()) {
    FDrawIndex = index;
    // The row counts as done even when its picture fails, so the rest of the
    // list keeps filling.
    SetThumbReady(index, true);
    // Only the non-report views store a picture, since DrawItem paints one at draw time; the guard
    // keeps one failing picture from stopping the walk.
    if (ViewStyle() != TViewStyle::vsReport) RunGuarded([&] { StorePicture(index); });
    UpdateItem(index);
  }
  FDrawComplete = true;
}

void TListViewThumbnail::StorePicture(int index) {
  // The handler paints into the shared FBitmap at its current size.
  DoGetDisplayBitmap(index, FBitmap);
  TImageList& icons = Images();
  // A picture made anew replaces the row's old one.
  const int old = Item(index).ImageIndex;
  // Deleting an image shifts every later image down by one, so rows pointing past it are
  // decremented: with images 0, 1, 2 and image 1 deleted, the row on 2 moves to 1.
  if (icons.ValidIndex(old)) {
    icons.Delete(old);
    for (int row = 0; row < ItemCount(); ++row)
      if (Item(row).ImageIndex > old) --Item(row).ImageIndex;
    // Left at -1 if the Add below throws, so no stale index remains.
    Item(index).ImageIndex = -1;
  }
  // A deep copy: the wrap shares FBitmap's pixels, which the next row paints over.
  Item(index).ImageIndex = icons.Add(QPixmap::fromImage(WrapBitmap(FBitmap).copy()));
}

// ---- sizes and rows ----

void TListViewThumbnail::SetThumbnailSize(TViewStyle style, int height, int width, bool thumbnailVisible) {
  // A width or height of zero or less keeps the bitmap size, the image indexes and the ready
  // flags.
  FDrawThmbnail = thumbnailVisible;
  DisableIcons();
  Images().Clear();
  SetViewStyle(style);
  if (width > 0 && height > 0) {
    int bitmapWidth = width, bitmapHeight = height;
    if (style == TViewStyle::vsReport) {
      // Drawn at double resolution and scaled down into the row.
      const double factor = 2.0 * devicePixelRatioF();
      bitmapWidth = static_cast<int>(std::lround(width * factor));
      bitmapHeight = static_cast<int>(std::lround(height * factor));
    }
    FBitmap.Resize(bitmapWidth, bitmapHeight);
    SetImageSizeWH(width, height);
    if (style == TViewStyle::vsIcon) {
      // Fixed cells: a row keeps its place while its picture arrives, and
      // long captions never push their neighbours aside.
      const TThumbnailCell cell = ThumbnailCell(width, height, fontMetrics().height());
      IconView()->setGridSize(QSize(cell.Width, cell.Height));
      IconView()->setTextElideMode(Qt::ElideRight);
    } else {
      // The other views drop the fixed grid.
      IconView()->setGridSize(QSize());
    }
    // The old image indexes pointed into the cleared list, so every row drops its index.
    for (int row = 0; row < ItemCount(); ++row) Item(row).ImageIndex = -1;
    ResetThumbReady();
  }
  update();
  // Filling restarts from row 0 only when thumbnails are shown and rows exist.
  if (FDrawThmbnail && ItemCount() > 0) StartFill(0);
}

void TListViewThumbnail::BeginItems(int index) {
  SetColumnHeadersVisible(false);
  StopFill();
  // FDrawIndex is where EndItems resumes filling; -1 means after the existing rows, so only rows
  // appended from now are filled.
  FDrawIndex = index == -1 ? ItemCount() : index;
}

void TListViewThumbnail::AddFileItem(const std::string& fileName, int index) {
  // A negative index appends, otherwise the row is inserted at index; a negative result means no
  // row was made.
  const int row = index < 0 ? AddItem() : Insert(index);
  if (row < 0) return;
  // Inserting inside the flag vector shifts later flags along with their rows; past its end the
  // flag is set by index.
  if (index >= 0 && index < static_cast<int>(FThumbReady.size()))
    FThumbReady.insert(FThumbReady.begin() + index, false);
  else
    SetThumbReady(row, false);
  Item(row).ImageIndex = -1;
  // The caption defaults to the file name without folder and last extension, so "a/b.c.png" gives
  // "b.c"; the handler may replace it.
  std::string caption = std::filesystem::path(fileName).stem().string();
  DoGetDisplayText(row, 0, caption);
  Item(row).Caption = caption;
  for (int column = 1; column < ColumnCount(); ++column) {
    std::string text;
    DoGetDisplayText(row, column, text);
    // SubItems[column - 1] holds column `column`, so the list is padded before the write.
    Item(row).PadSubItems(static_cast<size_t>(column));
    Item(row).SubItems[static_cast<size_t>(column - 1)] = text;
  }
  UpdateItem(row);
}

void TListViewThumbnail::EndItems() {
  // Rebuilt as one unnamed column fitted to the view.
  ClearColumns();
  AddColumn("", 50);
  AdjustColumnsToHeader();
  FitColumns();
  // Filling restarts at FDrawIndex only when that row exists.
  if (FDrawThmbnail && FDrawIndex < ItemCount()) StartFill(FDrawIndex);
}

void TListViewThumbnail::Refresh() {
  // BeginItems(0) makes EndItems restart filling from the first row.
  BeginItems(0);
  Images().Clear();
  for (int row = 0; row < ItemCount(); ++row) Item(row).ImageIndex = -1;
  ResetThumbReady();
  EndItems();
  UpdateItems();
  update();
}

void TListViewThumbnail::ReLoadThumbnail(int index) {
  BeginItems(index);
  // The old picture stays until the new one replaces it; every row from
  // here on is made anew.
  for (int row = std::max(index, 0); row < ItemCount(); ++row) SetThumbReady(row, false);
  EndItems();
}

void TListViewThumbnail::ResetThumbnail(int index) {
  if (index == -1) return;
  SetThumbReady(index, false);
  // The walk restarts from row 0 with only this row's flag cleared.
  BeginItems(0);
  EndItems();
}

// ---- events ----

void TListViewThumbnail::DoGetDisplayText(int index, int column, std::string& text) {
  // Without a handler the text stays as passed in.
  if (OnGetDisplayText) OnGetDisplayText(this, index, column, text);
}

void TListViewThumbnail::DoGetDisplayBitmap(int index, Bitmap& bitmap) {
  // Without a handler the bitmap stays as it is.
  if (OnGetDisplayBitmap) OnGetDisplayBitmap(this, index, bitmap);
}

// ---- drawing ----

void TListViewThumbnail::FitColumns() { AutoAdjustColumnWidth(0); }

void TListViewThumbnail::DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) {
  const bool selected = state.Selected || state.Focused;
  canvas.fillRect(rowRect, StripedRowBrush(index, selected));
  const int rowHeight = rowRect.height();
  // The picture is painted anew on each draw: a white fill, then the handler.
  if (FDrawThmbnail && !FBitmap.Empty()) {
    FBitmap.Fill(kWhite);
    RunGuarded([&] { DoGetDisplayBitmap(index, FBitmap); });
    QImage picture = WrapBitmap(FBitmap);
    // The QImage shares FBitmap's pixels, so the translucent black shade lands in FBitmap and is
    // overwritten by the next draw's white fill.
    if (!selected) {
      QPainter shade(&picture);
      shade.fillRect(picture.rect(), QColor(0, 0, 0, kUnselectedShade));
    }
    // Fits the bitmap into a rowHeight square at the row's left: a 64x48 bitmap in a 32-pixel row
    // draws at 32x24.
    const double scale =
        std::min(static_cast<double>(rowHeight) / FBitmap.Width(), static_cast<double>(rowHeight) / FBitmap.Height());
    const QRectF target(rowRect.left(), rowRect.top(), FBitmap.Width() * scale, FBitmap.Height() * scale);
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(target, picture);
    canvas.restore();
  }
  std::string text = Item(index).Caption;
  RunGuarded([&] { DoGetDisplayText(index, 0, text); });
  // Text starts 8 pixels right of the rowHeight-wide picture square.
  const QRect textRect = rowRect.adjusted(rowHeight + 8, 0, 0, 0);
  const QString shown = canvas.fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideRight, textRect.width());
  canvas.setPen(selected ? Qt::white : Qt::black);
  // Drawn as it is: an "&" in a file name stays visible.
  canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace p2
