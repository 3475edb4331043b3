// The stand-in editor's window (pelmora2-host --gui) with a plug-in of its own.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPlainTextEdit>
#include <string>

#include "host/Host.h"
#include "host/ui/HostWindow.h"

using namespace p2;

namespace {

const std::string kFaultyPlugin = P2_BINARY_DIR "/tests/host/TestFaultyPlugin.so";

std::string LastLogLine(const THostWindow& window) {
  const QStringList lines = window.Log()->toPlainText().split('\n', Qt::SkipEmptyParts);
  return lines.isEmpty() ? std::string() : lines.back().toStdString();
}

// A menu entry that lets out what is no standard exception, used from the
// window's プラグイン menu: stopped as the command line's --menu step stops it,
// shown in the window's log and written out, and the editor goes on.
TEST(HostWindow, AMenuEntryThatThrowsIsStoppedAndItsFailureShown) {
  THost host;
  std::string error;
  ASSERT_TRUE(host.LoadGenericPlugin(kFaultyPlugin, &error)) << error;
  THostWindow window(host, nullptr, {});
  window.show();
  ASSERT_EQ(window.PluginMenu()->actions().size(), 1);
  for (int use = 1; use <= 2; ++use) {
    SCOPED_TRACE(use);
    testing::internal::CaptureStderr();
    window.PluginMenu()->actions()[0]->trigger();
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LastLogLine(window), "メニュー項目 例外: 不明な例外");
    EXPECT_NE(diagnostics.find("pelmora2-host: メニュー項目 例外: 不明な例外"), std::string::npos) << diagnostics;
  }
  EXPECT_EQ(window.Log()->toPlainText().count(QStringLiteral("不明な例外")), 2);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
