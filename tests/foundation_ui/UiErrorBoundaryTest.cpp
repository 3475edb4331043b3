#include "foundation/ui/UiErrorBoundary.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/ui/ListViewEx.h"

using namespace p2;

TEST(UiErrorBoundary, AThrowingHandlerIsReportedAndTheProgramGoesOn) {
  std::vector<std::string> reported;
  SetUiErrorReporter([&](const std::string& message) { reported.push_back(message); });
  TListViewEx view;
  view.AddColumn("a", 100);
  view.AddItem("row");
  view.show();
  view.OnCaptionEdited = [](TListViewEx*, int, const std::string&, bool&) { throw std::runtime_error("boom"); };
  view.BeginEdit(0);
  ASSERT_TRUE(view.CaptionEditing());
  QTest::keyClick(view.CaptionEditor(), Qt::Key_Return);
  SetUiErrorReporter(nullptr);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "エラーが発生しました: boom");
}

TEST(UiErrorBoundary, RunGuardedReportsUnknownExceptions) {
  std::vector<std::string> reported;
  SetUiErrorReporter([&](const std::string& message) { reported.push_back(message); });
  EXPECT_TRUE(RunGuarded([] {}));
  EXPECT_FALSE(RunGuarded([] { throw 42; }));
  SetUiErrorReporter(nullptr);
  EXPECT_EQ(reported, std::vector<std::string>{"エラーが発生しました: 不明な例外"});
}
