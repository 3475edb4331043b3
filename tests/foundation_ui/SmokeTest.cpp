/*
 * Checks that the test run has a QApplication and that a shown widget reports itself visible.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

TEST(QtSmoke, OffscreenApplicationShowsAWidget) {
  ASSERT_NE(QApplication::instance(), nullptr);
  QWidget widget;
  widget.resize(100, 50);
  widget.show();
  QApplication::processEvents();
  EXPECT_TRUE(widget.isVisible());
}
