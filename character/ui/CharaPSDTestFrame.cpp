/*
 * Shows a caption beside a strip holding one entry of a string list, where the mouse wheel steps
 * through the entries and each real change of index is reported through OnIndexChanged. Add
 * replaces the list and resets the index through SetIndex, which clamps and ignores repeats.
 */
#include "character/ui/CharaPSDTestFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWheelEvent>

#include <algorithm>

namespace p2 {

TFrameCharaPSDTest::TFrameCharaPSDTest(QWidget* parent) : QWidget(parent) {
  resize(111, 23);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel1 = new QLabel(QStringLiteral("テスト"), this);
  Panel1->setObjectName("Panel1");
  Panel1->setMinimumWidth(50);
  Panel1->setAlignment(Qt::AlignCenter);
  PanelList = new QLabel(this);
  PanelList->setObjectName("PanelList");
  PanelList->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelList->setAlignment(Qt::AlignCenter);
  layout->addWidget(Panel1);
  layout->addWidget(PanelList, 1);
}

void TFrameCharaPSDTest::Add(const std::vector<std::string>& values) {
  FItems.clear();
  for (const std::string& value : values) FItems.append(QString::fromStdString(value));
  if (FItems.isEmpty()) {
    FIndex = -1;
    PanelList->clear();
    return;
  }
  // The same index fires nothing, but the strip shows the new first entry.
  if (FIndex == 0) PanelList->setText(FItems[0]);
  // From any other index, including -1 after an empty list, this shows entry 0 and fires
  // OnIndexChanged.
  SetIndex(0);
}

void TFrameCharaPSDTest::SetIndex(int value) {
  if (FItems.isEmpty()) return;
  // With three entries, 5 becomes 2 and -1 becomes 0, so scrolling past either end fires nothing.
  value = std::clamp(value, 0, static_cast<int>(FItems.size()) - 1);
  if (value == FIndex) return;
  FIndex = value;
  PanelList->setText(FItems[FIndex]);
  if (OnIndexChanged) OnIndexChanged(this, FIndex);
}

void TFrameCharaPSDTest::SetCaption(const std::string& caption) { Panel1->setText(QString::fromStdString(caption)); }

void TFrameCharaPSDTest::wheelEvent(QWheelEvent* event) {
  if (FItems.isEmpty()) {
    // The event is ignored so the wheel reaches the parent while there is nothing to step through.
    event->ignore();
    return;
  }
  const int delta = event->angleDelta().y();
  // Turning the wheel towards the user (negative y) goes to the previous entry.
  if (delta != 0) SetIndex(delta < 0 ? FIndex - 1 : FIndex + 1);
  event->accept();
}

}  // namespace p2
