/*
 * Implements the script page's two owner-drawn list views and the splitter frame that holds them.
 * Each view keeps a pointer to its data list, rebuilds all rows from it, and stores each item
 * pointer in its row's Data; lookups go back through the list by that pointer. Keys reach
 * ViewKeyPress, which tries the registered shortcuts first and then hands a mapped letter or digit
 * to AssignKey. Every edit updates the rows before SaveToFile is called. The message view resolves
 * speaker keys against the cast list it was given in ShowMsg.
 */
#include "dialogue/ui/FrameSerifScenario.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/SerifKeyDispatch.h"
#include "dialogue/ui/SerifMsgText.h"
#include "foundation/ui/ClipboardWatcher.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

// --- TSerifScenarioListView ---

TSerifScenarioListView::TSerifScenarioListView(QWidget* parent) : TListViewEx(parent) {
  SetViewStyle(TViewStyle::vsReport);
  // Rows are painted by DrawItem, and their cells cannot be edited in place.
  SetOwnerDraw(true);
  SetReadOnly(true);
  SetItemHeight(24);
}

void TSerifScenarioListView::SelectRow(int index) {
  SelectClear();
  if (ItemCount() == 0) return;
  // Clamping keeps an index that has run past the end usable: after the last of five rows is
  // deleted, index 4 becomes 3.
  index = std::clamp(index, 0, ItemCount() - 1);
  SetItemIndex(index);
  SetSelected(index, true);
}

void TSerifScenarioListView::AddDataRow(void* rowData, const std::string& first, const std::string& second) {
  const int row = AddItem(first);
  Item(row).Data = rowData;
  SetCells(1, row, second);
}

void TSerifScenarioListView::DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) {
  // A row without item data, or an index outside the rows, is painted white with the window text
  // colour.
  const bool hasData = index >= 0 && index < ItemCount() && Item(index).Data;
  const TColor back = hasData ? RowColor(index) : 0xFFFFFF;
  QColor fill = ColorFromBgr(static_cast<uint32_t>(back));
  // The text colour is picked against the row colour by SerifContrastColor, with 128 as its second
  // argument; both colours are held in BGR order.
  QColor text = ColorFromBgr(static_cast<uint32_t>(SerifContrastColor(back, 128)));
  if (state.Selected) {
    fill = palette().color(QPalette::Highlight);
    text = palette().color(QPalette::HighlightedText);
  }
  if (!hasData) text = palette().color(QPalette::WindowText);
  // This check comes after the selection override, so a greyed row keeps the disabled text colour
  // even when it is selected.
  if (hasData && RowGreyed(index)) text = palette().color(QPalette::Disabled, QPalette::Text);
  canvas.fillRect(rowRect, fill);
  canvas.setPen(text);
  const int scroll = HorizontalScroll();
  for (int column = 0; column < ColumnCount(); ++column) {
    // Each cell starts at its column's left edge minus the horizontal scroll, plus 4 pixels of
    // padding that are also taken off its width: column 1 at 40 with a scroll of 10 starts 34
    // pixels into the row.
    const QRect cell(rowRect.left() + ColumnLeft(column) - scroll + 4, rowRect.top(), ColumnWidth(column) - 4,
                     rowRect.height());
    canvas.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QString::fromStdString(Items().CellText(column, index)));
  }
}

bool TSerifScenarioListView::ViewKeyPress(QKeyEvent& event) {
  // The shortcuts registered in FShortcuts are tried before any letter handling.
  if (DispatchOwnerKeys(&FShortcuts, event)) return true;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  // ScenarioKeyOf gives 0 for a key it does not map, and such a key falls through to the base
  // handling.
  const char key = ScenarioKeyOf(event.key());
  bool handled = false;
  // A key given to a row whose list could not be saved was used all the same.
  if (key && (!RunGuarded([&] { handled = AssignKey(key); }) || handled)) return true;
  return TListViewEx::ViewKeyPress(event);
}

// --- TSerifScenarioCharaListView ---

TSerifScenarioCharaListView::TSerifScenarioCharaListView(QWidget* parent) : TSerifScenarioListView(parent) {
  AddColumn("キー", 40);
  AddColumn("配役", 100);
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  FShortcuts.Add(Qt::Key_V, ssCtrl, [this] { ItemPaste(); });
}

TSerifScenarioCharaItem* TSerifScenarioCharaListView::Chara(int index) const {
  if (!FCharas || index < 0 || index >= ItemCount()) return nullptr;
  // The row's Data pointer is looked up in the list, so a row whose item has left the list yields
  // null and is not used.
  const int at = FCharas->IndexOf(static_cast<TSerifScenarioCharaItem*>(Item(index).Data));
  return at >= 0 ? FCharas->GetCharas(at) : nullptr;
}

TColor TSerifScenarioCharaListView::RowColor(int index) const {
  const TSerifScenarioCharaItem* chara = Chara(index);
  return chara ? chara->Color : 0xFFFFFF;
}

bool TSerifScenarioCharaListView::RowGreyed(int index) const {
  const TSerifScenarioCharaItem* chara = Chara(index);
  return chara && !chara->Enabled;
}

void TSerifScenarioCharaListView::ShowCharas(TSerifScenarioCharaList* charas) {
  FCharas = charas;
  Rebuild();
}

void TSerifScenarioCharaListView::Rebuild() {
  Clear();
  if (!FCharas) return;
  // Column 0 holds the key and column 1 the name.
  for (const auto& chara : *FCharas) AddDataRow(chara.get(), chara->Key, chara->Name);
  UpdateItems();
}

void TSerifScenarioCharaListView::ItemPaste() {
  std::string text;
  if (!FCharas || !ClipboardGetText(text)) return;
  // The paste fills the cast from the clipboard text using the colour table in FColors. Its result
  // is not checked, so once the text is read the rows are always rebuilt and the list saved.
  PasteScenarioCharas(*FCharas, text, FColors);
  Rebuild();
  FCharas->SaveToFile();
}

void TSerifScenarioCharaListView::ItemDelete() {
  const int index = ItemIndex();
  TSerifScenarioCharaItem* chara = Chara(index);
  if (!chara) return;
  // The item leaves the data list before its row does. The same index is then selected again,
  // landing on the following row or, if the last row was deleted, on the new last one.
  FCharas->DeleteItem(chara);
  DeleteItem(index);
  SelectRow(index);
  FCharas->SaveToFile();
}

bool TSerifScenarioCharaListView::AssignKey(char key) {
  const int index = ItemIndex();
  TSerifScenarioCharaItem* chara = Chara(index);
  if (!chara) return false;
  // The key is stored as a one-character string and replaces any earlier key.
  chara->Key = std::string(1, key);
  SetCells(0, index, chara->Key);
  UpdateItem(index);
  // The selection moves down so keys can be given row after row; on the last row it stays put.
  if (index < ItemCount() - 1) SelectRow(index + 1);
  // Saving comes last, so a throw from it reaches RunGuarded in ViewKeyPress after the view
  // already shows the new key.
  FCharas->SaveToFile();
  return true;
}

// --- TSerifScenarioMsgListView ---

TSerifScenarioMsgListView::TSerifScenarioMsgListView(QWidget* parent) : TSerifScenarioListView(parent) {
  AddColumn("配役", 200);
  AddColumn("セリフ", 100);
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  FShortcuts.Add(Qt::Key_V, ssCtrl, [this] { ItemPaste(); });
  FShortcuts.Add(Qt::Key_C, ssCtrl, [this] { ItemCopy(); });
}

TSerifScenarioMsgItem* TSerifScenarioMsgListView::Msg(int index) const {
  if (!FMsgs || index < 0 || index >= ItemCount()) return nullptr;
  const int at = FMsgs->IndexOf(static_cast<TSerifScenarioMsgItem*>(Item(index).Data));
  return at >= 0 ? FMsgs->GetMsgs(at) : nullptr;
}

TColor TSerifScenarioMsgListView::RowColor(int index) const {
  const TSerifScenarioMsgItem* msg = Msg(index);
  return msg ? msg->Color : 0xFFFFFF;
}

void TSerifScenarioMsgListView::ShowMsg(TSerifScenarioCharaList* charas, TSerifScenarioMsgList* msgs) {
  FCharas = charas;
  FMsgs = msgs;
  Rebuild();
}

void TSerifScenarioMsgListView::Rebuild() {
  Clear();
  if (!FMsgs) return;
  // Column 0 holds the speaker and column 1 the line.
  for (const auto& msg : *FMsgs) AddDataRow(msg.get(), msg->Chara, msg->Serif);
  UpdateItems();
}

void TSerifScenarioMsgListView::ItemPaste() {
  std::string text;
  if (!FMsgs || !ClipboardGetText(text)) return;
  // A paste that PasteScenarioMsgs rejects leaves the rows, the selection and the file as they
  // were.
  if (!PasteScenarioMsgs(*FMsgs, text)) return;
  Rebuild();
  SelectRow(0);
  FMsgs->SaveToFile();
}

void TSerifScenarioMsgListView::ItemCopy() {
  // Every message in the list is copied, not only the selected rows.
  if (FMsgs) ClipboardSetText(CopyScenarioMsgs(*FMsgs));
}

void TSerifScenarioMsgListView::ItemDelete() {
  const int index = ItemIndex();
  TSerifScenarioMsgItem* msg = Msg(index);
  if (!msg) return;
  FMsgs->DeleteItem(msg);
  DeleteItem(index);
  SelectRow(index);
  Viewport()->update();
  FMsgs->SaveToFile();
}

bool TSerifScenarioMsgListView::AssignKey(char key) {
  const int index = ItemIndex();
  // AssignScenarioSpeaker gets the message's position in the data list, not the row index,
  // together with the cast to look the key up in. A false result leaves the row and the file
  // unchanged.
  if (!FCharas || !Msg(index) || !AssignScenarioSpeaker(*FMsgs, FMsgs->IndexOf(Msg(index)), *FCharas, key))
    return false;
  // Only the speaker cell is refreshed, taken from the message's Chara as the assignment left it.
  // The row colour is read from the message at paint time.
  SetCells(0, index, Msg(index)->Chara);
  UpdateItem(index);
  Viewport()->update();
  if (index < ItemCount() - 1) SelectRow(index + 1);
  FMsgs->SaveToFile();
  return true;
}

// --- TFrameSerifScenario ---

TFrameSerifScenario::TFrameSerifScenario(QWidget* parent) : QWidget(parent) {
  QFont frameFont(QStringLiteral("Segoe UI"));
  frameFont.setPointSize(12);
  setFont(frameFont);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setHandleWidth(6);
  // Neither side of the splitter can collapse, extra height goes to the message list, and the two
  // lists start at 300 and 99 pixels.
  FSplitter->setChildrenCollapsible(false);
  FMsgView = new TSerifScenarioMsgListView(FSplitter);
  FCharaView = new TSerifScenarioCharaListView(FSplitter);
  FSplitter->addWidget(FMsgView);
  FSplitter->addWidget(FCharaView);
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  FSplitter->setSizes({300, 99});
  layout->addWidget(FSplitter);

  MenuPopMsg = new QMenu(this);
  // In FillSerifMenu an entry with a null action comes out disabled, and one with a null caption
  // becomes a separator.
  FillSerifMenu(*MenuPopMsg, {{"削除", Qt::Key_Delete, [this] { MenuMsgDeleteClick(); }},
                              {"セリフ貼り付け", Qt::CTRL | Qt::Key_V, [this] { MenuMsgPasteClick(); }},
                              {"セリフ全てコピー", Qt::CTRL | Qt::Key_C, [this] { MenuMsgCopyClick(); }},
                              {nullptr, {}, nullptr},
                              {"上へ移動", Qt::CTRL | Qt::Key_Up, nullptr},
                              {"下へ移動", Qt::CTRL | Qt::Key_Down, nullptr}});
  MenuPopChara = new QMenu(this);
  FillSerifMenu(*MenuPopChara, {{"削除", Qt::Key_Delete, [this] { MenuCharaDeleteClick(); }},
                                {"編集", Qt::CTRL | Qt::Key_V, [this] { MenuCharaPasteClick(); }},
                                {nullptr, {}, nullptr},
                                {"上へ移動", Qt::CTRL | Qt::Key_Up, nullptr},
                                {"下へ移動", Qt::CTRL | Qt::Key_Down, nullptr}});
  FMsgView->SetPopupMenu(MenuPopMsg);
  FCharaView->SetPopupMenu(MenuPopChara);
}

void TFrameSerifScenario::ShowScenario(TSerifScenarioCharaList* charas, TSerifScenarioMsgList* msgs) {
  // The cast view is filled first, and the message view gets the same cast list to resolve keys
  // against.
  FCharaView->ShowCharas(charas);
  FMsgView->ShowMsg(charas, msgs);
}

}  // namespace p2
