/*
 * Runs a list widget whose double-click opens a line edit over the selected row, with text
 * supplied by OnEditStart. Return reports the text through OnEditOk. Escape, focus loss or a click
 * on the list closes the editor through OnEditNg. While the editor is open, the popup menu is held
 * aside and restored on close. A single-shot timer drops list clicks that arrive within 10 ms of
 * an earlier one.
 */
#include "foundation/ui/ListBoxEx.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <algorithm>

#include "foundation/ui/ListBoxRowDelegate.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TListBoxEx::TListBoxEx(QWidget* parent) : QListWidget(parent) {
  // A second click within 10 ms is the same click.
  FTimer.setInterval(10);
  FTimer.setSingleShot(true);
  FDelegate = new TListBoxRowDelegate(this, [this](QPainter& canvas, const QRect& rect, int index, bool selected) {
    DrawItem(canvas, rect, index, selected);
  });
  setItemDelegate(FDelegate);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every click cancels an open edit before OnListClick runs.
  connect(this, &QListWidget::clicked, this, [this] { RunGuarded([this] { ListClicked(); }); });
  FEdit = new QLineEdit(viewport());
  FEdit->hide();
  FEdit->setFrame(false);
  FEdit->installEventFilter(this);
}

TListBoxEx::~TListBoxEx() {
  FEdit->removeEventFilter(this);
  if (FEditOpen) {
    // Handlers of a list box being destroyed see it as a plain list box.
    FEditOpen = false;
    FEdit->hide();
  }
  FTimer.stop();
}

int TListBoxEx::ItemIndex() const {
  if (currentItem() && currentItem()->isSelected()) return currentRow();
  const auto items = selectedItems();
  // Unlike the edit list box, this takes the first item in selection order, not the lowest row.
  return items.isEmpty() ? -1 : row(items.front());
}

void TListBoxEx::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int TListBoxEx::ItemHeight() const { return FDelegate->ItemHeight(); }

void TListBoxEx::SetItemHeight(int height) {
  FDelegate->SetItemHeight(height);
  doItemsLayout();
}

bool TListBoxEx::Editing() const { return FEditOpen; }

void TListBoxEx::DoEditStart(std::string& editStr) {
  if (OnEditStart) OnEditStart(this, editStr);
}

void TListBoxEx::DoEditOk(const std::string& editStr) {
  if (OnEditOk) OnEditOk(this, editStr);
}

void TListBoxEx::DoEditNg() {
  if (OnEditNg) OnEditNg(this);
}

void TListBoxEx::DoListClick() {
  if (OnListClick) OnListClick(this);
}

void TListBoxEx::EditStart() {
  // An edit already open is accepted, so OnEditOk fires before the new OnEditStart.
  if (FEditOpen) EditAccept();
  std::string text;
  DoEditStart(text);
  // The menu is held aside so a right-click during editing shows no menu. CloseEditor puts it
  // back.
  FHeldMenu = FPopupMenu;
  FPopupMenu = nullptr;
  const int index = ItemIndex();
  // With no selection, the box covers a row-height strip at the top of the viewport.
  QRect rowRect = index >= 0 ? visualRect(model()->index(index, 0)) : QRect(0, 0, viewport()->width(), ItemHeight());
  // The box reaches down to the row's bottom edge, so no strip of the row shows.
  FEdit->setGeometry(0, rowRect.top() + 1, viewport()->width(),
                     std::max(rowRect.height() - 1, FEdit->fontMetrics().height() + 2));
  FEdit->setText(QString::fromStdString(text));
  FEdit->selectAll();
  FEditOpen = true;
  FEdit->show();
  FEdit->setFocus();
}

void TListBoxEx::CloseEditor() {
  FEditOpen = false;
  FEdit->hide();
  // The menu is restored only if the held menu still exists. The QPointer becomes null when the
  // menu is deleted.
  if (FHeldMenu) FPopupMenu = FHeldMenu;
  FHeldMenu = nullptr;
}

void TListBoxEx::EditAccept() {
  if (!FEditOpen) return;
  // The text is read before closing, and OnEditOk runs after, so the handler sees Editing() as
  // false.
  const std::string text = FEdit->text().toStdString();
  CloseEditor();
  DoEditOk(text);
  setFocus();
}

void TListBoxEx::EditCancel() {
  // Nothing happens while the list is hidden, so no OnEditNg fires.
  if (!isVisible() || !FEditOpen) return;
  CloseEditor();
  DoEditNg();
  setFocus();
}

void TListBoxEx::ListClicked() {
  // A click within the 10 ms interval is ignored entirely.
  if (FTimer.isActive()) return;
  FTimer.start();
  EditCancel();
  DoListClick();
}

void TListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  RunGuarded([this] {
    FClickIndex = ItemIndex();
    // Editing opens only when it is enabled, OnEditStart is set, no edit is open and a row is
    // selected. OnDblClick fires in every case.
    if (!FEditDisabled && OnEditStart && !FEditOpen && FClickIndex >= 0) EditStart();
    if (OnDblClick) OnDblClick(this);
  });
}

void TListBoxEx::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupMenu)
    FPopupMenu->popup(event->globalPos());
  else
    QListWidget::contextMenuEvent(event);
}

bool TListBoxEx::eventFilter(QObject* watched, QEvent* event) {
  // With editing disabled, all events pass through, so Return and Escape reach the line edit
  // unhandled.
  if (watched != FEdit || FEditDisabled) return QListWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunGuarded([this] { EditAccept(); });
      return true;
    }
    if (key == Qt::Key_Escape) {
      RunGuarded([this] { EditCancel(); });
      return true;
    }
  } else if (event->type() == QEvent::FocusOut && FEditOpen) {
    // Unlike the edit list box, focus loss here drops the text.
    RunGuarded([this] { EditCancel(); });
  }
  return QListWidget::eventFilter(watched, event);
}

void TListBoxEx::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  const QListWidgetItem* row = item(index);
  PaintPlainRow(canvas, rect, selected, palette(), row ? row->text() : QString());
}

void TListBoxExColor::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  const QListWidgetItem* row = item(index);
  PaintStripedRow(canvas, rect, index, selected, row ? row->text() : QString());
}

}  // namespace p2
