// The stand-in editor's window closed while the dialogue tool watches a
// folder: the program's event loop ends and the library unloads cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "common/TestDocuments.h"
#include "common/ToolWindows.h"
#include "host/Host.h"
#include "host/ui/HostWindow.h"

using namespace p2;
using p2test::StartWatchingFirstProject;
using p2test::WindowOfClass;
namespace fs = std::filesystem;

namespace {

const std::string kExtension = P2_BINARY_DIR "/app/extension/Pelmora2_Extension.so";

// As the stand-in program does: closing its window quits the event loop.
class TQuitOnClose : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) QCoreApplication::quit();
    return false;
  }
};

}  // namespace

TEST(SerifQuitHost, ClosingTheEditorWhileWatchingEndsTheProgram) {
  THost host;
  std::string error;
  ASSERT_TRUE(host.LoadGenericPlugin(kExtension, &error)) << error;
  auto window = std::make_unique<THostWindow>(host, nullptr, std::vector<TFilterDriver*>{});
  TQuitOnClose quit;
  window->installEventFilter(&quit);
  window->show();

  auto* plugin = static_cast<QWidget*>(host.ClientWindows().front().Window);
  QTest::mouseClick(plugin->findChild<QPushButton*>("1002"), Qt::LeftButton);
  QPointer<QWidget> serif = WindowOfClass("p2::TFormSerif");
  ASSERT_NE(serif, nullptr);
  p2test::TempDir watched;
  QPushButton* start = StartWatchingFirstProject(serif, watched.path());
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->text(), QStringLiteral("開始")) << "watching";

  bool stuck = false;
  QTimer::singleShot(0, window.get(), [&] { window->close(); });
  // Without an end the loop would run forever: after a generous time the
  // test ends it and fails.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    stuck = true;
    QCoreApplication::exit(1);
  });
  guard.start(30000);
  const int status = QApplication::exec();
  guard.stop();
  EXPECT_FALSE(stuck) << "the event loop kept running";
  EXPECT_EQ(status, 0);

  host.UnloadGenericPlugins();
  QCoreApplication::processEvents();
  EXPECT_TRUE(serif.isNull());
  EXPECT_EQ(WindowOfClass("p2::TFormSerif"), nullptr);
  window.reset();
}
