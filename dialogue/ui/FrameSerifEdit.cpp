/*
 * Builds the correction page: it lists output lines whose editor object still holds the same text,
 * and writes edits made in the list back to that object. FObjectTexts keeps, row by row, the text
 * last read from or written to each object. PushCurrent compares that text with what the object
 * holds now before overwriting, so changes made on the editor side are not overwritten. Key edits
 * push at once and restart a one-second timer that raises OnChange; list edits raise OnChange
 * first and then push.
 */
#include "dialogue/ui/FrameSerifEdit.h"

#include <QMenu>
#include <QVBoxLayout>

#include "dialogue/AviUtl2Serif.h"
#include "dialogue/ui/FrameSerifSceneMsg.h"
#include "dialogue/ui/SerifSceneMsgListBox.h"
#include "dialogue/ui/SerifSceneMsgModel.h"
#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/Diagnostics.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameSerifEdit::TFrameSerifEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FListBox = new TSerifSceneMsgListBoxEditor(this);
  QFont cardFont(QStringLiteral("Segoe UI"));
  cardFont.setPixelSize(16);
  FListBox->setFont(cardFont);
  layout->addWidget(FListBox);

  FListBox->OnRequestChara = [this](TSerifSceneMsgListBoxEditor* box, int index, std::string& chara, TColor& color) {
    // The speaker name and colour of each card come from the cast list stored by ShowList.
    SerifTagOfMsg(FCharas, box->Msg(index), chara, color);
  };
  FListBox->OnEdited = [this](TSerifSceneMsgListBox*) {
    if (OnChange) OnChange(this);
    PushCurrent();
  };
  FListBox->OnListClick = [this](TSerifSceneMsgListBox*) { CardClicked(); };

  FMenu = new QMenu(this);
  FillSerifMenu(*FMenu, {{"コピー", Qt::CTRL | Qt::Key_C, nullptr},
                         {"削除", Qt::Key_Delete, nullptr},
                         {"全て選択", Qt::CTRL | Qt::Key_A, nullptr},
                         {nullptr, {}, nullptr},
                         {"別のシーンへ移動", {}, nullptr},
                         {"セリフを上に移動", Qt::CTRL | Qt::Key_Up, nullptr},
                         {"セリフを下に移動", Qt::CTRL | Qt::Key_Down, nullptr},
                         {nullptr, {}, nullptr},
                         {"AviUtlへ全て送る", {}, nullptr},
                         {"新規配役を作成", Qt::CTRL | Qt::Key_D, nullptr}});
  FListBox->SetPopupMenu(FMenu);

  FShortcuts.Add(Qt::Key_Left, ssNone, [this] { EditedByKey(FListBox->ItemEnterPosPrev()); });
  FShortcuts.Add(Qt::Key_Right, ssNone, [this] { EditedByKey(FListBox->ItemEnterPosNext()); });
  FShortcuts.Add(Qt::Key_Return, ssNone, [this] { FListBox->BeginEdit(); });
  FShortcuts.Add(Qt::Key_Enter, ssNone, [this] { FListBox->BeginEdit(); });
  FShortcuts.Add(Qt::Key_Left, ssCtrl, [this] { FListBox->ItemEnterSelPrev(); });
  FShortcuts.Add(Qt::Key_Right, ssCtrl, [this] { FListBox->ItemEnterSelNext(); });
  FShortcuts.Add(U'!', [this] { EditedByKey(FListBox->ItemToggleExclamation()); });
  FShortcuts.Add(U'?', [this] { EditedByKey(FListBox->ItemToggleQuestion()); });
  FListBox->SetShortcuts(&FShortcuts);

  // Each key edit restarts the single-shot timer, so three presses 300 ms apart raise OnChange
  // once, about one second after the last.
  FTimerKeySave.setSingleShot(true);
  FTimerKeySave.setInterval(1000);
  connect(&FTimerKeySave, &QTimer::timeout, this, [this] {
    if (OnChange) RunGuarded(this, [this] { OnChange(this); });
  });
}

// Removes a line from the list without touching its object. An edit in progress on that row is
// ended first. The saved text at the same position is erased so FObjectTexts stays aligned with
// the rows.
void TFrameSerifEdit::Forget(const TSerifSceneMsgItem* msg) {
  const int row = FListBox->Model()->RowOf(msg);
  if (row < 0) return;
  if (FListBox->EditingIndex() == row) FListBox->EndEdit(false);
  if (row < static_cast<int>(FObjectTexts.size())) FObjectTexts.erase(FObjectTexts.begin() + row);
  FListBox->Model()->Forget(msg);
}

// Only stores the lists and empties the page; rows appear once ViewList runs.
void TFrameSerifEdit::ShowList(TSerifSceneList* scenes, TSerifCharaList* charas) {
  FScenes = scenes;
  FCharas = charas;
  FListBox->EndEdit(false);
  FListBox->ShowList(nullptr);
  FObjectTexts.clear();
}

void TFrameSerifEdit::ViewList() {
  FListBox->EndEdit(false);
  FListBox->ShowList(nullptr);
  FObjectTexts.clear();
  if (!FScenes) return;
  for (const auto& scene : *FScenes) {
    for (const auto& msg : scene->Msgs()) {
      // Skips lines not marked as output, lines whose object is gone, and lines whose unescaped
      // object text differs from their Voice.
      if (!msg->IsOutput || !SerifMsgObjectExists(*msg)) continue;
      const std::string line = UnescapeScriptText(GetSerifObjectText(msg->Layer, msg->FrameStart));
      if (line != msg->Voice) continue;
      FListBox->AddItemMsg(msg.get());
      // Added together with AddItemMsg so that FObjectTexts[i] belongs to row i.
      FObjectTexts.push_back(line);
    }
  }
}

bool TFrameSerifEdit::PushCurrent() {
  const int index = FListBox->currentRow();
  const TSerifSceneMsgItem* msg = FListBox->Msg(index);
  // No selected line, a row without recorded text, or no object at that layer and frame all count
  // as nothing to push and return true.
  if (!msg || index >= static_cast<int>(FObjectTexts.size())) return true;
  if (!FindObject(msg->Layer, msg->FrameStart)) return true;
  const std::string now = UnescapeScriptText(GetSerifObjectText(msg->Layer, msg->FrameStart));
  // A difference means the object was changed in the editor. Nothing is written, OnConflict gets
  // the message, the list is rebuilt from the editor, and the result is false.
  if (now != FObjectTexts[static_cast<size_t>(index)]) {
    const std::string message = "AviUtl2側でセリフが変更されているため書き込みませんでした";
    OutputDebug(message);
    if (OnConflict) OnConflict(this, message);
    ViewList();
    return false;
  }
  // The object receives escaped text while the unescaped Voice is recorded, matching how the
  // comparison above unescapes what it reads.
  SetSerifObjectText(msg->Layer, msg->FrameStart, EscapeScriptText(msg->Voice));
  FObjectTexts[static_cast<size_t>(index)] = msg->Voice;
  return true;
}

void TFrameSerifEdit::EditedByKey(bool changed) {
  // Key actions report whether they changed the line; unchanged ones neither restart the timer nor
  // push.
  if (!changed) return;
  FTimerKeySave.start();
  PushCurrent();
}

void TFrameSerifEdit::CardClicked() {
  // Clicking a card moves the editor cursor to that line's object.
  if (const TSerifSceneMsgItem* msg = FListBox->Msg(FListBox->currentRow()))
    MoveCursorToObject(msg->Layer, msg->FrameStart);
}

}  // namespace p2
