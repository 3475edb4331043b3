#pragma once
// The "配役" page: the cast of the open project in its speaker colours and
// the settings of the selected member.

#include <QWidget>

#include <functional>

#include "dialogue/SerifCharaList.h"
#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/ImageList.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ShortcutAction.h"

class QMenu;

namespace p2 {

class TListViewRTTI;
class TToolbarCaptions;

// Cast names on their tag colours; the selected one framed and marked "●".
class TListBoxCharaColor : public TListBoxEdit {
  Q_OBJECT

 public:
  explicit TListBoxCharaColor(QWidget* parent = nullptr);
  void SetCharas(TSerifCharaList* charas) { FCharas = charas; }
  void SetShortcuts(TShortcutAction* shortcuts) { FShortcuts = shortcuts; }

 protected:
  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TSerifCharaList* FCharas = nullptr;
  TShortcutAction* FShortcuts = nullptr;
  int FHotIndex = -1;
};

class TFrameSerifCharaList : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TFrameSerifCharaList* sender)>;

  explicit TFrameSerifCharaList(QWidget* parent = nullptr);

  void ShowList(TSerifCharaList* charas);
  void ShowChara(int index);
  void ItemUp();
  void ItemDown();
  void ItemDelete();
  void ItemCopy();

  TListBoxCharaColor* ListBox() const { return FListBox; }
  TListViewRTTI* Grid() const { return FGrid; }
  QMenu* Menu() const { return FMenu; }
  TConfirmFunction Confirm;

  // After a change other than a move, once the page shows it: the owner
  // saves the cast and shows the cards again.
  TNotifyEvent OnChange;

 private:
  void Move(int delta);
  void Select(int index);
  void Changed();

  TToolbarCaptions* FToolBar = nullptr;
  TImageList FImages;
  TListBoxCharaColor* FListBox = nullptr;
  TListViewRTTI* FGrid = nullptr;
  QMenu* FMenu = nullptr;
  TShortcutAction FShortcuts;
  TSerifCharaList* FCharas = nullptr;
};

}  // namespace p2
