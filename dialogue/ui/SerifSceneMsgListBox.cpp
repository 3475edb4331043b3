/*
 * Shows a message list as painted cards in a list view and lets a card's text be edited in place.
 * The view owns a TSerifSceneMsgModel. The delegate asks the view to paint each row and to size it
 * from the height the model has cached. RefreshItemHeight measures a card from RequestText and
 * stores that height in the model. BeginEdit lays a non-scrolling memo over a card's body, and the
 * event filter ends the edit on Enter, Escape or focus loss. EndEdit writes the memo's text back,
 * measures the card again and restores the menu and the current row. The editor subclass adds the
 * speaker tag, break signs, a selected break (FLineIndex) and operations that change the current
 * message.
 */
#include "dialogue/ui/SerifSceneMsgListBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "dialogue/ui/SerifKeyDispatch.h"
#include "dialogue/ui/SerifMsgText.h"
#include "dialogue/ui/SerifSceneMsgModel.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

// Routes painting and sizing of every row back to the list box, so the list box's virtual DrawItem
// decides how a card looks.
class TCardDelegate : public QStyledItemDelegate {
 public:
  explicit TCardDelegate(TSerifSceneMsgListBox* box) : QStyledItemDelegate(box), FBox(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Focus counts as selected, so the current card gets the body colour even when it is not in
    // the selection.
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    painter->save();
    FBox->DrawItem(*painter, option.rect, index.row(), selected);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width is kept at 1 or more, and the height comes from the model's cache or the
    // empty-card fallback; nothing is measured here.
    return {std::max(1, option.rect.width()), FBox->CachedHeight(index.row())};
  }

 private:
  TSerifSceneMsgListBox* FBox;
};

// The memo never scrolls its text: it grows with its lines instead.
class TCardMemo : public QPlainTextEdit {
 public:
  // With no wrapping, each line of the memo is one text block, which ResizeMemo relies on when it
  // counts blocks to size the memo.
  explicit TCardMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFrameShape(QFrame::Box);
  }

  // Keeping the caret in view moves the first shown line without asking
  // scrollContentsBy (a fallback font's rows can be taller than the rows
  // the memo is sized for): put the first line back on top.
  void ScrollToTop() {
    verticalScrollBar()->setValue(0);
    QPlainTextEdit::scrollContentsBy(0, 0);
  }

 protected:
  // Left empty so the content never shifts on its own; ScrollToTop calls the base version directly
  // to realign after the scroll bar is reset.
  void scrollContentsBy(int, int) override {}
  void keyPressEvent(QKeyEvent* event) override {
    // The base handling runs first and may move the caret into view; the realign that follows puts
    // the first line back on top.
    QPlainTextEdit::keyPressEvent(event);
    ScrollToTop();
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    QPlainTextEdit::inputMethodEvent(event);
    ScrollToTop();
  }
};

// Drops carriage returns before splitting, so "a\r\nb" gives the rows "a" and "b"; an empty voice
// still gives one empty row.
QStringList CardRows(const std::string& voice) {
  return QString::fromStdString(voice).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
}

}  // namespace

// --- TSerifSceneMsgListBox ---

TSerifSceneMsgListBox::TSerifSceneMsgListBox(QWidget* parent) : QListView(parent) {
  // The model is parented to the view, so it is destroyed with it.
  FModel = new TSerifSceneMsgModel(this);
  setModel(FModel);
  setItemDelegate(new TCardDelegate(this));
  setUniformItemSizes(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Scrolling per pixel keeps scrolling smooth when card heights differ.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Adjust lays the rows out again when the view is resized.
  setResizeMode(QListView::Adjust);
  // The memo is a child of the viewport, so visualRect coordinates can be used for its geometry
  // without conversion.
  FMemo = new TCardMemo(viewport());
  FMemo->hide();
  FMemo->installEventFilter(this);
  // Typing grows or shrinks the memo to its line count.
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { ResizeMemo(); });
}

// The memo is destroyed after this body runs, so the filter is removed first and no memo event
// reaches a list box that is being torn down.
TSerifSceneMsgListBox::~TSerifSceneMsgListBox() { FMemo->removeEventFilter(this); }

int TSerifSceneMsgListBox::LineHeight() const {
  const QFontMetrics metrics(font());
  // The larger of the font's height and a sample glyph's box, so glyphs taller than the nominal
  // height still fit a row.
  return std::max(metrics.height(), metrics.boundingRect(QStringLiteral("あ")).height());
}

// When the owner supplies OnRequestMeasure, that text alone is measured; otherwise the message's
// voice is used, and a row outside the list gives an empty string.
std::string TSerifSceneMsgListBox::RequestText(int index) {
  std::string text;
  if (OnRequestMeasure) {
    OnRequestMeasure(this, index, text);
  } else if (const TSerifSceneMsgItem* msg = Msg(index)) {
    text = msg->Voice;
  }
  return text;
}

int TSerifSceneMsgListBox::CachedHeight(int index) const {
  const int height = FModel->Height(index);
  // A height of 0 means not yet measured, and such a row is sized as a card with empty text.
  return height > 0 ? height : SerifCardHeight("", LineHeight(), Margin);
}

void TSerifSceneMsgListBox::RefreshItemHeight(int index) {
  // Rows outside the list are ignored.
  if (index < 0 || index >= count()) return;
  // SetHeight signals only when the value changes, which makes the view lay the rows out again.
  FModel->SetHeight(index, SerifCardHeight(RequestText(index), LineHeight(), Margin));
  viewport()->update();
}

TSerifSceneMsgItem* TSerifSceneMsgListBox::Msg(int index) const { return FModel->Msg(index); }

void TSerifSceneMsgListBox::AddItemMsgRow(TSerifSceneMsgItem* msg) {
  if (!msg) return;
  FModel->Append(msg);
  // The new card is always the last row, and it is measured as soon as it is added.
  RefreshItemHeight(count() - 1);
}

void TSerifSceneMsgListBox::DeleteMsg(TSerifSceneMsgList& owner, const TSerifSceneMsgItem* msg) {
  FModel->DeleteMsg(owner, msg);
}

// The selection is cleared before the model reset. Every row then starts at height 0 and is
// measured one by one.
void TSerifSceneMsgListBox::ShowRows(const TSerifSceneMsgList* msgs) {
  selectionModel()->clear();
  FModel->ShowList(msgs);
  for (int row = 0; row < count(); ++row) RefreshItemHeight(row);
}

void TSerifSceneMsgListBox::SetItemIndex(int index) {
  // Any index outside the list, -1 included, leaves no current card.
  if (index < 0 || index >= count()) {
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

// Rows are scanned in order, so the result is ascending.
std::vector<int> TSerifSceneMsgListBox::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i)
    if (selectionModel()->isSelected(FModel->index(i))) rows.push_back(i);
  return rows;
}

int TSerifSceneMsgListBox::count() const { return FModel->rowCount(); }

// A row of -1 gives an invalid index and clears the current card.
void TSerifSceneMsgListBox::setCurrentRow(int row) {
  const QModelIndex index = FModel->index(row);
  // Single selection replaces the selection, no selection only moves the current card, and other
  // modes add the current card to the selection.
  if (selectionMode() == SingleSelection)
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  else if (selectionMode() == NoSelection)
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  else
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::SelectCurrent);
}

void TSerifSceneMsgListBox::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
  selectionModel()->setCurrentIndex(FModel->index(row), command);
}

QRect TSerifSceneMsgListBox::visualItemRect(const TSerifMsgCardRef& card) const {
  return visualRect(FModel->index(card.Row()));
}

void TSerifSceneMsgListBox::scrollToItem(const TSerifMsgCardRef& card, ScrollHint hint) {
  const QModelIndex index = FModel->index(card.Row());
  // A card reference outside the rows is ignored.
  if (index.isValid()) scrollTo(index, hint);
}

void TSerifSceneMsgListBox::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  const TSerifSceneMsgItem* msg = Msg(index);
  if (!msg) return;
  canvas.fillRect(rect, Qt::white);
  // The body starts below the tag strip of height CharaHeight and is filled with the card colour
  // only when the card is selected.
  QRect body = rect.adjusted(0, CharaHeight(), 0, 0);
  canvas.fillRect(body, selected ? ColorFromBgr(kSerifCardBody) : QColor(Qt::white));
  // While the card is being edited the memo covers its body, so no text is drawn under it.
  if (FIsEditing && FEditingIndex == index) return;
  canvas.setPen(ColorFromBgr(static_cast<uint32_t>(SerifContrastColor(selected ? kSerifCardBody : 0xFFFFFF))));
  const QStringList rows = CardRows(msg->Voice);
  const int lineHeight = LineHeight();
  // Rows start lineHeight + 6 below the card top; for example, with a line height of 16 the first
  // row is at top + 22 and the second at top + 38.
  for (int i = 0; i < rows.size(); ++i)
    canvas.drawText(QRect(rect.left() + Margin, rect.top() + lineHeight + 6 + i * lineHeight, rect.width(), lineHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, rows[i]);
}

void TSerifSceneMsgListBox::BeginEdit() {
  const int index = currentRow();
  // Does nothing while an edit is open, when there is no current card or when the current row has
  // no message.
  if (FIsEditing || index < 0 || !Msg(index)) return;
  const QRect card = visualRect(FModel->index(index));
  FEditingIndex = index;
  FIsEditing = true;
  // The popup menu is set aside for the length of the edit, and EndEdit puts it back.
  FSavedMenu = FPopupMenu;
  FPopupMenu = nullptr;
  // The memo starts 1 pixel below the tag strip and spans the card's width; its height here is
  // provisional, because ResizeMemo replaces it after show.
  FMemo->setGeometry(card.left(), card.top() + CharaHeight() + 1, card.width(),
                     CachedHeight(index) + 6 - CharaHeight());
  FMemo->setFont(font());
  {
    // Blocks textChanged while the text is loaded; ResizeMemo is called explicitly once the memo
    // is shown.
    const QSignalBlocker block(FMemo);
    FMemo->setPlainText(QString::fromStdString(SerifMemoFromVoice(Msg(index)->Voice)));
  }
  FMemo->moveCursor(QTextCursor::End);
  FMemo->show();
  ResizeMemo();
  FMemo->setFocus();
  viewport()->update();
}

// Only the height follows the text; the width stays as BeginEdit set it.
void TSerifSceneMsgListBox::ResizeMemo() {
  if (!FIsEditing) return;
  const int lines = std::max(1, FMemo->document()->blockCount());
  // Three lines at a line height of 16 with a 1-pixel frame give 3*16 + 4 + 2 = 54 pixels.
  FMemo->resize(FMemo->width(), lines * LineHeight() + 4 + 2 * FMemo->frameWidth());
  static_cast<TCardMemo*>(FMemo)->ScrollToTop();
}

void TSerifSceneMsgListBox::EndEdit(bool applyChanges) {
  // FEnding stops re-entry: setFocus and hide below make the memo lose focus, and the event filter
  // then calls EndEdit again.
  if (FEnding || !FIsEditing) return;
  FEnding = true;
  const int index = FEditingIndex;
  TSerifSceneMsgItem* msg = Msg(index);
  if (applyChanges && msg) {
    // The memo text is converted back into voice form before it is stored, and the model signals
    // the changed row.
    msg->Voice = SerifVoiceFromMemo(FMemo->toPlainText().toStdString());
    FModel->MsgChanged(index);
  }
  // OnEdited runs while IsEditing is still true and EditingIndex still names the card.
  DoEdited();
  setFocus();
  FMemo->hide();
  FIsEditing = false;
  FEditingIndex = -1;
  FPopupMenu = FSavedMenu;
  // The card is measured again because its line count may have changed.
  RefreshItemHeight(index);
  const int current = currentRow();
  // Clearing the current row first makes SetItemIndex set it again with ClearAndSelect, even when
  // it is the same row.
  setCurrentRow(-1);
  SetItemIndex(current);
  FEnding = false;
}

void TSerifSceneMsgListBox::DoEdited() {
  if (OnEdited) OnEdited(this);
}

void TSerifSceneMsgListBox::keyPressEvent(QKeyEvent* event) {
  // The owner's shortcuts are tried first, and the list's own key handling runs only for keys they
  // leave alone.
  if (!DispatchOwnerKeys(FShortcuts, *event)) QListView::keyPressEvent(event);
}

void TSerifSceneMsgListBox::mousePressEvent(QMouseEvent* event) {
  // An open edit is committed before the base class handles the click, so the click acts on the
  // list with the memo closed.
  if (FIsEditing) EndEdit(true);
  QListView::mousePressEvent(event);
  if (OnListClick) RunGuarded([&] { OnListClick(this); });
}

void TSerifSceneMsgListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  RunGuarded([&] {
    // A double-click handler set by the owner replaces in-place editing.
    if (OnDblClick)
      OnDblClick(this);
    else
      BeginEdit();
  });
}

void TSerifSceneMsgListBox::contextMenuEvent(QContextMenuEvent* event) {
  // No menu appears while an edit is open. popup() returns at once without waiting for a choice.
  if (FPopupMenu && !FIsEditing) FPopupMenu->popup(event->globalPos());
}

bool TSerifSceneMsgListBox::eventFilter(QObject* watched, QEvent* event) {
  // Only memo events during an edit are handled here; all other events go to the base class.
  if (watched != FMemo || !FIsEditing) return QListView::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Shift+Enter inserts a line feed and consumes the key, so the edit stays open.
    if (enter && (key->modifiers() & Qt::ShiftModifier)) {
      FMemo->insertPlainText(QStringLiteral("\n"));
      return true;
    }
    if (enter) {
      RunGuarded([&] { EndEdit(true); });
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      RunGuarded([&] { EndEdit(false); });
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Losing focus commits the edit, but the event still goes on to the base class.
    RunGuarded([&] { EndEdit(true); });
  }
  return QListView::eventFilter(watched, event);
}

// --- TSerifSceneMsgListBoxEditor ---

TSerifSceneMsgListBoxEditor::TSerifSceneMsgListBoxEditor(QWidget* parent) : TSerifSceneMsgListBox(parent) {
  // The editor allows several cards to be selected with Shift and Ctrl.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TSerifSceneMsgListBoxEditor::DoEdited() {
  // The selected break goes back to the first one, because an edit can change how many breaks the
  // text has.
  FLineIndex = 0;
  TSerifSceneMsgListBox::DoEdited();
}

void TSerifSceneMsgListBoxEditor::KeepCurrent(int remembered) {
  if (remembered >= 0 && remembered < count()) {
    // NoUpdate makes the remembered card current without changing the selection, and the view
    // scrolls so that card is at the top.
    setCurrentRow(remembered, QItemSelectionModel::NoUpdate);
    scrollTo(Model()->index(remembered), QAbstractItemView::PositionAtTop);
  }
  viewport()->update();
}

void TSerifSceneMsgListBoxEditor::ShowList(TSerifSceneMsgList* msgs) {
  const int remembered = currentRow();
  // Painting is paused while every row is reset and measured, and the current card is restored
  // afterwards.
  setUpdatesEnabled(false);
  ShowRows(msgs);
  setUpdatesEnabled(true);
  KeepCurrent(remembered);
}

void TSerifSceneMsgListBoxEditor::AddList(const TSerifSceneMsgListEx& msgs) {
  const int remembered = currentRow();
  setUpdatesEnabled(false);
  // Each message is measured as it is appended.
  for (int i = 0; i < msgs.Count(); ++i) AddItemMsgRow(msgs.GetMsgs(i));
  setUpdatesEnabled(true);
  KeepCurrent(remembered);
}

void TSerifSceneMsgListBoxEditor::AddItemMsg(TSerifSceneMsgItem* msg) { AddItemMsgRow(msg); }

bool TSerifSceneMsgListBoxEditor::ChangeCurrent(const std::function<bool(std::string&)>& change, bool remeasure) {
  const int index = currentRow();
  TSerifSceneMsgItem* msg = Msg(index);
  // Nothing changes when there is no current card or when the change function reports no change.
  if (!msg || !change(msg->Voice)) return false;
  Model()->MsgChanged(index);
  // The toggles pass false and keep the cached height, while break moves pass true and measure the
  // card again.
  if (remeasure) RefreshItemHeight(index);
  viewport()->update();
  return true;
}

bool TSerifSceneMsgListBoxEditor::ItemToggleExclamation() { return ChangeCurrent(SerifToggleExclamation, false); }
bool TSerifSceneMsgListBoxEditor::ItemToggleQuestion() { return ChangeCurrent(SerifToggleQuestion, false); }

bool TSerifSceneMsgListBoxEditor::ItemEnterPosPrev() {
  return ChangeCurrent([this](std::string& voice) { return SerifBreakMovePrev(voice, FLineIndex); }, true);
}

bool TSerifSceneMsgListBoxEditor::ItemEnterPosNext() {
  return ChangeCurrent([this](std::string& voice) { return SerifBreakMoveNext(voice, FLineIndex); }, true);
}

void TSerifSceneMsgListBoxEditor::ItemEnterSelPrev() {
  // FLineIndex stays at 0 or above.
  if (FLineIndex <= 0) return;
  --FLineIndex;
  viewport()->update();
}

void TSerifSceneMsgListBoxEditor::ItemEnterSelNext() {
  const TSerifSceneMsgItem* msg = Msg(currentRow());
  // FLineIndex stays below SerifBreakCount of the current voice; for example, with 3 breaks it can
  // reach 2 at most.
  if (!msg || FLineIndex >= SerifBreakCount(msg->Voice) - 1) return;
  ++FLineIndex;
  viewport()->update();
}

void TSerifSceneMsgListBoxEditor::mousePressEvent(QMouseEvent* event) {
  // A click resets the selected break before the base class handles the click.
  FLineIndex = 0;
  TSerifSceneMsgListBox::mousePressEvent(event);
}

void TSerifSceneMsgListBoxEditor::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  TSerifSceneMsgItem* msg = Msg(index);
  if (!msg) return;
  const int lineHeight = LineHeight();
  const int charaHeight = CharaHeight();
  // Both the fill and the contrasting text colour come from this single body colour.
  const TColor bodyColor = selected ? kSerifCardBody : 0xFFFFFF;
  canvas.fillRect(rect, Qt::white);
  canvas.fillRect(rect.adjusted(0, charaHeight, 0, 0), ColorFromBgr(static_cast<uint32_t>(bodyColor)));

  if (!(IsEditing() && EditingIndex() == index)) {
    canvas.setPen(ColorFromBgr(static_cast<uint32_t>(SerifContrastColor(bodyColor))));
    const QStringList rows = CardRows(msg->Voice);
    const QFontMetrics metrics(font());
    const int top = rect.top() + lineHeight + 6;
    for (int i = 0; i < rows.size(); ++i) {
      const int y = top + i * lineHeight;
      const int x = rect.left() + Margin;
      canvas.drawText(QRect(x, y, rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      rows[i]);
      const bool last = i == rows.size() - 1;
      // The last row ends in a left arrow. On the current card, the row at FLineIndex gets a solid
      // down triangle and the other rows a down arrow; for example, 3 rows with FLineIndex 1 show
      // arrow, triangle, left arrow.
      const QString sign = last
                               ? QStringLiteral("←")
                               : (i == FLineIndex && index == currentRow() ? QStringLiteral("▼") : QStringLiteral("↓"));
      // The sign is drawn 4 pixels after the row text's advance width.
      canvas.drawText(QRect(x + metrics.horizontalAdvance(rows[i]) + 4, y, rect.width(), lineHeight),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, sign);
    }
  }

  std::string chara = msg->Chara;
  TColor tagColor = kSerifTagGrey;
  // The owner may replace the speaker name and the tag colour, which default to the message's
  // Chara and grey.
  if (OnRequestChara) OnRequestChara(this, index, chara, tagColor);
  const int top = rect.top();
  QPainterPath tag;
  // The tag is a parallelogram across the strip of height CharaHeight, with both sides slanted 8
  // pixels.
  tag.moveTo(rect.left(), top + charaHeight);
  tag.lineTo(rect.left() + 8, top);
  tag.lineTo(rect.right() + 1 - Margin, top);
  tag.lineTo(rect.right() + 1 - Margin + 8, top + charaHeight);
  tag.closeSubpath();
  // The tag is filled without antialiasing.
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.fillPath(tag, ColorFromBgr(static_cast<uint32_t>(tagColor)));
  canvas.setPen(ColorFromBgr(static_cast<uint32_t>(SerifContrastColor(tagColor))));
  canvas.drawText(QRect(rect.left() + 12, top + 1, rect.width() - 12 - Margin, charaHeight),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(chara));
}

}  // namespace p2
