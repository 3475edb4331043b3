#pragma once
// A list box whose double-click opens a text box over the selected row; the
// text to edit comes from OnEditStart and the result goes back through
// OnEditOk (Return) or OnEditNg (Escape, focus loss, a click on the list).

#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

class QLineEdit;
#include <QMenu>

namespace p2 {

class TListBoxRowDelegate;

class TListBoxEx : public QListWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TListBoxEx* sender)>;
  using TListBoxExEditOk = std::function<void(TListBoxEx* sender, const std::string& editStr)>;
  using TListBoxExEditStart = std::function<void(TListBoxEx* sender, std::string& editStr)>;

  explicit TListBoxEx(QWidget* parent = nullptr);
  ~TListBoxEx() override;

  // Opens the text box over the selected row (accepting an open one first).
  void EditStart();
  bool Editing() const;
  QLineEdit* Editor() const { return FEdit; }
  int ClickIndex() const { return FClickIndex; }

  // The selected row (the current one when selected), -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  int ItemHeight() const;
  void SetItemHeight(int height);

  bool EditDisabled() const { return FEditDisabled; }
  void SetEditDisabled(bool disabled) { FEditDisabled = disabled; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

  TListBoxExEditStart OnEditStart;
  TListBoxExEditOk OnEditOk;
  TNotifyEvent OnEditNg;
  TNotifyEvent OnListClick;
  TNotifyEvent OnDblClick;

 protected:
  virtual void DoEditStart(std::string& editStr);
  virtual void DoEditOk(const std::string& editStr);
  virtual void DoEditNg();
  virtual void DoListClick();
  virtual void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected);

  void ListClicked();
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  TListBoxRowDelegate* FDelegate = nullptr;

 private:
  void EditAccept();
  void EditCancel();
  void CloseEditor();

  QTimer FTimer;
  QLineEdit* FEdit = nullptr;
  int FClickIndex = -1;
  bool FEditDisabled = false;
  bool FEditOpen = false;
  QPointer<QMenu> FPopupMenu;
  QPointer<QMenu> FHeldMenu;
};

// The same list box with striped rows.
class TListBoxExColor : public TListBoxEx {
  Q_OBJECT

 public:
  explicit TListBoxExColor(QWidget* parent = nullptr) : TListBoxEx(parent) {}

 protected:
  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override;
};

}  // namespace p2
