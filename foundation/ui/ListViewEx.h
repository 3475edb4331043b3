#pragma once
// The list view every list of the tools derives from: one row model shown
// either as a report (columns) or as icons, cell access by column and row,
// a fixed row height, striped owner-drawn rows, column fitting, and hooks for
// hints, the mouse wheel and in-place editing of a row's caption. The rows
// live in a TListViewModel, their looks in a TListViewDelegate, and the
// caption is edited in a TListCaptionEditor; this widget puts them together.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/ImageList.h"
#include "foundation/ui/ListItems.h"
#include "foundation/ui/ListViewDelegate.h"
#include "foundation/ui/ListViewLayout.h"
#include "foundation/ui/ListViewModel.h"

class QLineEdit;
class QListView;
class QMenu;
class QPainter;
class QTreeView;
class QKeyEvent;
class QWheelEvent;

namespace p2 {

class TListCaptionEditor;

class TListViewEx : public QWidget {
  Q_OBJECT

 public:
  using TGetHintEvent = std::function<void(TListViewEx* sender, int index, std::string& hint)>;
  using TWheelScrollEvent =
      std::function<void(TListViewEx* sender, int wheelDelta, Qt::KeyboardModifiers shift, bool& handled)>;
  using TCaptionEditBeginEvent = std::function<void(TListViewEx* sender, int item, bool& allowEdit)>;
  using TCaptionEditedEvent =
      std::function<void(TListViewEx* sender, int item, const std::string& newCaption, bool& accept)>;

  explicit TListViewEx(QWidget* parent = nullptr);
  ~TListViewEx() override;

  // Rows. Changes made through Item() are shown after UpdateItem().
  int ItemCount() const { return FModel->Items().Count(); }
  TListItem& Item(int index) { return FModel->Items()[index]; }
  const TListItem& Item(int index) const { return FModel->Items()[index]; }
  const TListItems& Items() const { return FModel->Items(); }
  TListViewModel* Model() const { return FModel; }
  int AddItem(const std::string& caption = {});
  void DeleteItem(int index);
  void UpdateItem(int index);
  void UpdateItems();
  virtual void Clear();
  int Insert(int index);
  void Exchange(int index1, int index2);
  std::string Cells(int column, int row);
  void SetCells(int column, int row, const std::string& text);

  // Columns.
  int ColumnCount() const { return FModel->ColumnCount(); }
  void AddColumn(const std::string& caption, int width, Qt::Alignment alignment = Qt::AlignLeft);
  void ClearColumns();
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  std::vector<int> ColumnWidths() const;
  void SetColumnHeadersVisible(bool visible);
  int ColumnLeft(int column) const { return p2::ColumnLeft(ColumnWidths(), column); }
  int ColumnRight(int column) const { return p2::ColumnRight(ColumnWidths(), column); }
  void AdjustColumnsToHeader();
  void ColumnAlign(int column);
  void AutoAdjustColumnWidth(int targetColumn);

  // View style and pictures.
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle style);
  void EnableIcons(TViewStyle style, int iconSize);
  void DisableIcons();
  TImageList& Images() { return FModel->Images(); }
  void SetImageSizeWH(int width, int height);
  int ImageSize() const { return FModel->Images().Width(); }
  void SetImageSize(int size) { SetImageSizeWH(size, size); }
  int ItemHeight() const;
  void SetItemHeight(int height);
  int GetViewHeight() const;

  // Selection and scrolling.
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool on);
  virtual void SelectAll();
  void SelectClear();
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int ItemIndex() const;  // the focused row, -1 when none
  void SetItemIndex(int index);
  int TopIndex() const;
  void SetTopIndex(int index);
  void SetHorzScrollBarVisible(bool visible);
  void SetVertScrollBarVisible(bool visible);
  int HorizontalScroll() const;
  void ScrollHorizontally(int delta);

  // Drawing.
  bool RowColorStriped() const { return FRowColorStriped; }
  void SetRowColorStriped(bool striped);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool on);
  bool HotTrack() const { return FHotTrack; }
  // The hot-tracked row, -1 when none.
  int HotIndex() const { return FHotIndex; }
  void SetHotTrack(bool on) { FHotTrack = on; }

  // Editing of row captions.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
  void BeginEdit(int index);
  bool CaptionEditing() const { return FCaptionEditing; }
  QLineEdit* CaptionEditor() const;

  QMenu* PopupMenu() const { return FMenu; }
  void SetPopupMenu(QMenu* menu) { FMenu = menu; }

  // Geometry in the coordinates of the active view's viewport.
  QWidget* Viewport() const;
  QTreeView* ReportView() const { return FReport; }
  QListView* IconView() const { return FIcons; }
  int ItemAt(const QPoint& viewportPos) const;
  QRect ItemRect(int index) const;
  int RowHeight() const;

  TGetHintEvent OnGetHint;
  TWheelScrollEvent OnWheelScrollRequest;
  TCaptionEditBeginEvent OnCaptionEditBegin;
  TCaptionEditedEvent OnCaptionEdited;

  // Used by the two views: painting of a row while owner drawing is on, and
  // their input.
  void PaintRow(QPainter& canvas, const QRect& rowRect, int index) const;
  void ColumnsChangedFromHeader();
  bool ViewKeyPressHook(QKeyEvent& event);
  void ViewDoubleClickHook(const QPoint& pos);
  void ViewMouseMoveHook(const QPoint& pos);
  void ViewMouseLeaveHook();
  bool ViewWheelHook(QWheelEvent& event);
  void ViewResizedHook();

 protected:
  virtual void DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state);
  virtual void DoGetHint(int index, std::string& hint);
  virtual void UpdateHint(int x, int y);
  virtual void DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled);
  virtual void DoCaptionEditBegin(int item, bool& allowEdit);
  virtual void DoCaptionEdited(int item, const std::string& newCaption, bool& accept);
  // The stretching column is fitted after every resize.
  virtual void FitColumns();
  virtual bool ViewKeyPress(QKeyEvent& event);
  virtual void ViewDoubleClick(const QPoint& pos);
  virtual void ViewMouseMove(const QPoint& pos);
  virtual void ViewMouseLeave();
  virtual void ViewScrolled();
  virtual void ViewResized();

  int FItemHeight = 24;
  std::string FLastHintText;
  int FLastIndex = -1;
  QMenu* FHeldMenu = nullptr;  // the popup menu, held while a caption is edited

 private:
  void FinishCaptionEdit(bool accept);
  // Leaves caption editing and gives the held popup menu back.
  void EndCaptionEditing();
  void QueueFitColumns();
  void SyncHeader();
  int UseHeaderWidth(int column) const;
  // The width that shows the column's header caption.
  int CaptionWidth(int column) const;
  TItemDrawState DrawState(int index) const;

  TListViewModel* FModel = nullptr;
  TListViewDelegate* FDelegate = nullptr;
  QTreeView* FReport = nullptr;
  QListView* FIcons = nullptr;
  TViewStyle FViewStyle = TViewStyle::vsReport;
  bool FRowColorStriped = false;
  bool FOwnerDraw = false;
  bool FHotTrack = false;
  bool FMultiSelect = false;
  bool FReadOnly = false;
  bool FCaptionEditing = false;
  bool FFitQueued = false;
  bool FSyncingHeader = false;
  int FCaptionRow = -1;
  int FHotIndex = -1;
  TListCaptionEditor* FCaptionEditor = nullptr;
  QMenu* FMenu = nullptr;
};

}  // namespace p2
