/*
 * Implements the card page of one scene: a tool bar, a card list box with its menu and shortcuts,
 * a drag source and a confirm dialog, all acting on the message list given to ShowList. Edits are
 * reported through OnChange, and key edits are batched by FTimerKeySave, which calls Changed after
 * a second with no further key edits. Sending builds an alias file with MakeSerifAlias from the
 * project folder, the cast and the config, and reports failures through OnSendError. Deleting
 * tells OnMsgDeleting about each message before it is removed, and removes the message files only
 * after the list is redrawn.
 */
#include "dialogue/ui/FrameSerifSceneMsg.h"

#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogue/AviUtl2Serif.h"
#include "dialogue/ui/SerifDragShellFile.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "dialogue/ui/SerifToolBar.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/Diagnostics.h"
#include "foundation/ui/ListBoxRTTIEdit.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

void FillSerifMenu(QMenu& menu, const std::vector<TSerifMenuEntry>& entries) {
  for (const TSerifMenuEntry& entry : entries) {
    // A null caption gives a separator. An entry without an action is added disabled, and each
    // action runs inside RunGuarded.
    if (!entry.Caption) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromUtf8(entry.Caption));
    if (!entry.Key.isEmpty()) action->setShortcut(entry.Key);
    if (entry.Action)
      QObject::connect(action, &QAction::triggered, &menu, [run = entry.Action] { RunGuarded(run); });
    else
      action->setEnabled(false);
  }
}

void SerifTagOfMsg(const TSerifCharaList* charas, const TSerifSceneMsgItem* msg, std::string& chara, TColor& color) {
  if (!charas || !msg) return;
  const int index = charas->indexOfKeyword(msg->Chara);
  // Only the colour is set, from the cast member found by the message's Chara keyword. chara is
  // left untouched, and a keyword that matches no member leaves color as it was.
  if (index >= 0) color = charas->GetCharas(index)->ColorBack;
}

TFrameSerifSceneMsg::TFrameSerifSceneMsg(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolBar = new TToolbarCaptions(this);
  FButtons = FillSerifToolBar(*FToolBar, FImages,
                              {{"削除", "セリフデータ削除", QStyle::SP_TrashIcon},
                               {},
                               {"上へ", "上へ移動", QStyle::SP_ArrowUp},
                               {"下へ", "下へ移動", QStyle::SP_ArrowDown},
                               {},
                               {"送信", "選択中のセリフをAviUtl2へ送る", QStyle::SP_ArrowRight},
                               {"全送", "全てのセリフをAviUtl2へ送る", QStyle::SP_MediaSeekForward}});
  FToolBar->OnButtonClick = [this](QObject*, int tag) {
    const std::function<void()> actions[] = {[this] { ItemDelete(); }, [this] { ItemUp(); }, [this] { ItemDown(); },
                                             [this] { ItemSend(); }, [this] { ItemSendAll(); }};
    // Tags 0 to 4 run the five actions in array order; any other tag does nothing.
    if (tag >= 0 && tag < 5) RunGuarded(actions[tag]);
  };
  FListBox = new TSerifSceneMsgListBoxEditor(this);
  QFont cardFont(QStringLiteral("Tahoma"));
  cardFont.setPixelSize(16);
  FListBox->setFont(cardFont);
  layout->addWidget(FToolBar);
  layout->addWidget(FListBox, 1);

  FListBox->OnRequestMeasure = [this](TSerifSceneMsgListBox* box, int index, std::string& text) {
    // Cards are measured by the message's Voice text; an index with no message leaves text as it
    // was given.
    if (const TSerifSceneMsgItem* msg = box->Msg(index)) text = msg->Voice;
  };
  FListBox->OnRequestChara = [this](TSerifSceneMsgListBoxEditor* box, int index, std::string& chara, TColor& color) {
    SerifTagOfMsg(FCharas, box->Msg(index), chara, color);
  };
  FListBox->OnEdited = [this](TSerifSceneMsgListBox*) { Changed(); };

  FMenu = new QMenu(this);
  FillSerifMenu(*FMenu, {{"コピー", Qt::CTRL | Qt::Key_C, nullptr},
                         {"削除", Qt::Key_Delete, [this] { ItemDelete(); }},
                         {"全て選択", Qt::CTRL | Qt::Key_A, nullptr},
                         {nullptr, {}, nullptr},
                         {"別のシーンへ移動", {}, nullptr},
                         {"セリフを上に移動", Qt::CTRL | Qt::Key_Up, [this] { ItemUp(); }},
                         {"セリフを下に移動", Qt::CTRL | Qt::Key_Down, [this] { ItemDown(); }},
                         {nullptr, {}, nullptr},
                         {"AviUtlへ全て送る", {}, nullptr},
                         {"新規配役を作成", Qt::CTRL | Qt::Key_D, nullptr}});
  FListBox->SetPopupMenu(FMenu);

  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  // Toggles and caret moves pass to EditedByKey whether they changed the card, and only a change
  // restarts the save timer.
  FShortcuts.Add(U'!', [this] { EditedByKey(FListBox->ItemToggleExclamation()); });
  FShortcuts.Add(U'?', [this] { EditedByKey(FListBox->ItemToggleQuestion()); });
  FShortcuts.Add(Qt::Key_Left, ssNone, [this] { EditedByKey(FListBox->ItemEnterPosPrev()); });
  FShortcuts.Add(Qt::Key_Right, ssNone, [this] { EditedByKey(FListBox->ItemEnterPosNext()); });
  // Moving the selection edits nothing, so the timer is not started.
  FShortcuts.Add(Qt::Key_Left, ssCtrl, [this] { FListBox->ItemEnterSelPrev(); });
  FShortcuts.Add(Qt::Key_Right, ssCtrl, [this] { FListBox->ItemEnterSelNext(); });
  FShortcuts.Add(Qt::Key_Return, ssNone, [this] { ItemSend(); });
  FShortcuts.Add(Qt::Key_Enter, ssNone, [this] { ItemSend(); });
  FShortcuts.Add(Qt::Key_A, ssCtrl, [this] { FListBox->selectAll(); });
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  FListBox->SetShortcuts(&FShortcuts);

  FTimerKeySave.setSingleShot(true);
  // The timer fires once, one second after it was last started; each further key edit restarts it,
  // so a burst of edits ends in a single Changed.
  FTimerKeySave.setInterval(1000);
  connect(&FTimerKeySave, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { Changed(); }); });

  FDrag = new TSerifDragShellFile(this);
  FDrag->Attach(FListBox);
  FDrag->OnDragRequest = [this](TDragShellFile*, std::vector<std::string>& files) {
    files.clear();
    TSerifSceneMsgListEx selection;
    for (int row : FListBox->SelectedRows())
      if (TSerifSceneMsgItem* msg = FListBox->Msg(row)) selection.Add(msg);
    // The alias file is built with false as the last argument, unlike a send, and only a non-empty
    // alias path is offered to the drag.
    if (!Bound() || selection.Count() == 0) return;
    const TSerifSendResult result = MakeSerifAlias(FProjectFolder, selection, *FCharas, *FConfig, false);
    if (result.AliasFile.empty()) return;
    files.push_back(result.AliasFile);
    Changed();
  };

  auto* dialog = new TFormConfirmDialog(this);
  Confirm = [dialog](const std::string& caption) { return dialog->Execute(caption); };
}

TToolbarCaptionItem* TFrameSerifSceneMsg::ToolButton(const std::string& caption) const {
  for (TToolbarCaptionItem* item : FButtons)
    if (item->CaptionText() == caption) return item;
  return nullptr;
}

void TFrameSerifSceneMsg::ShowList(const std::string& projectFolder, TSerifSceneMsgList* msgs, TSerifCharaList* charas,
                                   TSerifConfigItem* config) {
  for (const char* caption : {"送信", "全送"})
    if (TToolbarCaptionItem* button = ToolButton(caption)) button->setEnabled(InsideEditorFlag);
  FProjectFolder = projectFolder;
  FMsgs = msgs;
  FCharas = charas;
  FConfig = config;
  // Any open card edit is ended before the message list and the cast are replaced.
  FListBox->EndEdit(false);
  // When Bound() fails, the list box is shown empty.
  if (Bound())
    View();
  else
    FListBox->ShowList(nullptr);
}

void TFrameSerifSceneMsg::View() { FListBox->ShowList(FMsgs); }

void TFrameSerifSceneMsg::Changed() {
  // Stopping the timer keeps a pending key save from reporting the same change a second time.
  FTimerKeySave.stop();
  if (OnChange) OnChange(this);
}

void TFrameSerifSceneMsg::EditedByKey(bool changed) {
  if (changed) FTimerKeySave.start();
}

void TFrameSerifSceneMsg::Move(int delta) {
  const int index = FListBox->currentRow();
  const int target = index + delta;
  // Both the list box and the message list must hold the target row: with 3 cards, current row 2
  // and delta +1, target 3 is out of range and nothing moves.
  if (!FMsgs || index < 0 || target < 0 || target >= FListBox->count() || target >= FMsgs->Count()) return;
  FListBox->clearSelection();
  FMsgs->Exchange(index, target);
  FListBox->ShowList(FMsgs);
  FListBox->SetItemIndex(target);
  FListBox->viewport()->update();
  // OnChange is reported at once and the timer is started as well, so Changed also runs a second
  // later unless something stops the timer first.
  if (OnChange) OnChange(this);
  FTimerKeySave.start();
}

void TFrameSerifSceneMsg::ItemUp() { Move(-1); }
void TFrameSerifSceneMsg::ItemDown() { Move(+1); }

void TFrameSerifSceneMsg::ItemDelete() {
  std::vector<int> rows = FListBox->SelectedRows();
  // With nothing selected, the current card is deleted on its own.
  if (rows.empty() && FListBox->currentRow() >= 0) rows.push_back(FListBox->currentRow());
  if (!FMsgs || rows.empty()) return;
  // Any dialog result other than mrOk cancels before anything is touched; with Confirm unset, no
  // question is asked.
  if (Confirm && Confirm(kDeleteQuestion) != mrOk) return;
  std::vector<TSerifSceneMsgItem> files;
  // Rows are taken in reverse order. Each message's file names are copied into a plain item before
  // DeleteMsg is called, and OnMsgDeleting runs while the message still exists.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    TSerifSceneMsgItem* msg = FListBox->Msg(*it);
    if (!msg) continue;
    TSerifSceneMsgItem names;
    names.FileNameWave = msg->FileNameWave;
    names.FileNameText = msg->FileNameText;
    files.push_back(names);
    if (OnMsgDeleting) OnMsgDeleting(msg);
    FListBox->DeleteMsg(*FMsgs, msg);
  }
  FListBox->ShowList(FMsgs);
  if (OnChange) OnChange(this);
  // The files are removed last, after the list is redrawn and the change reported.
  for (const TSerifSceneMsgItem& names : files) names.DeleteItemFile(FProjectFolder);
}

std::vector<int> TFrameSerifSceneMsg::MultiSelection() const {
  std::vector<int> rows = FListBox->SelectedRows();
  // The current card alone, as a click leaves it, is no selection.
  if (rows.size() == 1 && rows.front() == FListBox->currentRow()) rows.clear();
  return rows;
}

void TFrameSerifSceneMsg::Send(const TSerifSceneMsgListEx& msgs, bool toEditor, bool* placed) {
  if (!Bound()) return;
  const TSerifSendResult result = MakeSerifAlias(FProjectFolder, msgs, *FCharas, *FConfig, toEditor);
  // A failure is logged and reported, but placed is still set from the result below.
  if (!result.Error.empty()) {
    OutputDebug("セリフ送信失敗: " + result.Error);
    if (OnSendError) OnSendError("セリフ送信失敗: " + result.Error);
  }
  // placed is true when the editor object was created or an alias file was made.
  if (placed) *placed = result.Created || !result.AliasFile.empty();
}

void TFrameSerifSceneMsg::ItemSend() {
  if (!Bound()) return;
  const std::vector<int> rows = MultiSelection();
  TSerifSceneMsgListEx selection;
  // A multi-selection is sent in one call, and the current row does not move.
  if (!rows.empty()) {
    for (int row : rows)
      if (TSerifSceneMsgItem* msg = FListBox->Msg(row)) selection.Add(msg);
    Send(selection, true);
    if (OnChange) OnChange(this);
    return;
  }
  const int current = FListBox->currentRow();
  TSerifSceneMsgItem* msg = FListBox->Msg(current);
  if (!msg) return;
  selection.Add(msg);
  bool placed = false;
  Send(selection, true, &placed);
  // Nothing moves when the send placed nothing.
  if (!placed) return;
  FListBox->clearSelection();
  if (current + 1 < FListBox->count()) {
    // The next card becomes current without being selected and is scrolled to the top, so the next
    // Enter sends it; on the last card the current row stays.
    FListBox->setCurrentRow(current + 1, QItemSelectionModel::NoUpdate);
    FListBox->scrollToItem(FListBox->item(current + 1), QAbstractItemView::PositionAtTop);
  }
  if (OnChange) OnChange(this);
}

void TFrameSerifSceneMsg::ItemSendAll() {
  if (!Bound()) return;
  TSerifSceneMsgListEx all;
  // Every message in the scene is sent, whatever the selection.
  for (const auto& msg : *FMsgs) all.Add(msg.get());
  Send(all, true);
  if (OnChange) OnChange(this);
}

bool TFrameSerifSceneMsg::AddList(const TSerifSceneMsgList& msgs, const std::function<bool()>& store) {
  if (!FMsgs || !FCharas) return false;
  const int before = FMsgs->Count();
  TSerifSceneMsgListEx added;
  for (const auto& source : msgs) {
    // Copies of the given messages are appended to the scene list before store is asked.
    TSerifSceneMsgItem* msg = FMsgs->AddNew();
    msg->Assign(*source);
    added.Add(msg);
  }
  // If store returns false, the copies are removed from the end back to the old count: with 3
  // messages and 2 added, the count goes from 5 back to 3, and the list box never receives them.
  if (store && !store()) {
    while (FMsgs->Count() > before) FMsgs->Delete(FMsgs->Count() - 1);
    return false;
  }
  // The list box is given only the new messages.
  FListBox->AddList(added);
  // Without auto-send the messages are only listed, and OnChange is not raised here.
  if (!FAutoSend) return true;
  bool placed = false;
  Send(added, true, &placed);
  // Their placement is saved as after a send by hand.
  if (placed && OnChange) OnChange(this);
  // Returns true even when the send fails; that failure is reported through OnSendError.
  return true;
}

}  // namespace p2
