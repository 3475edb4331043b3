/*
 * Keeps the chosen placeholder in FPlaceholderText and clears Qt's own placeholder while the box
 * has focus, putting it back on focus loss.
 */
#include "music/ui/MusicLyricTelopMemo.h"

namespace p2 {

TMusicLyricTelopMemo::TMusicLyricTelopMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TMusicLyricTelopMemo::SetPlaceholderText(const QString& text) {
  FPlaceholderText = text;
  // Set while focused, the text is stored but not shown until focus leaves.
  setPlaceholderText(hasFocus() ? QString() : text);
}

void TMusicLyricTelopMemo::focusInEvent(QFocusEvent* event) {
  setPlaceholderText(QString());
  QPlainTextEdit::focusInEvent(event);
}

void TMusicLyricTelopMemo::focusOutEvent(QFocusEvent* event) {
  setPlaceholderText(FPlaceholderText);
  QPlainTextEdit::focusOutEvent(event);
}

}  // namespace p2
