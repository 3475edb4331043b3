/*
 * Binds a two-column report to a settings object: FPropertys reads and writes property text by
 * name, FRowSettings holds one row setting per declared property, and FVisibleIndexes lists the
 * indexes of those not hidden. LoadFromObject rebuilds that visible list and the columns, then
 * Refresh copies each shown setting's current value into the row items. DoChanging seeds the
 * editor with the object's value, and DoChange writes the edit back and refreshes. DrawItem paints
 * every row itself and hands the value cell to the edit plugin registered for the row's editor id.
 */
#include "foundation/ui/ListViewRTTI.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/StripedRows.h"

namespace p2 {
namespace {

constexpr QRgb kGridLine = 0xFFD8D8D8;

}  // namespace

// The columns are built at once, so a grid with no object loaded still shows its header.
TListViewRTTI::TListViewRTTI(QWidget* parent) : TListViewEdit(parent) {
  SetFixedStyle(TListViewEditFixedStyle::fsVerticalFixedColumn);
  ReportView()->header()->setSectionsClickable(false);
  SetViewStyle(TViewStyle::vsReport);
  SetReadOnly(true);
  RebuildColumns();
}

// A row appended here is not shown until RebuildVisibleRows runs again, as LoadFromObject does.
TListViewRowItem* TListViewRTTI::GetRTTINames(const std::string& name) { return FRowSettings.GetPName(name); }

void TListViewRTTI::SetFixedWidth(int width) {
  FFixedWidth = width;
  // Column 0 takes the width only when columns exist; either way the stored width is used by the
  // next RebuildColumns.
  if (ColumnCount() > 0) SetColumnWidth(0, width);
  AutoAdjustColumnWidth(1);
}

void TListViewRTTI::RebuildColumns() {
  ClearColumns();
  // Column 0 takes FFixedWidth; the value column starts at 50 and is re-fitted by
  // AutoAdjustColumnWidth later.
  AddColumn("名称", FFixedWidth);
  AddColumn("値", 50);
  AdjustColumnsToHeader();
  ColumnAlign(1);
}

// Maps grid positions to setting indexes: with settings 0, 1 and 2 where 1 is Hidden, the list
// becomes {0, 2}, so grid row 1 shows setting 2.
void TListViewRTTI::RebuildVisibleRows() {
  FVisibleIndexes.Clear();
  for (int i = 0; i < FRowSettings.Count(); ++i)
    if (FRowSettings.GetRows(i)->EditType != CellEditorId::Hidden) FVisibleIndexes.Add(i);
}

TListViewRowItem* TListViewRTTI::ShownSetting(int position) {
  // The index list gives -1 outside its range, and the bound check turns that into nullptr instead
  // of letting FRowSettings.GetRows throw.
  const int index = FVisibleIndexes.GetRows(position);
  return index >= 0 && index < FRowSettings.Count() ? FRowSettings.GetRows(index) : nullptr;
}

void TListViewRTTI::LoadFromObject(TRTTIPersistent* object) {
  // The open editor is cancelled before the object changes, so its text is not written into the
  // new object.
  CancelEdit();
  FPropertys.LoadFromObject(object);
  setUpdatesEnabled(false);
  TListViewEx::Clear();
  RebuildVisibleRows();
  RebuildColumns();
  setUpdatesEnabled(true);
  Refresh();
  AutoAdjustColumnWidth(1);
}

void TListViewRTTI::Refresh() {
  setUpdatesEnabled(false);
  for (int i = 0; i < FVisibleIndexes.Count(); ++i) {
    // Items are only added up to the visible count, never removed here; callers that shrink the
    // visible set clear the list first.
    if (i >= ItemCount()) AddItem();
    TListItem& item = Item(i);
    // Cleared first, so an item without a setting shows blank rather than a stale name.
    item.Caption.clear();
    if (TListViewRowItem* setting = ShownSetting(i)) {
      // The cell holds the property's current text (the object may be another one now).
      setting->Value = FPropertys.GetValue(setting->PName);
      item.Caption = setting->PName;
      item.SubItems = {setting->Value};
      item.SubItemObjects = {nullptr};
    }
  }
  UpdateItems();
  setUpdatesEnabled(true);
  Viewport()->update();
}

void TListViewRTTI::Clear() {
  CancelEdit();
  TListViewEx::Clear();
  RebuildColumns();
  FRowSettings.Clear();
  FVisibleIndexes.Clear();
}

void TListViewRTTI::DoChanging(std::string& editStr, int column, int index) {
  // The editor opens with the object's current value rather than the cached cell text.
  if (TListViewRowItem* setting = ShownSetting(index)) editStr = FPropertys.GetValue(setting->PName);
  TListViewEdit::DoChanging(editStr, column, index);
}

void TListViewRTTI::DoChange(const std::string& editStr, int column, int index) {
  if (TListViewRowItem* setting = ShownSetting(index)) {
    // The object is written before Refresh re-reads every shown row, so each row shows the
    // object's value after the write before the base class and OnDataChange are told.
    FPropertys.SetValue(setting->PName, editStr);
    setting->Value = editStr;
  }
  Refresh();
  TListViewEdit::DoChange(editStr, column, index);
  if (OnDataChange) OnDataChange(this);
}

void TListViewRTTI::DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) {
  // Rows with no setting or fewer than two columns keep only this background.
  canvas.fillRect(rowRect, state.Selected || state.Focused ? ToQColor(clGridSelected) : QColor(Qt::white));
  TListViewRowItem* setting = ShownSetting(index);
  if (ColumnCount() < 2 || !setting) return;
  const int scroll = HorizontalScroll();

  // The caption cell is a raised button face in the row's colour.
  QRect caption = rowRect;
  caption.setRight(rowRect.left() + ColumnWidth(0) - 1);
  // One pixel short of the row bottom, leaving room for the grid line drawn last.
  caption.setBottom(rowRect.bottom() - 1);
  canvas.fillRect(caption, ToQColor(setting->ColorBack));
  canvas.setPen(Qt::white);
  // White top and left edges with grey right and bottom edges give the raised look.
  canvas.drawLine(caption.bottomLeft(), caption.topLeft());
  canvas.drawLine(caption.topLeft(), caption.topRight());
  canvas.setPen(QColor(0x80, 0x80, 0x80));
  canvas.drawLine(caption.topRight(), caption.bottomRight());
  canvas.drawLine(caption.bottomRight(), caption.bottomLeft());

  for (int column = 0; column < 2; ++column) {
    // Cells sit at the column position minus the horizontal scroll, and each stops 8 pixels short
    // of its column's right edge.
    QRect cell(ColumnLeft(column) - scroll, rowRect.top(), 0, rowRect.height());
    cell.setRight(ColumnRight(column) - scroll - 8);
    setting->Value = Cells(column, index);
    canvas.save();
    if (column == 0) {
      DrawCaptionCell(canvas, cell, *setting, Item(index).Caption);
    } else {
      canvas.setPen(Qt::black);
      cell.setLeft(cell.left() + 5);
      // The value cell reads the property again instead of keeping the cell text fetched above.
      setting->Value = FPropertys.GetValue(setting->PName);
      if (TListViewEditPlugin* painter = ListViewEditPlugins().DrawInstance(setting->EditType))
        painter->Draw(canvas, cell, *setting);
      else
        DrawCellText(canvas, cell, setting->Value);  // an editor this program does not have
    }
    canvas.restore();
  }
  // The bottom grid line and the divider at the end of column 0 are drawn over both cells.
  canvas.setPen(QColor::fromRgb(kGridLine));
  canvas.drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
  const int divider = ColumnRight(0) - scroll;
  canvas.drawLine(divider, rowRect.top(), divider, rowRect.bottom());
}

}  // namespace p2
