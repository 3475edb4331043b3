#pragma once
// The rows, columns and pictures of a list view as one table model: column 0
// is a row's caption, column c its sub-item c - 1. Both views of the list
// (report and icons) show the same model.

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "foundation/ui/ImageList.h"
#include "foundation/ui/ListItems.h"

namespace p2 {

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

struct TListColumn {
  std::string Caption;
  int Width = 50;
  Qt::Alignment Alignment = Qt::AlignLeft;
};

class TListViewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TListViewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  // At least one column, so that a list without columns still shows rows.
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rows. Changes made through Items() are shown after RowsChanged().
  TListItems& Items() { return FItems; }
  const TListItems& Items() const { return FItems; }
  int AddItem(const std::string& caption);
  void DeleteItem(int index);
  // An empty row at `index`; the rows below move down.
  int Insert(int index);
  bool Exchange(int index1, int index2);
  void Clear();
  bool SetCell(int column, int row, const std::string& text);
  void RowsChanged(int first, int last);
  // Views lay their rows out again (new sizes, another view style).
  void Relayout();

  // Columns. A width set here is not a change of the model's data.
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  const std::vector<TListColumn>& Columns() const { return FColumns; }
  void AddColumn(const TListColumn& column);
  void ClearColumns();
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  Qt::Alignment ColumnAlignment(int column) const;

  // The pictures rows name by their ImageIndex (shown in column 0).
  TImageList& Images() { return FImages; }
  const TImageList& Images() const { return FImages; }

 private:
  bool ValidColumn(int column) const { return column >= 0 && column < ColumnCount(); }

  TListItems FItems;
  std::vector<TListColumn> FColumns;
  TImageList FImages;
};

}  // namespace p2
