#pragma once
// A borderless, always-on-top window that shows without taking the focus
// from the tool window (sub-menus and pop-up tool bars).

#include <QWidget>

namespace p2 {

class TFormNonActive : public QWidget {
  Q_OBJECT

 public:
  explicit TFormNonActive(QWidget* parent = nullptr);
};

}  // namespace p2
