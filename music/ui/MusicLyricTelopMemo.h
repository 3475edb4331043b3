#pragma once
// The lyric box of the caption tool: a multi-line edit whose grey
// placeholder shows only while it is empty and has no focus, so the user
// types into a clean box.

#include <QPlainTextEdit>

namespace p2 {

class TMusicLyricTelopMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMusicLyricTelopMemo(QWidget* parent = nullptr);

  QString PlaceholderText() const { return FPlaceholderText; }
  void SetPlaceholderText(const QString& text);
  // The user's text (empty while the placeholder shows).
  std::string Lyric() const { return toPlainText().toStdString(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString FPlaceholderText;
};

}  // namespace p2
