/*
 * Presents TListItems rows, TListColumn columns and a TImageList to Qt views as a flat table,
 * wrapping every change in Qt's notifications so both views attached to the model stay in step.
 * Row edits report only the affected range through RowsChanged, while adding or clearing columns
 * resets the whole model. Only top-level indexes carry data.
 */
#include "foundation/ui/ListViewModel.h"

#include <algorithm>

namespace p2 {

int TListViewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FItems.Count(); }

int TListViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, ColumnCount());
}

QVariant TListViewModel::data(const QModelIndex& index, int role) const {
  // Indexes that belong to another model or have a parent give no data.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const int row = index.row(), column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // Column 0 is asked for even with no columns defined, because columnCount reports at least
      // one.
      return QString::fromStdString(FItems.CellText(column, row));
    case Qt::DecorationRole: {
      const int image = FItems[row].ImageIndex;
      // The picture shows only in column 0 and only for an ImageIndex the image list accepts, so
      // an out-of-range index shows no picture.
      if (column == 0 && FImages.ValidIndex(image)) return FImages.Image(image);
      return {};
    }
    case Qt::TextAlignmentRole:
      // With no columns defined the single column gives no alignment, leaving the view's default.
      if (ValidColumn(column)) return QVariant::fromValue(ColumnAlignment(column) | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant TListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !ValidColumn(section)) return {};
  const TListColumn& column = FColumns[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) return QString::fromStdString(column.Caption);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column.Alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TListViewModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---- rows ----

int TListViewModel::AddItem(const std::string& caption) {
  const int index = FItems.Count();
  beginInsertRows({}, index, index);
  FItems.Add().Caption = caption;
  endInsertRows();
  return index;
}

void TListViewModel::DeleteItem(int index) {
  // An out-of-range index is ignored without any notification.
  if (!FItems.ValidIndex(index)) return;
  beginRemoveRows({}, index, index);
  FItems.Delete(index);
  endRemoveRows();
}

// The new row is appended and then moved up by swapping contents, so the
// rows from `index` on change their data rather than their place (a
// selection stays on its row number).
int TListViewModel::Insert(int index) {
  const int count = FItems.Count();
  beginInsertRows({}, count, count);
  FItems.Add();
  endInsertRows();
  // A negative index inserts at 0 and a too-large one appends. With count 3 and index 1, row 3 is
  // added, then swaps 2↔3 and 1↔2 carry the blank row up to 1, and rows 1..3 are reported changed.
  const int at = std::clamp(index, 0, count);
  for (int row = count; row > at; --row) FItems.Exchange(row - 1, row);
  RowsChanged(at, count);
  return at;
}

bool TListViewModel::Exchange(int index1, int index2) {
  // Nothing is emitted when the exchange fails; the two rows are reported separately so the rows
  // between them are not repainted.
  if (!FItems.Exchange(index1, index2)) return false;
  RowsChanged(index1, index1);
  RowsChanged(index2, index2);
  return true;
}

void TListViewModel::Clear() {
  // A reset makes views drop their selection and current index.
  beginResetModel();
  FItems.Clear();
  endResetModel();
}

bool TListViewModel::SetCell(int column, int row, const std::string& text) {
  if (!FItems.SetCell(ColumnCount(), column, row, text)) return false;
  RowsChanged(row, row);
  return true;
}

void TListViewModel::RowsChanged(int first, int last) {
  first = std::max(first, 0);
  // The range is clamped to existing rows; in an empty model last is -1, so nothing is emitted.
  last = std::min(last, FItems.Count() - 1);
  if (first > last) return;
  emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void TListViewModel::Relayout() {
  // Emitted back to back with no change between, only to make the views recompute sizes and
  // positions.
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

// ---- columns ----

void TListViewModel::AddColumn(const TListColumn& column) {
  // A reset is used because columnCount stays 1 when the first column is added, so an insert
  // notification would not match.
  beginResetModel();
  FColumns.push_back(column);
  endResetModel();
}

void TListViewModel::ClearColumns() {
  if (FColumns.empty()) return;
  beginResetModel();
  FColumns.clear();
  endResetModel();
}

int TListViewModel::ColumnWidth(int column) const {
  return ValidColumn(column) ? FColumns[static_cast<size_t>(column)].Width : 0;
}

void TListViewModel::SetColumnWidth(int column, int width) {
  // Negative widths are stored as 0 and invalid columns are ignored, with no signal sent.
  if (ValidColumn(column)) FColumns[static_cast<size_t>(column)].Width = std::max(width, 0);
}

Qt::Alignment TListViewModel::ColumnAlignment(int column) const {
  return ValidColumn(column) ? FColumns[static_cast<size_t>(column)].Alignment : Qt::Alignment(Qt::AlignLeft);
}

}  // namespace p2
