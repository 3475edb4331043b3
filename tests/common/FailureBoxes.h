#pragma once
// For the boxes of failures that come from a tool's own work rather than from
// a click in it: the user's last input gone to another program, and the check
// that a box belongs to the tool's window all the same.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "common/MessageBoxWatch.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2test {

// The user's last input: a click in a window of another program.
class TInputElsewhere {
 public:
  TInputElsewhere() {
    other_.setWindowTitle(QStringLiteral("another program"));
    other_.resize(200, 100);
    other_.show();
    QTest::mouseClick(&other_, Qt::LeftButton);
  }

 private:
  QWidget other_;
};

// The user's input noted as the programs' application notes it, while this lives.
class TWatchingUserInput {
 public:
  TWatchingUserInput() { p2::WatchUserInput(); }
  ~TWatchingUserInput() { p2::StopWatchingUserInput(); }
  TWatchingUserInput(const TWatchingUserInput&) = delete;
  TWatchingUserInput& operator=(const TWatchingUserInput&) = delete;
};

// The box belongs to `tool`'s window: above it, and kept on top as the tool
// window is.
inline void ExpectAboveTool(const TSeenBox& box, const QWidget* tool) {
  EXPECT_EQ(box.Parent.data(), tool) << (box.Parent ? box.Parent->windowTitle().toStdString() : "none");
  EXPECT_EQ(box.TransientParent.data(), tool->windowHandle());
  EXPECT_TRUE(box.StaysOnTop);
}

}  // namespace p2test
