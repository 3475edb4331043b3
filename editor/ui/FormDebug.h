#pragma once
// The empty debug window, reachable by the name "Debug".

#include <QWidget>

class QPushButton;

namespace p2 {

class TFormDebug : public QWidget {
  Q_OBJECT

 public:
  explicit TFormDebug(QWidget* parent = nullptr);
  QPushButton* Button1() const { return FButton1; }

 private:
  QPushButton* FButton1 = nullptr;
};

}  // namespace p2
