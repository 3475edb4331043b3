#include "foundation/ui/FormBoundsUi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace p2;

TEST(FormBoundsUi, MonitorsComeFromTheScreens) {
  const std::vector<TMonitor> monitors = MonitorsFromScreens();
  ASSERT_EQ(monitors.size(), static_cast<size_t>(QGuiApplication::screens().size()));
  ASSERT_FALSE(monitors.empty());
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const int primary = PrimaryMonitor(monitors);
  ASSERT_GE(primary, 0);
  EXPECT_EQ(monitors[static_cast<size_t>(primary)].WorkArea.Left, work.x());
  EXPECT_EQ(monitors[static_cast<size_t>(primary)].WorkArea.Width(), work.width());
}

TEST(FormBoundsUi, MaximisedWindowReopensMaximisedWithItsNormalSize) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  TRTTIFormBounds saved;
  {
    QWidget form;
    form.setGeometry(work.x() + 30, work.y() + 40, 500, 300);
    form.show();
    form.setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    ASSERT_TRUE(form.isMaximized());
    FormToSelf(saved, form);
  }
  EXPECT_EQ(saved.WindowState, 2);
  EXPECT_EQ(saved.Width, 500);
  EXPECT_EQ(saved.Height, 300);
  EXPECT_EQ(saved.Left, 30);
  EXPECT_EQ(saved.Top, 40);

  QWidget reopened;
  SelfToForm(saved, reopened);
  reopened.show();
  QApplication::processEvents();
  EXPECT_TRUE(reopened.isMaximized());
  EXPECT_EQ(reopened.normalGeometry().size(), QSize(500, 300));
  EXPECT_EQ(reopened.normalGeometry().topLeft(), work.topLeft() + QPoint(30, 40));
  // Back to normal, the window has its old place and size.
  reopened.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(reopened.geometry(), QRect(work.topLeft() + QPoint(30, 40), QSize(500, 300)));
}

TEST(FormBoundsUi, UnknownMonitorAndOffScreenPositionCentreTheWindow) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  TRTTIFormBounds saved;
  saved.Monitor = 7;
  saved.Left = 100000;
  saved.Top = 5;
  saved.Width = 50;  // too small: the default size is used
  saved.Height = 400;
  QWidget form;
  SelfToForm(saved, form);
  EXPECT_EQ(form.size(), QSize(320, 400));
  EXPECT_NEAR(form.geometry().center().x(), work.center().x(), 1);

  TRTTIFormPosition position;
  position.Monitor = 0;
  position.Left = 10;
  position.Top = 12;
  QWidget placed;
  placed.resize(200, 100);
  placed.winId();  // made, as a window being shown is: its frame is known
  SelfToForm(position, placed);
  EXPECT_EQ(placed.geometry(), QRect(work.topLeft() + QPoint(10, 12), QSize(200, 100)));
}

namespace {

// Restores its place when it is shown, as the tool windows do.
class TRestoringWindow : public QWidget {
 public:
  explicit TRestoringWindow(const TRTTIFormBounds& bounds) : bounds_(bounds) {}

 protected:
  void showEvent(QShowEvent* event) override {
    SelfToForm(bounds_, *this);
    QWidget::showEvent(event);
  }

 private:
  const TRTTIFormBounds& bounds_;
};

// Shows a window restored from `saved` and saves it back.
QRect RestoreShowAndSave(const TRTTIFormBounds& saved, TRTTIFormBounds& savedBack) {
  TRestoringWindow window(saved);
  window.show();
  QApplication::processEvents();
  EXPECT_NE(window.frameGeometry(), window.geometry());  // the platform frames its windows
  FormToSelf(savedBack, window);
  return window.frameGeometry();
}

}  // namespace

TEST(FormBoundsUi, ARestoredWindowLiesWithItsFrameInsideTheWorkArea) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    int left, top, width, height;
  } cases[] = {
      {"past the right edge", work.width() - 100, 50, 400, 300},
      {"taller than the screen, at its top", 20, 0, 430, work.height() + 300},
      {"wider than the screen", 300, 40, work.width() + 700, 200},
      {"at the work area's corner", 0, 0, 300, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRTTIFormBounds saved;
    saved.Left = c.left;
    saved.Top = c.top;
    saved.Width = c.width;
    saved.Height = c.height;
    TRTTIFormBounds savedBack;
    const QRect frame = RestoreShowAndSave(saved, savedBack);
    EXPECT_TRUE(work.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // What is saved back is a place inside the work area, which comes back the same.
    EXPECT_GT(savedBack.Left, 0);
    EXPECT_GT(savedBack.Top, 0);
    TRTTIFormBounds again;
    EXPECT_EQ(RestoreShowAndSave(savedBack, again), frame);
    EXPECT_EQ(again.Left, savedBack.Left);
    EXPECT_EQ(again.Top, savedBack.Top);
    EXPECT_EQ(again.Width, savedBack.Width);
    EXPECT_EQ(again.Height, savedBack.Height);
  }
}

// Before a window is first shown its frame is not known yet: a window of ours
// that is framed stands in for it, else a frame with a title bar.
TEST(FormBoundsUi, TheFrameOfAWindowNotYetShownIsTakenFromOneShown) {
  QWidget notYetShown;
  const TFrameMargins guessed = FormGeometryOf(notYetShown).Frame;
  EXPECT_GT(guessed.Top, guessed.Bottom);
  EXPECT_GT(guessed.Left, 0);

  QWidget shown;
  shown.show();
  QApplication::processEvents();
  const QRect outer = shown.frameGeometry();
  const QRect inner = shown.geometry();
  ASSERT_NE(outer, inner);
  const TFrameMargins taken = FormGeometryOf(notYetShown).Frame;
  EXPECT_EQ(taken.Left, inner.left() - outer.left());
  EXPECT_EQ(taken.Top, inner.top() - outer.top());
  EXPECT_EQ(taken.Right, outer.right() - inner.right());
  EXPECT_EQ(taken.Bottom, outer.bottom() - inner.bottom());

  QWidget frameless(nullptr, Qt::FramelessWindowHint);
  const TFrameMargins none = FormGeometryOf(frameless).Frame;
  EXPECT_EQ(none.Left + none.Top + none.Right + none.Bottom, 0);
}
