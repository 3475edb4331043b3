#pragma once
// A tab bar whose captions are edited in place: a double-click opens a line
// edit over the selected tab, Return applies it, anything else (leaving the
// edit, resizing, another tab) cancels. Tabs are drawn as trapezoids.

#include <QPointer>
#include <QTabBar>

#include <functional>
#include <string>

class QLineEdit;
#include <QMenu>

namespace p2 {

class TShortcutAction;

class TTabControlEdit : public QTabBar {
  Q_OBJECT

 public:
  using TEditStartEvent = std::function<void(TTabControlEdit* sender, std::string& editStr)>;
  using TEditOkEvent = std::function<void(TTabControlEdit* sender, const std::string& editStr)>;
  using TNotifyEvent = std::function<void(TTabControlEdit* sender)>;

  explicit TTabControlEdit(QWidget* parent = nullptr);
  ~TTabControlEdit() override;

  void StartEdit();
  void CommitEdit();
  void CancelEdit();
  bool Editing() const { return FEditing; }
  QLineEdit* Editor() const { return FEdit; }

  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
  void SetShortcuts(TShortcutAction* shortcuts) { FShortcuts = shortcuts; }
  // Removes a tab, cancelling an edit first.
  void DeleteTab(int index);

  TEditStartEvent OnEditStart;
  TEditOkEvent OnEditOk;
  TNotifyEvent OnEditNg;
  TNotifyEvent OnTabClick;   // a tab chosen by click or keys
  TNotifyEvent OnTabSelect;  // a tab chosen with the mouse wheel

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FinishEdit();
  void UserChose(int before);
  QFont CaptionFont() const;

  QLineEdit* FEdit = nullptr;
  bool FEditing = false;
  QPointer<QMenu> FPopupMenu;
  QPointer<QMenu> FSavedMenu;
  TShortcutAction* FShortcuts = nullptr;
};

}  // namespace p2
