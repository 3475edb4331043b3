#pragma once
// A list box whose row texts are edited in place: BeginEdit opens a text box
// over the row; Return or focus loss applies the text, Escape drops it.
// OnEdited runs after the text box has closed.

#include <QListWidget>
#include <QPointer>

#include <functional>
#include <string>

class QLineEdit;
#include <QMenu>

namespace p2 {

class TListBoxRowDelegate;

class TListBoxEdit : public QListWidget {
  Q_OBJECT

 public:
  // (sender, row, text in and out)
  using TGetDisplayTextEvent = std::function<void(TListBoxEdit* sender, int index, std::string& text)>;
  using TGetEditTextEvent = std::function<void(TListBoxEdit* sender, int index, std::string& text)>;
  using TEditedEvent = std::function<void(TListBoxEdit* sender, int index, std::string& newText)>;

  explicit TListBoxEdit(QWidget* parent = nullptr);
  ~TListBoxEdit() override;

  void BeginEdit(int index);
  void EndEdit(bool applyChanges);
  bool IsEditing() const { return FIsEditing; }
  int EditingIndex() const { return FEditingIndex; }
  QLineEdit* Editor() const { return FEdit; }

  // Extra downward offset of the text box over its row.
  int CharaHeight() const { return FCharaHeight; }
  void SetCharaHeight(int height) { FCharaHeight = height; }

  // Rows and the object each carries.
  int AddRow(const std::string& text, void* object = nullptr);
  void InsertRow(int index, const std::string& text, void* object = nullptr);
  void DeleteRow(int index);
  void ExchangeRows(int index1, int index2);
  std::string RowText(int index) const;
  void SetRowText(int index, const std::string& text);
  void* RowObject(int index) const;

  // The selected row (the current one when selected), -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::vector<int> SelectedRows() const;
  void SetTopIndex(int index);
  int ItemHeight() const;
  void SetItemHeight(int height);
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

  TGetDisplayTextEvent OnGetDisplayText;
  TGetEditTextEvent OnGetEditText;
  TEditedEvent OnEdited;

 protected:
  virtual void DoBeginEdit(int index);
  virtual void DoEndEdit(int index, bool apply);
  virtual void DoGetDisplayText(int index, std::string& text);
  virtual void DoGetEditText(int index, std::string& text);
  virtual void DoEdited(int index, std::string& newText);
  virtual void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected);

  // Hides the text box and leaves editing; the text it held.
  std::string CloseEditor();

  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  TListBoxRowDelegate* FDelegate = nullptr;
  QLineEdit* FEdit = nullptr;
  int FEditingIndex = -1;
  bool FIsEditing = false;
  int FCharaHeight = 0;

 private:
  QPointer<QMenu> FPopupMenu;
};

// The same list box with striped rows; the row text is drawn as it is.
class TListBoxEditColor : public TListBoxEdit {
  Q_OBJECT

 public:
  explicit TListBoxEditColor(QWidget* parent = nullptr) : TListBoxEdit(parent) {}

 protected:
  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override;
};

}  // namespace p2
