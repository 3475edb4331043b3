/*
 * Runs in-place editing of row text in a list widget. Each row also carries an opaque object
 * pointer. A delegate paints every row through the virtual DrawItem, which lets OnGetDisplayText
 * change the shown text. BeginEdit places a line edit over the row, filled from OnGetEditText. The
 * editor's event filter routes Return and focus loss to EndEdit(true) and Escape to
 * EndEdit(false). DoEndEdit closes the editor first, then passes the text to OnEdited and writes
 * it into the row.
 */
#include "foundation/ui/ListBoxEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "foundation/ui/ListBoxRowDelegate.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {
// The row's object pointer is stored as a quintptr in this role. RowObject reads it back, or gives
// null for a missing row.
constexpr int kObjectRole = Qt::UserRole + 1;
}

TListBoxEdit::TListBoxEdit(QWidget* parent) : QListWidget(parent) {
  FDelegate = new TListBoxRowDelegate(this, [this](QPainter& canvas, const QRect& rect, int index, bool selected) {
    DrawItem(canvas, rect, index, selected);
  });
  setItemDelegate(FDelegate);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The editor is a child of the viewport, so its geometry uses the same coordinates as
  // visualRect.
  FEdit = new QLineEdit(viewport());
  FEdit->setFrame(false);
  FEdit->setContextMenuPolicy(Qt::NoContextMenu);
  FEdit->hide();
  FEdit->installEventFilter(this);
}

// The filter is removed before the child editor is destroyed with the widget, so the editor's last
// events no longer reach this object.
TListBoxEdit::~TListBoxEdit() { FEdit->removeEventFilter(this); }

int TListBoxEdit::AddRow(const std::string& text, void* object) {
  InsertRow(count(), text, object);
  return count() - 1;
}

void TListBoxEdit::InsertRow(int index, const std::string& text, void* object) {
  auto* row = new QListWidgetItem(QString::fromStdString(text));
  row->setData(kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
  // Out-of-range indexes are clamped. For example, -5 inserts first, and any index past the end
  // appends.
  insertItem(std::clamp(index, 0, count()), row);
}

void TListBoxEdit::DeleteRow(int index) { delete takeItem(index); }

void TListBoxEdit::ExchangeRows(int index1, int index2) {
  if (index1 == index2 || index1 < 0 || index2 < 0 || index1 >= count() || index2 >= count()) return;
  const int low = std::min(index1, index2);
  const int high = std::max(index1, index2);
  // The higher row is taken first so the lower index still points at the same row. For rows A B C
  // D, exchanging 1 and 3 gives A D C B.
  QListWidgetItem* highRow = takeItem(high);
  QListWidgetItem* lowRow = takeItem(low);
  insertItem(low, highRow);
  insertItem(high, lowRow);
}

std::string TListBoxEdit::RowText(int index) const {
  const QListWidgetItem* row = item(index);
  return row ? row->text().toStdString() : std::string();
}

void TListBoxEdit::SetRowText(int index, const std::string& text) {
  if (QListWidgetItem* row = item(index)) row->setText(QString::fromStdString(text));
}

void* TListBoxEdit::RowObject(int index) const {
  const QListWidgetItem* row = item(index);
  return row ? reinterpret_cast<void*>(row->data(kObjectRole).value<quintptr>()) : nullptr;
}

int TListBoxEdit::ItemIndex() const {
  // Falls back to the lowest selected row when the current row is not selected.
  if (currentItem() && currentItem()->isSelected()) return currentRow();
  const auto rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

void TListBoxEdit::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> TListBoxEdit::SelectedRows() const {
  std::vector<int> rows;
  for (const QListWidgetItem* row : selectedItems()) rows.push_back(this->row(row));
  // Sorted because selectedItems returns rows in selection order, not row order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TListBoxEdit::SetTopIndex(int index) {
  if (QListWidgetItem* row = item(index)) scrollToItem(row, QAbstractItemView::PositionAtTop);
}

int TListBoxEdit::ItemHeight() const { return FDelegate->ItemHeight(); }

void TListBoxEdit::SetItemHeight(int height) {
  FDelegate->SetItemHeight(height);
  // Relayout is forced because uniform item sizes cache the row height.
  doItemsLayout();
}

void TListBoxEdit::BeginEdit(int index) {
  if (index >= 0 && index < count()) DoBeginEdit(index);
}

void TListBoxEdit::EndEdit(bool applyChanges) { DoEndEdit(FEditingIndex, applyChanges); }

void TListBoxEdit::DoBeginEdit(int index) {
  FEditingIndex = index;
  FIsEditing = true;
  std::string text = RowText(index);
  // The handler may replace the row text with a different text to edit.
  DoGetEditText(index, text);
  scrollToItem(item(index));
  const QRect rowRect = visualRect(model()->index(index, 0));
  // The box covers the row below the offset, so no strip of the row shows.
  const int height = std::max(rowRect.height() - FCharaHeight, FEdit->fontMetrics().height() + 2);
  // Example: a 24 px row with CharaHeight 4 puts the box 4 px below the row top, 20 px tall, or
  // font height plus 2 if that is larger.
  FEdit->setGeometry(rowRect.left(), rowRect.top() + FCharaHeight, rowRect.width(), height);
  FEdit->setText(QString::fromStdString(text));
  FEdit->show();
  FEdit->selectAll();
  FEdit->setFocus();
}

std::string TListBoxEdit::CloseEditor() {
  std::string text = FEdit->text().toStdString();
  // Flags are cleared before hiding, so the focus-out that hiding causes finds no edit and does
  // not end it again.
  FIsEditing = false;
  FEditingIndex = -1;
  // Hiding moves the focus away; the editor is closed already by then.
  FEdit->hide();
  setFocus();
  viewport()->update();
  return text;
}

void TListBoxEdit::DoEndEdit(int index, bool apply) {
  if (!FIsEditing) return;
  std::string text = CloseEditor();
  if (!apply) return;
  // Runs after the text box has closed, so a handler that opens a dialog
  // cannot end the same edit a second time.
  DoEdited(index, text);
  // The row receives the text as the handler left it, at the index captured when editing began.
  SetRowText(index, text);
}

void TListBoxEdit::DoGetDisplayText(int index, std::string& text) {
  if (OnGetDisplayText) OnGetDisplayText(this, index, text);
}

void TListBoxEdit::DoGetEditText(int index, std::string& text) {
  if (OnGetEditText) OnGetEditText(this, index, text);
}

void TListBoxEdit::DoEdited(int index, std::string& newText) {
  if (OnEdited) OnEdited(this, index, newText);
}

void TListBoxEdit::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  std::string text = RowText(index);
  // A throwing display-text handler is contained here so painting continues with the row's own
  // text.
  RunGuarded([&] { DoGetDisplayText(index, text); });
  PaintPlainRow(canvas, rect, selected, palette(), QString::fromStdString(text));
}

void TListBoxEdit::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupMenu)
    FPopupMenu->popup(event->globalPos());
  else
    QListWidget::contextMenuEvent(event);
}

bool TListBoxEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEdit) return QListWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The key is consumed so the list itself never sees Return or Escape.
      RunGuarded([this] { EndEdit(true); });
      return true;
    }
    if (key == Qt::Key_Escape) {
      RunGuarded([this] { EndEdit(false); });
      return true;
    }
  } else if (event->type() == QEvent::FocusOut && FIsEditing) {
    // Focus loss applies the text. The event is still passed on.
    RunGuarded([this] { EndEdit(true); });
  }
  return QListWidget::eventFilter(watched, event);
}

void TListBoxEditColor::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  // The striped variant ignores OnGetDisplayText and draws the raw row text.
  PaintStripedRow(canvas, rect, index, selected, QString::fromStdString(RowText(index)));
}

}  // namespace p2
