// The dialogue tool closed while it watches a folder, on a desktop without a
// notification area: it is set aside, never lost.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/tools/ToolRegistry.h"
#include "common/TempDir.h"
#include "common/TestDocuments.h"
#include "common/ToolWindows.h"
#include "desktop/DesktopStart.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/FormToolBar.h"

using namespace p2;
namespace fs = std::filesystem;

namespace {

TEST(DesktopWatchingTool, ClosedWhileWatchingItIsMinimisedAndTheBarComesBack) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a notification area";
  TBootManager manager;
  RegisterTools(manager);
  QPointer<QWidget> main = StartDesktop(*qApp, manager, "");
  auto* bar = qobject_cast<TFormToolBar*>(main.data());
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(manager.RunByID(kToolSerif));
  bar->hide();
  QPointer<QWidget> serif = manager.RunningForm();
  ASSERT_FALSE(serif.isNull());

  p2test::TempDir watched;
  QPushButton* start = p2test::StartWatchingFirstProject(serif, watched.path());
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->text(), QStringLiteral("開始")) << "watching";

  EXPECT_FALSE(serif->close());
  QCoreApplication::processEvents();
  ASSERT_FALSE(serif.isNull());
  EXPECT_TRUE(serif->isMinimized());
  EXPECT_TRUE(bar->isVisible()) << "the program must stay reachable";

  // The bar's button brings the tool back as it was, still watching.
  ASSERT_TRUE(manager.RunByID(kToolSerif));
  EXPECT_FALSE(serif->isMinimized());
  EXPECT_TRUE(serif->isVisible());
  EXPECT_NE(start->text(), QStringLiteral("開始"));

  // Ending the program ends the watching tool too.
  QTimer::singleShot(50, bar, [bar] { bar->close(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(30000);
  EXPECT_EQ(QApplication::exec(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(serif.isNull());
}

}  // namespace
