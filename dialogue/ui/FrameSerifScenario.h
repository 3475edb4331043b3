#pragma once
// The "脚本" page: the script's lines above its cast. Lines and speakers are
// pasted from the clipboard, cast members get a key, and pressing a key on a
// line gives it that member as speaker. Each change is saved once the view
// shows it: a list that cannot be saved keeps the change.

#include <QWidget>

#include "dialogue/CharaAnalyzer.h"
#include "dialogue/SerifScenario.h"
#include "foundation/ui/ListViewEx.h"
#include "foundation/ui/ShortcutAction.h"

class QMenu;
class QSplitter;

namespace p2 {

// The drawing and keys both scenario views share: rows in their item's
// colour, the menu's keys, and a letter or digit handed to AssignKey.
class TSerifScenarioListView : public TListViewEx {
  Q_OBJECT

 public:
  explicit TSerifScenarioListView(QWidget* parent = nullptr);
  TShortcutAction& Shortcuts() { return FShortcuts; }
  // Selects and focuses row `index` (clamped to the rows); none when empty.
  void SelectRow(int index);
  void AddDataRow(void* rowData, const std::string& first, const std::string& second);

 protected:
  virtual TColor RowColor(int index) const = 0;
  virtual bool RowGreyed(int index) const { return false; }
  // A key "0".."9" / "A".."Z" pressed on the view; true when it was used.
  virtual bool AssignKey(char key) = 0;

  void DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) override;
  bool ViewKeyPress(QKeyEvent& event) override;

  TShortcutAction FShortcuts;
};

class TSerifScenarioCharaListView : public TSerifScenarioListView {
  Q_OBJECT

 public:
  explicit TSerifScenarioCharaListView(QWidget* parent = nullptr);
  void ShowCharas(TSerifScenarioCharaList* charas);
  void ItemPaste();
  void ItemDelete();
  TSerifAnalyzerCharaList& ColorTable() { return FColors; }

 protected:
  TColor RowColor(int index) const override;
  bool RowGreyed(int index) const override;
  bool AssignKey(char key) override;

 private:
  void Rebuild();
  TSerifScenarioCharaItem* Chara(int index) const;

  TSerifScenarioCharaList* FCharas = nullptr;
  TSerifAnalyzerCharaList FColors;
};

class TSerifScenarioMsgListView : public TSerifScenarioListView {
  Q_OBJECT

 public:
  explicit TSerifScenarioMsgListView(QWidget* parent = nullptr);
  void ShowMsg(TSerifScenarioCharaList* charas, TSerifScenarioMsgList* msgs);
  void ItemPaste();
  void ItemCopy();
  void ItemDelete();

 protected:
  TColor RowColor(int index) const override;
  bool AssignKey(char key) override;

 private:
  void Rebuild();
  TSerifScenarioMsgItem* Msg(int index) const;

  TSerifScenarioCharaList* FCharas = nullptr;
  TSerifScenarioMsgList* FMsgs = nullptr;
};

class TFrameSerifScenario : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameSerifScenario(QWidget* parent = nullptr);
  void ShowScenario(TSerifScenarioCharaList* charas, TSerifScenarioMsgList* msgs);

  TSerifScenarioMsgListView* MsgView() const { return FMsgView; }
  TSerifScenarioCharaListView* CharaView() const { return FCharaView; }
  QMenu* MenuPopMsg = nullptr;
  QMenu* MenuPopChara = nullptr;

  void MenuMsgDeleteClick() { FMsgView->ItemDelete(); }
  void MenuMsgPasteClick() { FMsgView->ItemPaste(); }
  void MenuMsgCopyClick() { FMsgView->ItemCopy(); }
  void MenuCharaDeleteClick() { FCharaView->ItemDelete(); }
  void MenuCharaPasteClick() { FCharaView->ItemPaste(); }

 private:
  QSplitter* FSplitter = nullptr;
  TSerifScenarioMsgListView* FMsgView = nullptr;
  TSerifScenarioCharaListView* FCharaView = nullptr;
};

}  // namespace p2
