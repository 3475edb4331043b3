#pragma once
// The "修正" page: messages of all scenes whose dialogue object is still on
// the editor's timeline with the line it was given. Corrections made here
// change the message and are written into that object at once, but only
// while the object still holds the line it was listed with.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/ui/ShortcutAction.h"

class QMenu;

namespace p2 {

class TSerifSceneMsgListBoxEditor;

class TFrameSerifEdit : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TFrameSerifEdit* sender)>;
  using TConflictEvent = std::function<void(TFrameSerifEdit* sender, const std::string& message)>;

  explicit TFrameSerifEdit(QWidget* parent = nullptr);

  void ShowList(TSerifSceneList* scenes, TSerifCharaList* charas);
  void ViewList();
  // Writes the current line into its editor object; false on a conflict
  // (the object's line was changed in the editor), which lists anew.
  bool PushCurrent();
  // Drops the line of a message that is about to be freed.
  void Forget(const TSerifSceneMsgItem* msg);

  TSerifSceneMsgListBoxEditor* ListBox() const { return FListBox; }
  QTimer& TimerKeySave() { return FTimerKeySave; }
  QMenu* Menu() const { return FMenu; }

  TNotifyEvent OnChange;
  TConflictEvent OnConflict;

 private:
  void EditedByKey(bool changed);
  void CardClicked();

  TSerifSceneMsgListBoxEditor* FListBox = nullptr;
  QMenu* FMenu = nullptr;
  TShortcutAction FShortcuts;
  QTimer FTimerKeySave;
  TSerifSceneList* FScenes = nullptr;
  TSerifCharaList* FCharas = nullptr;
  std::vector<std::string> FObjectTexts;  // per row: the line its object holds
};

}  // namespace p2
