#pragma once
// Messages as cards: a speaker tag across the top of each card and the line
// below it, one text row per line, with signs where the line breaks are.
// Cards have variable heights, measured once and kept with their rows. A card
// is edited in place in a memo laid over its body. The cards are the rows of
// a TSerifSceneMsgModel; a message is deleted through the list box, so its
// card is gone before the message is.

#include <QListView>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/ui/SerifMsgCardRef.h"

#include <QMenu>
class QPlainTextEdit;

namespace p2 {

class TSerifSceneMsgModel;
class TShortcutAction;

class TSerifSceneMsgListBox : public QListView {
  Q_OBJECT

 public:
  using TRequestMeasure = std::function<void(TSerifSceneMsgListBox* sender, int index, std::string& str)>;
  using TNotifyEvent = std::function<void(TSerifSceneMsgListBox* sender)>;

  explicit TSerifSceneMsgListBox(QWidget* parent = nullptr);
  ~TSerifSceneMsgListBox() override;

  void BeginEdit();
  void EndEdit(bool applyChanges);
  bool IsEditing() const { return FIsEditing; }
  int EditingIndex() const { return FEditingIndex; }
  QPlainTextEdit* Memo() const { return FMemo; }

  // Measures item `index` again (its text comes from OnRequestMeasure).
  void RefreshItemHeight(int index);
  int CachedHeight(int index) const;
  int LineHeight() const;
  int CharaHeight() const { return LineHeight() + 2; }
  static constexpr int Margin = 6;

  TSerifSceneMsgModel* Model() const { return FModel; }
  // The message of a card; null outside the cards.
  TSerifSceneMsgItem* Msg(int index) const;
  void AddItemMsgRow(TSerifSceneMsgItem* msg);
  // Removes the card of `msg`, then deletes the message from `owner`.
  void DeleteMsg(TSerifSceneMsgList& owner, const TSerifSceneMsgItem* msg);
  // The current card (-1 for none).
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index);
  std::vector<int> SelectedRows() const;

  // Cards by row, as a list widget offers its items.
  int count() const;
  int currentRow() const { return currentIndex().row(); }
  // Makes the card current the way the selection mode selects it.
  void setCurrentRow(int row);
  void setCurrentRow(int row, QItemSelectionModel::SelectionFlags command);
  TSerifMsgCardRef item(int row) { return TSerifMsgCardRef(this, row); }
  QRect visualItemRect(const TSerifMsgCardRef& card) const;
  void scrollToItem(const TSerifMsgCardRef& card, ScrollHint hint = EnsureVisible);

  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
  // Keys the owner binds; tried before the list's own.
  void SetShortcuts(TShortcutAction* shortcuts) { FShortcuts = shortcuts; }

  TRequestMeasure OnRequestMeasure;
  TNotifyEvent OnEdited;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnListClick;

  // Paints one card (used by the item delegate).
  virtual void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected);

 protected:
  std::string RequestText(int index);
  void ResizeMemo();
  virtual void DoEdited();

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Shows every message of `msgs` (none for null), each card measured.
  void ShowRows(const TSerifSceneMsgList* msgs);

 private:
  TSerifSceneMsgModel* FModel = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  int FEditingIndex = -1;
  bool FIsEditing = false;
  bool FEnding = false;
  QPointer<QMenu> FPopupMenu;
  QPointer<QMenu> FSavedMenu;
  TShortcutAction* FShortcuts = nullptr;
};

// Cards with the speaker tag, break signs, a selected line break and the
// operations that move it, and the final "！"/"？" toggles.
class TSerifSceneMsgListBoxEditor : public TSerifSceneMsgListBox {
  Q_OBJECT

 public:
  using TRequestChara =
      std::function<void(TSerifSceneMsgListBoxEditor* sender, int index, std::string& chara, TColor& color)>;

  explicit TSerifSceneMsgListBoxEditor(QWidget* parent = nullptr);

  void ShowList(TSerifSceneMsgList* msgs);
  void AddList(const TSerifSceneMsgListEx& msgs);
  void AddItemMsg(TSerifSceneMsgItem* msg);

  // Each true when the current line changed.
  bool ItemToggleExclamation();
  bool ItemToggleQuestion();
  bool ItemEnterPosPrev();
  bool ItemEnterPosNext();
  void ItemEnterSelPrev();
  void ItemEnterSelNext();

  int LineIndex() const { return FLineIndex; }
  void SetLineIndex(int index) { FLineIndex = index; }

  TRequestChara OnRequestChara;

  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override;

 protected:
  void DoEdited() override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool ChangeCurrent(const std::function<bool(std::string&)>& change, bool remeasure);
  void KeepCurrent(int remembered);

  int FLineIndex = 0;
};

}  // namespace p2
