/*
 * Turns the owner-drawn list view into an in-place cell editor. A double click, or Return on the
 * selected row, opens the registry's editor for the cell's settings entry over that cell. A commit
 * writes the text back through SetCells and OnChange; a cancel, a scroll or a wheel turn closes
 * the editor without writing. Settings are found per row, or per column in the horizontal style,
 * optionally through the visible-index list. Both end paths meet in EndEdit, which restores the
 * popup menu and the focus.
 */
#include "foundation/ui/ListViewEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTreeView>

#include <algorithm>

#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TListViewEdit::TListViewEdit(QWidget* parent) : TListViewEx(parent) {
  // Mouse tracking delivers moves without a pressed button, which keeps the pointer position for
  // Column() and the cell hints current.
  SetOwnerDraw(true);
  Viewport()->setMouseTracking(true);
}

TListViewEdit::~TListViewEdit() {
  // An editor shown inside this view must not outlive it.
  FreeOwnEditor();
}

void TListViewEdit::FreeOwnEditor() {
  TListViewEditPlugin* editor = ListViewEditPlugins().EditInstance();
  // Only an editor parented to this viewport is freed; an editor shown in another view is left
  // alone.
  if (editor && editor->Parent == ReportView()->viewport()) ListViewEditPlugins().ClearInstances();
}

TListViewRowItem* TListViewEdit::GetSettings(int index) {
  if (index < 0) return nullptr;
  while (FRowSettings.Count() <= index) FRowSettings.AddNew();
  return FRowSettings.GetRows(index);
}

TListViewRowItem* TListViewEdit::CellSettings(int column, int row) {
  const int position = FFixedStyle == TListViewEditFixedStyle::fsHorizontal ? column : row;
  // When the visible-index list has entries, the position is mapped through it to the settings
  // index.
  const int index = FVisibleIndexes.Count() > 0 ? FVisibleIndexes.GetRows(position) : position;
  return GetSettings(index);
}

int TListViewEdit::Column() const {
  if (!FMouseKnown) return -1;
  return ColumnAt(ColumnWidths(), FMousePos.x(), HorizontalScroll());
}

int TListViewEdit::KeyboardColumn() const {
  const int column = Column();
  if (column >= 0) return column;
  // Column 0 of the fixed-column style cannot be edited, so the keyboard opens column 1 there
  // instead.
  return FFixedStyle == TListViewEditFixedStyle::fsVerticalFixedColumn ? 1 : 0;
}

QRect TListViewEdit::EditRect(int column, int row) const {
  if (column < 0 || column >= ColumnCount() || !Items().ValidIndex(row)) return {};
  const QRect bounds = ItemRect(row);
  if (!bounds.isValid()) return {};
  const int left = ColumnLeft(column) - HorizontalScroll();
  return QRect(left, bounds.top(), ColumnWidth(column), bounds.height());
}

void TListViewEdit::EnsureEditingColumnVisible(int colLeft, int colRight) {
  const int delta = EnsureVisibleDelta(colLeft, colRight, HorizontalScroll(), Viewport()->width());
  if (delta != 0) ScrollHorizontally(delta);
}

void TListViewEdit::ScrollToColumn(int column) {
  const int delta = ScrollToColumnDelta(ColumnWidths(), column, HorizontalScroll());
  if (delta != 0) ScrollHorizontally(delta);
}

bool TListViewEdit::EditBegin(int editColumn) {
  const int column = editColumn == -1 ? Column() : editColumn;
  if (FEdited) CancelEdit();
  // The requested column and the selected row are stored before the checks, so EditColumn and
  // EditIndex reflect the last request even when no editor opens.
  FEditColumn = column;
  FEditIndex = ItemIndex();
  if (column < 0 || column >= ColumnCount()) return false;
  if (FFixedStyle == TListViewEditFixedStyle::fsVerticalFixedColumn && column == 0) return false;
  if (ViewStyle() == TViewStyle::vsReport) {
    const int left = ColumnLeft(column);
    EnsureEditingColumnVisible(left, left + ColumnWidth(column));
  }
  FEdited = true;
  const QRect r = EditRect(column, FEditIndex);
  if (FEditIndex < 0) return false;  // stays open without an editor until the next scroll or edit

  // OnChanging may rewrite the text before it reaches the settings entry that the editor reads.
  std::string text = Cells(column, FEditIndex);
  DoChanging(text, column, FEditIndex);
  TListViewRowItem* row = CellSettings(column, FEditIndex);
  row->Value = text;
  row->Data = Item(FEditIndex).Data;
  // The view's popup menu is removed while editing and put back by EndEdit; FPopMenu holds the
  // menu only while it is removed.
  if (!FPopMenu) {
    FPopMenu = PopupMenu();
    SetPopupMenu(nullptr);
  }
  TListViewEditPluginList& registry = ListViewEditPlugins();
  // The registry's hook points at this view only for the duration of BeginEdit and is reset on
  // every exit, an exception included, so the registry never keeps this pointer.
  registry.OnSettingInstance = [this](TListViewEditPlugin* instance) { DoSettingInstance(instance); };
  QWidget* component = nullptr;
  try {
    registry.BeginEdit(
        ReportView()->viewport(), component, row->EditType, r, *row,
        [this](TListViewEditPlugin*, const std::string& editStr) { EditCommitted(editStr); },
        [this](TListViewEditPlugin*) { EditCancelled(); });
  } catch (...) {
    registry.OnSettingInstance = nullptr;
    throw;
  }
  registry.OnSettingInstance = nullptr;
  FComponentEdit = component;
  return false;
}

void TListViewEdit::EndEdit() {
  FEdited = false;
  if (FComponentEdit) FComponentEdit->hide();
  if (FPopMenu) {
    SetPopupMenu(FPopMenu);
    FPopMenu = nullptr;
  }
  // Take the focus back only from the editor, never from a widget the user moved to.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || (FComponentEdit && WidgetIsInside(focus, FComponentEdit)) || WidgetIsInside(focus, this)) setFocus();
}

void TListViewEdit::EditCommitted(const std::string& text) {
  if (!FEdited) return;
  const int column = FEditColumn, index = FEditIndex;
  // FEdited is cleared before the write and the handler, so a second commit or cancel that arrives
  // meanwhile returns early.
  FEdited = false;
  SetCells(column, index, text);
  DoChange(text, column, index);
  EndEdit();
  Viewport()->update();
}

void TListViewEdit::EditCancelled() {
  if (!FEdited) return;
  EndEdit();
}

void TListViewEdit::CancelEdit() {
  if (!FEdited) return;
  // Freeing the editor closes its control (and an open drop-down list) without a commit.
  FreeOwnEditor();
  // The editor's destructor hides its control without calling OnEditCancel, so the view ends its
  // own edit state here.
  EndEdit();
}

void TListViewEdit::DoChanging(std::string& editStr, int column, int index) {
  if (OnChanging) OnChanging(this, editStr, column, index);
}

void TListViewEdit::DoChange(const std::string& editStr, int column, int index) {
  if (OnChange) OnChange(this, editStr, column, index);
}

void TListViewEdit::DoSettingInstance(TListViewEditPlugin* instance) {
  if (OnSettingInstance) OnSettingInstance(instance);
}

void TListViewEdit::DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) {
  // After scrolling, the editor's rectangle would no longer match its cell, so the edit is
  // cancelled first.
  CancelEdit();
  TListViewEx::DoWheelScrollRequest(wheelDelta, shift, handled);
}

void TListViewEdit::ViewScrolled() { CancelEdit(); }

bool TListViewEdit::ViewKeyPress(QKeyEvent& event) {
  if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && ItemIndex() >= 0) {
    EditBegin(KeyboardColumn());
    return true;
  }
  return TListViewEx::ViewKeyPress(event);
}

void TListViewEdit::ViewDoubleClick(const QPoint& pos) {
  // The double-click point becomes the pointer position, so EditBegin(-1) opens the column that
  // was clicked.
  FMousePos = pos;
  FMouseKnown = true;
  EditBegin(-1);
}

void TListViewEdit::ViewMouseMove(const QPoint& pos) {
  FMousePos = pos;
  FMouseKnown = true;
  TListViewEx::ViewMouseMove(pos);
  const int row = ItemAt(pos);
  const int column = Column();
  QString hint;
  // The hint comes from the cell's settings entry; outside any cell an empty tooltip is set, which
  // removes it.
  if (row >= 0 && column >= 0 && column < ColumnCount()) hint = QString::fromStdString(CellSettings(column, row)->Hint);
  Viewport()->setToolTip(hint);
}

void TListViewEdit::DrawCaptionCell(QPainter& canvas, const QRect& cell, const TListViewRowItem& row,
                                    const std::string& itemCaption) {
  const std::string& caption = row.Caption.empty() ? itemCaption : row.Caption;
  canvas.save();
  canvas.setPen(ToQColor(row.ColorFont));
  canvas.setClipRect(cell);
  // A caption wider than the fixed column ends in an ellipsis, never mid-glyph.
  const QRect text(cell.left() + 5, cell.top() + 2, std::max(cell.width() - 5, 0), cell.height());
  canvas.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                  canvas.fontMetrics().elidedText(QString::fromStdString(caption), Qt::ElideRight, text.width()));
  canvas.restore();
}

void TListViewEdit::DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) {
  const int scroll = HorizontalScroll();
  int imageShift = 0;
  const TListItem& item = Item(index);
  if (Images().ValidIndex(item.ImageIndex) && Images().Sized() && Images().Width() > 1) {
    const int side = rowRect.height();
    // The icon is the row-high square inset by 6 px. A 24 px row gives a 12 px icon and shifts
    // column 0 by 16 px.
    const QRect icon = QRect(rowRect.left(), rowRect.top(), side, side).adjusted(6, 6, -6, -6);
    canvas.drawPixmap(icon, Images().Image(item.ImageIndex));
    imageShift = icon.width() + 4;
    if (state.Selected) canvas.setPen(QPen(Qt::red, 4));
    if (state.Hot && !state.Selected) canvas.setPen(QPen(ToQColor(clSkyBlue), 2));
    if (state.Selected || state.Hot) canvas.drawRect(icon);
  }
  for (int column = 0; column < ColumnCount(); ++column) {
    TListViewRowItem* row = CellSettings(column, index);
    // Each paint copies the cell text into the settings entry, so Value follows the items between
    // edits.
    row->Value = Cells(column, index);
    QRect cell(ColumnLeft(column) - scroll, rowRect.top(), 0, rowRect.height());
    // Each cell ends 8 px before its column's right edge.
    cell.setRight(ColumnRight(column) - scroll - 8);
    if (FFixedStyle == TListViewEditFixedStyle::fsVerticalFixedColumn && column == 0) {
      // The fixed caption column gets no background fill and no editor drawing.
      cell.setLeft(cell.left() + imageShift);
      DrawCaptionCell(canvas, cell, *row, item.Caption);
      continue;
    }
    if (column == 0) cell.setLeft(cell.left() + imageShift);
    // Selected and hot rows use the caption gradient colours; all other rows are white.
    const TColor back = state.Selected ? clGradientActiveCaption : state.Hot ? clGradientInactiveCaption : clWhite;
    canvas.fillRect(cell, ToQColor(back));
    canvas.setPen(Qt::black);
    const QRect text = cell.adjusted(5, 0, 0, 0);
    // The cell shows what its editor shows (a choice's name, not its number).
    const TListViewEditPlugin* editor = ListViewEditPlugins().DrawInstance(row->EditType);
    const std::string shown = editor ? editor->DisplayText(*row) : row->Value;
    const QString elided =
        canvas.fontMetrics().elidedText(QString::fromStdString(shown), Qt::ElideRight, std::max(text.width(), 0));
    canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
  }
}

}  // namespace p2
