#pragma once
// The messages of one scene as cards, with a tool bar (delete, up, down,
// send, send all), keys for moving, toggling and line breaks, sending to the
// editor and dragging the selection out as an alias file.

#include <QKeySequence>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/ImageList.h"
#include "foundation/ui/ShortcutAction.h"

class QMenu;

namespace p2 {

class TDragShellFile;
class TSerifSceneMsgListBoxEditor;
class TToolbarCaptions;
class TToolbarCaptionItem;

class TFrameSerifSceneMsg : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TFrameSerifSceneMsg* sender)>;

  explicit TFrameSerifSceneMsg(QWidget* parent = nullptr);

  void ShowList(const std::string& projectFolder, TSerifSceneMsgList* msgs, TSerifCharaList* charas,
                TSerifConfigItem* config);
  void View();
  // Appends copies of analysed messages and runs `store` (saving the
  // project); when it fails they are taken out again and false returned.
  // Stored messages are shown and, while AutoSend is on, sent at once and
  // their placement saved (OnChange).
  bool AddList(const TSerifSceneMsgList& msgs, const std::function<bool()>& store = nullptr);

  void ItemUp();
  void ItemDown();
  // Deletes the selected messages after asking; Scene.ini is saved (OnChange)
  // before their files go.
  void ItemDelete();
  void ItemSend();
  void ItemSendAll();

  bool AutoSend() const { return FAutoSend; }
  void SetAutoSend(bool on) { FAutoSend = on; }
  TSerifSceneMsgListBoxEditor* ListBox() const { return FListBox; }
  TToolbarCaptions* ToolBar() const { return FToolBar; }
  TToolbarCaptionItem* ToolButton(const std::string& caption) const;
  QMenu* Menu() const { return FMenu; }
  QTimer& TimerKeySave() { return FTimerKeySave; }
  TDragShellFile* Drag() const { return FDrag; }
  TConfirmFunction Confirm;

  TNotifyEvent OnChange;
  TNotifyEvent OnCharaChange;
  // Sending failed; the text says why, for the window to show.
  std::function<void(const std::string& message)> OnSendError;
  // A message is about to be deleted (other lists drop it first).
  std::function<void(const TSerifSceneMsgItem* msg)> OnMsgDeleting;

 private:
  void Changed();
  void EditedByKey(bool changed);
  void Move(int delta);
  void Send(const TSerifSceneMsgListEx& msgs, bool toEditor, bool* placed = nullptr);
  std::vector<int> MultiSelection() const;
  bool Bound() const { return FMsgs && FCharas && FConfig; }

  TSerifSceneMsgListBoxEditor* FListBox = nullptr;
  TToolbarCaptions* FToolBar = nullptr;
  std::vector<TToolbarCaptionItem*> FButtons;
  TImageList FImages;
  QMenu* FMenu = nullptr;
  TShortcutAction FShortcuts;
  TDragShellFile* FDrag = nullptr;
  QTimer FTimerKeySave;
  std::string FProjectFolder;
  TSerifSceneMsgList* FMsgs = nullptr;
  TSerifCharaList* FCharas = nullptr;
  TSerifConfigItem* FConfig = nullptr;
  bool FAutoSend = false;
};

// Pop-up menu entries of the dialogue pages; entries without a handler are disabled.
struct TSerifMenuEntry {
  const char* Caption;  // null for a separator
  QKeySequence Key;
  std::function<void()> Action;
};
void FillSerifMenu(QMenu& menu, const std::vector<TSerifMenuEntry>& entries);

// Answers a card's speaker text and tag colour from the cast.
void SerifTagOfMsg(const TSerifCharaList* charas, const TSerifSceneMsgItem* msg, std::string& chara, TColor& color);

}  // namespace p2
