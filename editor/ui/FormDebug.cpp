/*
 * Builds the debug window: a separate top-level window at a set starting size, with one button at
 * a fixed place.
 */
#include "editor/ui/FormDebug.h"

#include <QPushButton>

namespace p2 {

TFormDebug::TFormDebug(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FormDebug");
  setWindowTitle("FormDebug");
  resize(624, 441);
  FButton1 = new QPushButton("Button1", this);
  FButton1->setObjectName("Button1");
  FButton1->setGeometry(8, 24, 75, 25);
}

}  // namespace p2
