#pragma once
// The elements of a character (mouth, eyes, ...) as a list whose captions
// can be edited in place and whose order can be changed.

#include <QWidget>

#include <functional>

#include "foundation/ui/ShortcutAction.h"

namespace p2 {

class TCharaToolBar;

class TListBoxEditColor;
class TPSDElementItem;
class TPSDElementList;

class TFramePSDElementList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 24;

  explicit TFramePSDElementList(QWidget* parent = nullptr);

  // Lists the elements and picks the first (null: none).
  void ShowList(TPSDElementList* elements);
  void ItemUp();
  void ItemDown();
  TListBoxEditColor* ListBox() const { return FListBox; }
  TCharaToolBar* ToolBar() const { return ToolBar1; }
  TPSDElementList* Elements() const { return FElements; }

  std::function<void(QObject* sender, TPSDElementItem* element)> OnListClick;
  std::function<void(QObject* sender)> OnChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Move(int delta);
  TPSDElementItem* ElementAt(int row) const;
  void FireListClick(TPSDElementItem* element);

  TCharaToolBar* ToolBar1 = nullptr;
  TListBoxEditColor* FListBox = nullptr;
  TPSDElementList* FElements = nullptr;
  TShortcutAction FShortcuts;
};

}  // namespace p2
