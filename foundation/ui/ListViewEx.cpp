/*
 * A list widget that shows one model and delegate through two stacked views: a flat tree view for
 * the report style and a list view for the icon and list styles. Both views share the report's
 * selection model, so selection and current row carry across style changes. Column widths live in
 * the model; SyncHeader copies them into the header, and header drags copy back unless a sync is
 * running. The views pass keys, mouse, wheel and resize events to the *Hook methods. These drive
 * F2 caption editing, hot tracking, hints and a queued refit of column 1.
 */
#include "foundation/ui/ListViewEx.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTreeView>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/ui/ListCaptionEditor.h"
#include "foundation/ui/ListViewParts.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TListViewEx::TListViewEx(QWidget* parent) : QWidget(parent) {
  FModel = new TListViewModel(this);
  FDelegate = new TListViewDelegate(this);
  FReport = new TListReportView(this);
  FReport->setModel(FModel);
  FReport->setItemDelegate(FDelegate);
  // The tree view is set up as a flat list: no root decoration, no indentation and equal row
  // heights.
  FReport->setRootIsDecorated(false);
  FReport->setItemsExpandable(false);
  FReport->setUniformRowHeights(true);
  FReport->setAllColumnsShowFocus(true);
  FReport->setIndentation(0);
  FReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  FReport->setSelectionMode(QAbstractItemView::SingleSelection);
  // The views never open editors themselves; caption editing starts only through BeginEdit.
  FReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FReport->setFrameShape(QFrame::NoFrame);
  FReport->setMouseTracking(true);
  // Without the last section stretching, header sizes follow only the model's widths and
  // FitColumns.
  FReport->header()->setStretchLastSection(false);
  FReport->header()->setSectionsMovable(false);
  FReport->setTextElideMode(Qt::ElideRight);

  FIcons = new TListIconView(this);
  FIcons->setModel(FModel);
  FIcons->setItemDelegate(FDelegate);
  // Sharing the report's selection model is why every selection method below uses FReport's model
  // in either style.
  FIcons->setSelectionModel(FReport->selectionModel());
  FIcons->setSelectionMode(QAbstractItemView::SingleSelection);
  FIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FIcons->setFrameShape(QFrame::NoFrame);
  FIcons->setMouseTracking(true);
  FIcons->setResizeMode(QListView::Adjust);
  FIcons->setMovement(QListView::Static);
  FIcons->setWordWrap(false);

  auto* stack = new QStackedLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(FReport);
  stack->addWidget(FIcons);
  stack->setCurrentWidget(FReport);
  setFocusProxy(FReport);

  // Scrolling in either view reaches ViewScrolled, guarded against exceptions.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)}) {
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { RunGuarded([this] { ViewScrolled(); }); });
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { RunGuarded([this] { ViewScrolled(); }); });
  }
  // Header drags are written back to the model; ColumnsChangedFromHeader ignores the resizes that
  // SyncHeader itself causes.
  connect(FReport->header(), &QHeaderView::sectionResized, this, [this] { ColumnsChangedFromHeader(); });

  // As a child of the report viewport, the editor can be placed directly at a row's visualRect.
  FCaptionEditor = new TListCaptionEditor(FReport->viewport());
  FCaptionEditor->hide();
  FCaptionEditor->OnFinish = [this](bool accept) { FinishCaptionEdit(accept); };
}

TListViewEx::~TListViewEx() {
  // Cleared first so nothing the editor reports while being torn down calls back into this object.
  FCaptionEditor->OnFinish = nullptr;
  // The views ask the model for rows while they go; they must go first.
  delete FIcons;
  delete FReport;
}

// ---- rows ----

int TListViewEx::AddItem(const std::string& caption) { return FModel->AddItem(caption); }

void TListViewEx::DeleteItem(int index) { FModel->DeleteItem(index); }

void TListViewEx::UpdateItem(int index) {
  // Invalid indices such as -1 are ignored, so callers may pass "no row" freely.
  if (Items().ValidIndex(index)) FModel->RowsChanged(index, index);
}

void TListViewEx::UpdateItems() { FModel->RowsChanged(0, ItemCount() - 1); }

void TListViewEx::Clear() {
  // A running caption edit is cancelled before its row disappears.
  if (FCaptionEditing) FinishCaptionEdit(false);
  FModel->Clear();
  FModel->Images().Clear();
  // The hint and hot-row indices are reset so they point at no row of the cleared list.
  FLastIndex = -1;
  FHotIndex = -1;
}

int TListViewEx::Insert(int index) { return FModel->Insert(index); }

void TListViewEx::Exchange(int index1, int index2) { FModel->Exchange(index1, index2); }

std::string TListViewEx::Cells(int column, int row) { return FModel->Items().Cell(ColumnCount(), column, row); }

void TListViewEx::SetCells(int column, int row, const std::string& text) { FModel->SetCell(column, row, text); }

// ---- columns ----

void TListViewEx::AddColumn(const std::string& caption, int width, Qt::Alignment alignment) {
  FModel->AddColumn({caption, width, alignment});
  SyncHeader();
}

void TListViewEx::ClearColumns() {
  // With no columns there is nothing to clear or sync.
  if (ColumnCount() == 0) return;
  FModel->ClearColumns();
  SyncHeader();
}

int TListViewEx::ColumnWidth(int column) const { return FModel->ColumnWidth(column); }

void TListViewEx::SetColumnWidth(int column, int width) {
  // Columns outside the range are ignored.
  if (column < 0 || column >= ColumnCount()) return;
  FModel->SetColumnWidth(column, width);
  SyncHeader();
  FReport->viewport()->update();
}

std::vector<int> TListViewEx::ColumnWidths() const {
  std::vector<int> widths;
  widths.reserve(FModel->Columns().size());
  for (const TListColumn& c : FModel->Columns()) widths.push_back(c.Width);
  return widths;
}

void TListViewEx::SetColumnHeadersVisible(bool visible) { FReport->setHeaderHidden(!visible); }

void TListViewEx::SyncHeader() {
  FSyncingHeader = true;
  QHeaderView* header = FReport->header();
  // Only columns present in both model and header are resized. The flag makes the resulting
  // sectionResized signals no-ops.
  for (int i = 0; i < ColumnCount() && i < header->count(); ++i) header->resizeSection(i, ColumnWidth(i));
  FSyncingHeader = false;
}

void TListViewEx::ColumnsChangedFromHeader() {
  if (FSyncingHeader) return;
  QHeaderView* header = FReport->header();
  for (int i = 0; i < ColumnCount() && i < header->count(); ++i) FModel->SetColumnWidth(i, header->sectionSize(i));
  FReport->viewport()->update();
}

int TListViewEx::CaptionWidth(int column) const {
  const QFontMetrics header(FReport->header()->font());
  // Caption text width in the header font plus 16 pixels: a caption 60 pixels wide gives 76.
  return header.horizontalAdvance(QString::fromStdString(FModel->Columns()[static_cast<size_t>(column)].Caption)) + 16;
}

int TListViewEx::UseHeaderWidth(int column) const {
  int width = CaptionWidth(column);
  // The last column takes the larger of its caption width and FitColumnWidth's result for the
  // viewport width.
  if (column == ColumnCount() - 1) {
    const int rest = FitColumnWidth(ColumnWidths(), column, FReport->viewport()->width());
    return std::max(width, rest);
  }
  const QFontMetrics cells(font());
  // Every other column takes the widest of its caption width and each cell's text plus 12. For a
  // caption of 76 and cells of 40 and 90, the result is 102.
  for (int row = 0; row < ItemCount(); ++row)
    width = std::max(width, cells.horizontalAdvance(QString::fromStdString(Items().CellText(column, row))) + 12);
  return width;
}

void TListViewEx::AdjustColumnsToHeader() {
  // Only the last column is adjusted.
  if (ColumnCount() > 0) SetColumnWidth(ColumnCount() - 1, UseHeaderWidth(ColumnCount() - 1));
}

void TListViewEx::ColumnAlign(int column) {
  if (column >= 0 && column < ColumnCount()) SetColumnWidth(column, UseHeaderWidth(column));
}

void TListViewEx::AutoAdjustColumnWidth(int targetColumn) {
  if (targetColumn < 0 || targetColumn >= ColumnCount()) return;
  // Qt works in logical pixels, so the pixels-per-inch factor is 1.
  SetColumnWidth(targetColumn, StretchColumnWidth(ColumnWidths(), targetColumn, FReport->viewport()->width(),
                                                  CaptionWidth(targetColumn)));
}

// ---- view style and pictures ----

void TListViewEx::SetViewStyle(TViewStyle style) {
  // The caption editor sits on the report viewport, so a running edit is cancelled before the view
  // can change.
  if (FCaptionEditing) FinishCaptionEdit(false);
  FViewStyle = style;
  auto* stack = static_cast<QStackedLayout*>(layout());
  if (style == TViewStyle::vsReport) {
    stack->setCurrentWidget(FReport);
    setFocusProxy(FReport);
  } else {
    // vsIcon gives icon mode flowing left to right, vsList gives list mode flowing top to bottom,
    // and any other non-report style gives list mode flowing left to right.
    FIcons->setViewMode(style == TViewStyle::vsIcon ? QListView::IconMode : QListView::ListMode);
    FIcons->setFlow(style == TViewStyle::vsList ? QListView::TopToBottom : QListView::LeftToRight);
    FIcons->setWrapping(true);
    FIcons->setIconSize(Images().Size());
    stack->setCurrentWidget(FIcons);
    setFocusProxy(FIcons);
  }
  FModel->Relayout();
}

void TListViewEx::EnableIcons(TViewStyle style, int iconSize) {
  SetViewStyle(style);
  SetImageSize(iconSize);
}

void TListViewEx::DisableIcons() {
  // Only the views' icon sizes drop to zero; the image list keeps its size.
  FIcons->setIconSize(QSize(0, 0));
  FReport->setIconSize(QSize(0, 0));
}

void TListViewEx::SetImageSizeWH(int width, int height) {
  TImageList& images = Images();
  images.SetSize(width, height);
  FIcons->setWordWrap(false);
  FIcons->setIconSize(images.Size());
  FReport->setIconSize(images.Size());
  FModel->Relayout();
}

int TListViewEx::RowHeight() const {
  // Without a sized image list a row is the font height plus 8. With one, it is the larger of the
  // image height and font height plus 4. For a 13-pixel font this gives 21 with no images, 17 with
  // 16-pixel images and 32 with 32-pixel images.
  const int text = fontMetrics().height() + 8;
  const TImageList& images = FModel->Images();
  if (!images.Sized()) return text;
  return std::max(images.Height(), fontMetrics().height() + 4);
}

int TListViewEx::ItemHeight() const {
  if (ItemCount() > 0) {
    // The first row's drawn rectangle gives the real height. An empty or not yet laid out list
    // falls back to font height plus 8.
    const QRect r = FReport->visualRect(FModel->index(0, 0));
    if (r.isValid() && r.height() > 0) return r.height();
  }
  return fontMetrics().height() + 8;
}

void TListViewEx::SetItemHeight(int height) {
  FItemHeight = height;
  // Row height is set through a 1-pixel-wide image size of that height, which also sets both
  // views' icon sizes.
  SetImageSizeWH(1, height);
}

int TListViewEx::GetViewHeight() const {
  // A hidden header still counts as 20 pixels; a visible one uses its size hint.
  const int headerHeight = FReport->isHeaderHidden() ? 20 : FReport->header()->sizeHint().height();
  int rowHeight = fontMetrics().height() + 6;
  if (ItemCount() > 0) {
    const QRect r = FReport->visualRect(FModel->index(0, 0));
    if (r.isValid() && r.height() > 0) rowHeight = r.height();
  }
  return ViewHeight(headerHeight, rowHeight, ItemCount());
}

// ---- selection and scrolling ----

void TListViewEx::SetMultiSelect(bool on) {
  FMultiSelect = on;
  // Multi-select uses extended selection (Shift and Ctrl clicks) in both views.
  const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  FReport->setSelectionMode(mode);
  FIcons->setSelectionMode(mode);
}

void TListViewEx::SelectAll() {
  // Ignored in single-select mode.
  if (FMultiSelect) FReport->selectAll();
}

void TListViewEx::SelectClear() { FReport->selectionModel()->clearSelection(); }

bool TListViewEx::Selected(int index) const {
  return Items().ValidIndex(index) && FReport->selectionModel()->isRowSelected(index, {});
}

void TListViewEx::SetSelected(int index, bool selected) {
  if (!Items().ValidIndex(index)) return;
  const auto flags =
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
  FReport->selectionModel()->select(FModel->index(index, 0), flags);
}

int TListViewEx::ItemIndex() const {
  const QItemSelectionModel* selection = FReport->selectionModel();
  const QModelIndex current = selection->currentIndex();
  // The current row wins if it is selected; otherwise the lowest selected row is used, and -1 when
  // none is selected. With current row 4 unselected and rows 7 and 2 selected, the result is 2.
  if (current.isValid() && selection->isRowSelected(current.row(), {})) return current.row();
  const QModelIndexList rows = selection->selectedRows();
  int first = -1;
  for (const QModelIndex& r : rows)
    if (first < 0 || r.row() < first) first = r.row();
  return first;
}

void TListViewEx::SetItemIndex(int index) {
  QItemSelectionModel* selection = FReport->selectionModel();
  if (!Items().ValidIndex(index)) {
    selection->clearSelection();
    // The current index is cleared as well, so ItemIndex returns -1 afterwards.
    selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return;
  }
  // The row becomes both the only selection and the current row.
  selection->setCurrentIndex(FModel->index(index, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TListViewEx::TopIndex() const {
  // The row at the top-left corner; the icon view's point is offset by its spacing. When no row is
  // there the invalid index gives -1.
  if (FViewStyle == TViewStyle::vsReport) return FReport->indexAt(QPoint(1, 1)).row();
  return FIcons->indexAt(QPoint(FIcons->spacing() + 1, FIcons->spacing() + 1)).row();
}

void TListViewEx::SetTopIndex(int index) {
  if (!Items().ValidIndex(index)) return;
  const QModelIndex target = FModel->index(index, 0);
  // The current row moves without touching the selection. The row is then only scrolled into view,
  // not necessarily to the top.
  FReport->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  if (FViewStyle == TViewStyle::vsReport)
    FReport->scrollTo(target, QAbstractItemView::EnsureVisible);
  else
    FIcons->scrollTo(target, QAbstractItemView::EnsureVisible);
}

void TListViewEx::SetHorzScrollBarVisible(bool visible) {
  // Only the report view's scroll bar is affected.
  FReport->setHorizontalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TListViewEx::SetVertScrollBarVisible(bool visible) {
  FReport->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int TListViewEx::HorizontalScroll() const { return FReport->horizontalScrollBar()->value(); }

void TListViewEx::ScrollHorizontally(int delta) {
  QScrollBar* bar = FReport->horizontalScrollBar();
  // The scroll bar clamps the new value to its range.
  bar->setValue(bar->value() + delta);
}

// ---- drawing ----

void TListViewEx::SetRowColorStriped(bool striped) {
  FRowColorStriped = striped;
  // Striping switches owner drawing on or off with it.
  SetOwnerDraw(striped);
}

void TListViewEx::SetOwnerDraw(bool on) {
  FOwnerDraw = on;
  FReport->viewport()->update();
}

TItemDrawState TListViewEx::DrawState(int index) const {
  TItemDrawState state;
  state.Selected = Selected(index);
  state.Focused = FReport->selectionModel()->currentIndex().row() == index;
  // A row counts as hot only while hot tracking is on.
  state.Hot = FHotTrack && FHotIndex == index;
  return state;
}

void TListViewEx::PaintRow(QPainter& canvas, const QRect& rowRect, int index) const {
  if (!Items().ValidIndex(index)) return;
  // DrawItem is not const, so the const_cast lets this const painting path call it.
  const_cast<TListViewEx*>(this)->DrawItem(canvas, rowRect, index, DrawState(index));
}

void TListViewEx::DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) {
  FDelegate->PaintStripedRow(canvas, rowRect, index, state);
}

// ---- hints, wheel, caption editing ----

void TListViewEx::DoGetHint(int index, std::string& hint) {
  if (OnGetHint) OnGetHint(this, index, hint);
}

void TListViewEx::UpdateHint(int x, int y) {
  const int index = ItemAt(QPoint(x, y));
  // With no row under the pointer, the cached hint is left unchanged.
  if (index < 0) return;
  std::string hint;
  DoGetHint(index, hint);
  // Only the cached row and text are updated here; nothing is shown.
  if (index != FLastIndex || hint != FLastHintText) {
    FLastIndex = index;
    FLastHintText = hint;
  }
}

void TListViewEx::DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) {
  if (OnWheelScrollRequest) OnWheelScrollRequest(this, wheelDelta, shift, handled);
}

void TListViewEx::DoCaptionEditBegin(int item, bool& allowEdit) {
  // The menu is held aside during an edit. The check stops a second call from overwriting a menu
  // already held with null.
  if (!FHeldMenu) {
    FHeldMenu = FMenu;
    FMenu = nullptr;
  }
  FCaptionEditing = true;
  // allowEdit comes in true, and the handler can set it false to refuse.
  if (OnCaptionEditBegin) OnCaptionEditBegin(this, item, allowEdit);
}

void TListViewEx::EndCaptionEditing() {
  if (FHeldMenu) {
    FMenu = FHeldMenu;
    FHeldMenu = nullptr;
  }
  FCaptionEditing = false;
}

void TListViewEx::DoCaptionEdited(int item, const std::string& newCaption, bool& accept) {
  EndCaptionEditing();
  if (OnCaptionEdited) OnCaptionEdited(this, item, newCaption, accept);
}

void TListViewEx::BeginEdit(int index) {
  // Edits run only in report style, on a valid row, when not read-only and with no edit already
  // running.
  if (!Items().ValidIndex(index) || FReadOnly || FViewStyle != TViewStyle::vsReport || FCaptionEditing) return;
  SetItemIndex(index);
  FReport->setFocus();
  bool allow = true;
  DoCaptionEditBegin(index, allow);
  if (!allow) {
    // A refused edit never started: the menu comes back at once.
    EndCaptionEditing();
    return;
  }
  FCaptionRow = index;
  // The row is scrolled into view before its rectangle is measured, so the editor lands on it.
  FReport->scrollTo(FModel->index(index, 0));
  QRect r = FReport->visualRect(FModel->index(index, 0));
  FCaptionEditor->setGeometry(r);
  FCaptionEditor->setText(QString::fromStdString(Item(index).Caption));
  FCaptionEditor->selectAll();
  FCaptionEditor->show();
  FCaptionEditor->setFocus(Qt::OtherFocusReason);
}

void TListViewEx::FinishCaptionEdit(bool accept) {
  // FCaptionRow is reset before any callback, so a second call during this one (for example from
  // the editor losing focus as it hides) returns here.
  if (!FCaptionEditing || FCaptionRow < 0) return;
  const int row = FCaptionRow;
  FCaptionRow = -1;
  // Escape hands the old caption back; nothing is renamed to an empty text.
  const std::string text =
      accept ? FCaptionEditor->text().toStdString() : (Items().ValidIndex(row) ? Item(row).Caption : std::string());
  OutputDebug(accept ? "New Caption = " + text : std::string("キャプション編集: キャンセル"));
  // The OnCaptionEdited handler may set this false to keep the old caption.
  bool accepted = accept;
  DoCaptionEdited(row, text, accepted);
  // The row is checked again because the handler may have removed it.
  if (accepted && Items().ValidIndex(row)) {
    Item(row).Caption = text;
    UpdateItem(row);
  }
  const bool hadFocus = FCaptionEditor->hasFocus();
  FCaptionEditor->hide();
  // Focus returns to the report only if the editor held it, so focus elsewhere is not taken.
  if (hadFocus) FReport->setFocus();
}

// ---- input routed from the views ----

bool TListViewEx::ViewKeyPressHook(QKeyEvent& event) { return ViewKeyPress(event); }
void TListViewEx::ViewDoubleClickHook(const QPoint& pos) { ViewDoubleClick(pos); }
void TListViewEx::ViewMouseMoveHook(const QPoint& pos) { ViewMouseMove(pos); }
void TListViewEx::ViewMouseLeaveHook() { ViewMouseLeave(); }
void TListViewEx::ViewResizedHook() { ViewResized(); }

bool TListViewEx::ViewWheelHook(QWheelEvent& event) {
  bool handled = false;
  // Shift and Ctrl from both the application state and the event are merged, and all other
  // modifiers are dropped.
  const Qt::KeyboardModifiers shift = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  DoWheelScrollRequest(event.angleDelta().y(), shift | (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)),
                       handled);
  return handled;
}

bool TListViewEx::ViewKeyPress(QKeyEvent& event) {
  // F2 with no modifier edits the current row's caption. BeginEdit ignores -1, and the key is
  // consumed even when the edit is refused.
  if (event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier) {
    BeginEdit(ItemIndex());
    return true;
  }
  return false;
}

void TListViewEx::ViewDoubleClick(const QPoint&) {}

void TListViewEx::ViewMouseMove(const QPoint& pos) {
  if (FHotTrack) {
    const int hot = ItemAt(pos);
    // Only the old and new hot rows are repainted; UpdateItem ignores -1 for either.
    if (hot != FHotIndex) {
      const int old = FHotIndex;
      FHotIndex = hot;
      UpdateItem(old);
      UpdateItem(hot);
    }
  }
  // Hints are tracked even when hot tracking is off.
  UpdateHint(pos.x(), pos.y());
}

void TListViewEx::ViewMouseLeave() {
  // The row under a pointer that has gone is no longer lit.
  const int old = FHotIndex;
  FHotIndex = -1;
  // UpdateItem skips this when no row was hot (-1).
  UpdateItem(old);
}

void TListViewEx::ViewScrolled() {}

// The stretching column is fitted; columns that cannot shrink further
// (never below their caption) scroll sideways with the scroll bar.
void TListViewEx::ViewResized() { QueueFitColumns(); }

void TListViewEx::QueueFitColumns() {
  // Several resizes before the event loop runs fold into one FitColumns call.
  if (FFitQueued) return;
  FFitQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before fitting, so a resize caused by the fit can queue another.
        FFitQueued = false;
        RunGuarded([this] { FitColumns(); });
      },
      Qt::QueuedConnection);
}

// Column 1 is the one stretched to the viewport; with fewer than two columns AutoAdjustColumnWidth
// does nothing.
void TListViewEx::FitColumns() { AutoAdjustColumnWidth(1); }

// ---- geometry ----

QLineEdit* TListViewEx::CaptionEditor() const { return FCaptionEditor; }

QWidget* TListViewEx::Viewport() const {
  return FViewStyle == TViewStyle::vsReport ? FReport->viewport() : FIcons->viewport();
}

// The point is in the current view's viewport coordinates; -1 means no row.
int TListViewEx::ItemAt(const QPoint& viewportPos) const {
  const QModelIndex index =
      FViewStyle == TViewStyle::vsReport ? FReport->indexAt(viewportPos) : FIcons->indexAt(viewportPos);
  return index.isValid() ? index.row() : -1;
}

QRect TListViewEx::ItemRect(int index) const {
  if (!Items().ValidIndex(index)) return {};
  if (FViewStyle != TViewStyle::vsReport) return FIcons->visualRect(FModel->index(index, 0));
  const QRect first = FReport->visualRect(FModel->index(index, 0));
  if (!first.isValid()) return {};
  const int scroll = HorizontalScroll();
  // In report style the row spans all columns, shifted left by the horizontal scroll. With a
  // scroll of 30 and a last column ending at 400, it starts at -30 and is 400 wide; the width is
  // never below 1.
  return QRect(-scroll, first.top(), std::max(ColumnRight(ColumnCount() - 1), 1), first.height());
}

}  // namespace p2
