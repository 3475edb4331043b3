#pragma once
// A list view whose cells are edited in place by the cell editor that the
// row (or column) settings name.

#include <QPointer>

#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEx.h"
#include "foundation/ui/ListViewRTTIList.h"

namespace p2 {

enum class TListViewEditFixedStyle { fsEditOnly, fsVertical, fsHorizontal, fsVerticalFixedColumn };

class TListViewEdit : public TListViewEx {
  Q_OBJECT

 public:
  using TListViewEditChange =
      std::function<void(TListViewEdit* sender, const std::string& editStr, int column, int index)>;
  using TListViewEditChanging = std::function<void(TListViewEdit* sender, std::string& editStr, int column, int index)>;

  explicit TListViewEdit(QWidget* parent = nullptr);
  ~TListViewEdit() override;

  TListViewEditFixedStyle FixedStyle() const { return FFixedStyle; }
  void SetFixedStyle(TListViewEditFixedStyle style) { FFixedStyle = style; }
  TListViewRowList& RowSettings() { return FRowSettings; }
  TListViewRowListEx& VisibleIndexes() { return FVisibleIndexes; }

  // Opens the editor of `editColumn` (-1: the column under the pointer) in
  // the selected row. Always returns false.
  bool EditBegin(int editColumn);
  // Ends an open edit without writing (as scrolling does).
  void CancelEdit();
  bool Edited() const { return FEdited; }
  int EditIndex() const { return FEditIndex; }
  int EditColumn() const { return FEditColumn; }
  QWidget* ComponentEdit() const { return FComponentEdit; }

  void ScrollToColumn(int column);
  void EnsureEditingColumnVisible(int colLeft, int colRight);
  // The settings of a cell (row or column, by style); grows the list as needed.
  TListViewRowItem* GetSettings(int index);
  TListViewRowItem* CellSettings(int column, int row);
  // The column under the mouse pointer, -1 when none.
  int Column() const;

  TListViewEditChange OnChange;
  TListViewEditChanging OnChanging;
  std::function<void(TListViewEditPlugin* instance)> OnSettingInstance;

 protected:
  virtual void DoChanging(std::string& editStr, int column, int index);
  virtual void DoChange(const std::string& editStr, int column, int index);
  virtual void DoSettingInstance(TListViewEditPlugin* instance);

  void DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) override;
  // A fixed first column's caption: the row's own caption, else the item's,
  // in the row's font colour.
  void DrawCaptionCell(QPainter& canvas, const QRect& cell, const TListViewRowItem& row,
                       const std::string& itemCaption);
  void DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) override;
  bool ViewKeyPress(QKeyEvent& event) override;
  void ViewDoubleClick(const QPoint& pos) override;
  void ViewMouseMove(const QPoint& pos) override;
  void ViewScrolled() override;
  // The cell rectangle of an edit, in viewport coordinates.
  QRect EditRect(int column, int row) const;
  // Column opened by the Return key when the pointer is not over a column.
  int KeyboardColumn() const;

  TListViewRowList FRowSettings;
  TListViewRowListEx FVisibleIndexes;

 private:
  void EditCommitted(const std::string& text);
  void EditCancelled();
  void EndEdit();
  // Frees the registry's editor when it was shown in this view.
  void FreeOwnEditor();

  int FEditIndex = -1;
  int FEditColumn = -1;
  TListViewEditFixedStyle FFixedStyle = TListViewEditFixedStyle::fsEditOnly;
  bool FEdited = false;
  QMenu* FPopMenu = nullptr;
  QPointer<QWidget> FComponentEdit;
  QPoint FMousePos{-1, -1};
  bool FMouseKnown = false;
};

}  // namespace p2
