/*
 * Builds the cast page: a colour-coded list of cast members above a property grid for the selected
 * member. Tool bar buttons, a context menu and key shortcuts all lead to the same copy, delete and
 * move methods. The list box holds the same TSerifCharaList pointer as the frame, set by ShowList,
 * and reads names and colours from it at paint time, so list rows and cast entries must stay in
 * the same order. Moves swap both sides and save the cast file directly. Deletes, copies and grid
 * edits instead report through OnChange.
 */
#include "dialogue/ui/FrameSerifCharaList.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/SerifKeyDispatch.h"
#include "dialogue/ui/SerifMsgText.h"
#include "dialogue/ui/SerifPropertyGrid.h"
#include "dialogue/ui/SerifToolBar.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListBoxRTTIEdit.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

// --- TListBoxCharaColor ---

TListBoxCharaColor::TListBoxCharaColor(QWidget* parent) : TListBoxEdit(parent) { setMouseTracking(true); }

// A row whose index has no cast entry, because no list is set or the index is out of range, paints
// on white unless it is selected or hot.
void TListBoxCharaColor::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  const TSerifCharaItem* chara =
      FCharas && index >= 0 && index < FCharas->Count() ? FCharas->GetCharas(index) : nullptr;
  const TColor back = selected ? 0x555555 : (index == FHotIndex ? 0xEEEEEE : (chara ? chara->ColorBack : 0xFFFFFF));
  canvas.fillRect(rect, ColorFromBgr(static_cast<uint32_t>(back)));
  canvas.setPen(selected ? palette().color(QPalette::HighlightedText)
                         : ColorFromBgr(static_cast<uint32_t>(SerifContrastColor(back))));
  // The text starts 24 px in, leaving the left strip for the "●" that only the selected row draws.
  canvas.drawText(QRect(rect.left() + 24, rect.top() + 2, rect.width() - 26, rect.height() - 2),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(RowText(index)));
  if (!selected) return;
  canvas.setPen(Qt::white);
  canvas.drawText(QRect(rect.left() + 2, rect.top() + 2, 22, rect.height() - 2), Qt::AlignLeft | Qt::AlignTop,
                  QStringLiteral("●"));
  canvas.setPen(QPen(Qt::white, 2));
  canvas.drawRect(rect.adjusted(1, 1, -1, -1));
  canvas.setPen(QPen(Qt::black, 1));
  canvas.drawRect(rect.adjusted(2, 2, -3, -3));
}

void TListBoxCharaColor::keyPressEvent(QKeyEvent* event) {
  // Keys registered by the owning frame go first; only when DispatchOwnerKeys returns false does
  // the normal list handling see the key.
  if (!DispatchOwnerKeys(FShortcuts, *event)) TListBoxEdit::keyPressEvent(event);
}

void TListBoxCharaColor::mouseMoveEvent(QMouseEvent* event) {
  // Over empty space below the last row, indexAt gives an invalid index whose row is -1, which
  // clears the hover highlight.
  const int hot = indexAt(event->pos()).row();
  // Repaints only when the hot row actually changes, not on every mouse move.
  if (hot != FHotIndex) {
    FHotIndex = hot;
    viewport()->update();
  }
  TListBoxEdit::mouseMoveEvent(event);
}

void TListBoxCharaColor::leaveEvent(QEvent* event) {
  FHotIndex = -1;
  viewport()->update();
  TListBoxEdit::leaveEvent(event);
}

// --- TFrameSerifCharaList ---

TFrameSerifCharaList::TFrameSerifCharaList(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FToolBar = new TToolbarCaptions(this);
  FillSerifToolBar(*FToolBar, FImages,
                   {{"解除", "登録を解除", QStyle::SP_DialogCancelButton},
                    {},
                    {"上へ", "上へ移動", QStyle::SP_ArrowUp},
                    {"下へ", "下へ移動", QStyle::SP_ArrowDown}});
  // The actions follow the button order delete, up, down; tags outside 0..2 are ignored.
  FToolBar->OnButtonClick = [this](QObject*, int tag) {
    const std::function<void()> actions[] = {[this] { ItemDelete(); }, [this] { ItemUp(); }, [this] { ItemDown(); }};
    if (tag >= 0 && tag < 3) RunGuarded(actions[tag]);
  };
  FListBox = new TListBoxCharaColor(this);
  FListBox->SetItemHeight(24);
  FListBox->setMaximumHeight(170);
  const TColor blue = 0xf0caa6, green = 0xc0dcc0, pink = 0xcbc0ff;
  FGrid = MakeSerifGrid(
      this, {{"Name", "名称", "配役の名称としてわかりやすくする", blue, CellEditorId::Text},
             {"Keyword", "キーワード", "受け取るときの検索ワード", blue, CellEditorId::Text},
             {"Emotion", "感情", "受け取るときの感情ワード（未使用）", blue, CellEditorId::Text},
             {"LayerSerif", "セリフレイヤー", "セリフテキストの送信先レイヤー", green, CellEditorId::ComboObject},
             {"LayerWave", "音声レイヤー", "セリフ音声の送信先レイヤー", green, CellEditorId::ComboObject},
             {"Volume", "音量", "セリフの音量", green, CellEditorId::Text},
             {"Pan", "位置", "セリフの発生位置", green, CellEditorId::Text},
             {"ColorBack", "背景色", "このアプリでの表示色", pink, CellEditorId::Color},
             {"ColorFont", "文字色", "このアプリでの表示色（未使用）", pink, CellEditorId::Color}});
  AddLayerChoices(*FGrid->GetRTTINames("LayerSerif"), 0);
  AddLayerChoices(*FGrid->GetRTTINames("LayerWave"), 0);
  layout->addWidget(FToolBar);
  layout->addWidget(FListBox);
  layout->addWidget(FGrid, 1);

  FMenu = new QMenu(this);
  FillSerifMenu(*FMenu, {{"コピー", Qt::CTRL | Qt::Key_C, [this] { ItemCopy(); }},
                         {"削除", Qt::Key_Delete, [this] { ItemDelete(); }},
                         {nullptr, {}, nullptr},
                         {"上へ移動", Qt::CTRL | Qt::Key_Up, [this] { ItemUp(); }},
                         {"下へ移動", Qt::CTRL | Qt::Key_Down, [this] { ItemDown(); }},
                         {nullptr, {}, nullptr},
                         {"最新の情報", Qt::Key_F5, nullptr}});
  FListBox->SetPopupMenu(FMenu);
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  FShortcuts.Add(Qt::Key_C, ssCtrl, [this] { ItemCopy(); });
  // The list box dispatches these keys from its own keyPressEvent, so they work while the list has
  // focus.
  FListBox->SetShortcuts(&FShortcuts);

  connect(FListBox, &QListWidget::itemClicked, this,
          [this] { RunGuarded([this] { ShowChara(FListBox->ItemIndex()); }); });
  // After a grid edit, the selected row's text is refreshed from the member's Name so a rename
  // shows in the list. The list then repaints for a possible colour change, and OnChange fires.
  FGrid->OnDataChange = [this](TListViewRTTI*) {
    RunGuarded([this] {
      const int index = FListBox->ItemIndex();
      if (FCharas && index >= 0 && index < FCharas->Count())
        FListBox->SetRowText(index, FCharas->GetCharas(index)->Name);
      FListBox->viewport()->update();
      Changed();
    });
  };
  auto* dialog = new TFormConfirmDialog(this);
  // ItemDelete skips the question when Confirm is empty, and any other function can be assigned in
  // place of the dialog.
  Confirm = [dialog](const std::string& caption) { return dialog->Execute(caption); };
}

void TFrameSerifCharaList::Changed() {
  if (OnChange) OnChange(this);
}

// Passing null leaves the list and grid empty. Otherwise each row gets the member's name with its
// pointer attached, and the first member is selected.
void TFrameSerifCharaList::ShowList(TSerifCharaList* charas) {
  FCharas = charas;
  // Set before the rows are added, so DrawItem already reads the new list.
  FListBox->SetCharas(charas);
  FListBox->clear();
  FGrid->LoadFromObject(nullptr);
  if (!FCharas) return;
  for (const auto& chara : *FCharas) FListBox->AddRow(chara->Name, chara.get());
  if (FCharas->Count() > 0) Select(0);
}

void TFrameSerifCharaList::ShowChara(int index) {
  if (!FCharas || index < 0 || index >= FCharas->Count()) {
    FGrid->LoadFromObject(nullptr);
    return;
  }
  FGrid->LoadFromObject(FCharas->GetCharas(index));
}

// With -1, nothing is scrolled into view and ShowChara empties the grid.
void TFrameSerifCharaList::Select(int index) {
  FListBox->SetItemIndex(index);
  if (index >= 0) FListBox->SetTopIndex(index);
  ShowChara(index);
}

// Example: with three members and row 2 selected, Move(+1) gives target 3 and returns; Move(-1)
// swaps rows 1 and 2 and selects row 1. Unlike the other edits, a move saves with SaveToFile
// itself and does not raise OnChange.
void TFrameSerifCharaList::Move(int delta) {
  const int index = FListBox->ItemIndex();
  const int target = index + delta;
  if (!FCharas || index < 0 || target < 0 || target >= FCharas->Count()) return;
  FCharas->Exchange(index, target);
  FListBox->ExchangeRows(index, target);
  Select(target);
  FCharas->SaveToFile();
}

void TFrameSerifCharaList::ItemUp() { Move(-1); }
void TFrameSerifCharaList::ItemDown() { Move(+1); }

void TFrameSerifCharaList::ItemDelete() {
  const int index = FListBox->ItemIndex();
  if (!FCharas || index < 0 || index >= FCharas->Count()) return;
  if (Confirm && Confirm(kDeleteQuestion) != mrOk) return;
  // The grid is emptied before Delete so it no longer shows the member being removed.
  FGrid->LoadFromObject(nullptr);
  FCharas->Delete(index);
  FListBox->DeleteRow(index);
  // Deleting the first row leaves nothing selected, even when rows remain; otherwise the row above
  // becomes selected, e.g. deleting row 3 selects row 2.
  if (index == 0) {
    FListBox->SetItemIndex(-1);
    FListBox->clearSelection();
  } else {
    Select(index - 1);
  }
  Changed();
}

void TFrameSerifCharaList::ItemCopy() {
  const int index = FListBox->ItemIndex();
  if (!FCharas || index < 0 || index >= FCharas->Count()) return;
  // The copy goes right after the original and takes all its settings through Assign. "コピー" is
  // then appended to its name so the two rows can be told apart.
  TSerifCharaItem* copy = FCharas->InsertNew(index + 1);
  copy->Assign(*FCharas->GetCharas(index));
  copy->Name += "コピー";
  FListBox->InsertRow(index + 1, copy->Name, copy);
  Select(index + 1);
  Changed();
}

}  // namespace p2
