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
  SelfToForm(position, placed);
  EXPECT_EQ(placed.geometry(), QRect(work.topLeft() + QPoint(10, 12), QSize(200, 100)));
}
