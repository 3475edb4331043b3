/*
 * Starts the tools as the desktop program does, through StartDesktop with every tool registered in
 * a fresh TBootManager: a tool's name in any case makes that tool the main window, while any other
 * word or none opens the tool bar. RunUntilQuit runs the real event loop and checks that closing
 * the main window ends it with status 0.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

#include "app/tools/ToolRegistry.h"
#include "common/TestDocuments.h"
#include "desktop/DesktopStart.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/FormDebug.h"
#include "editor/ui/FormToolBar.h"

using namespace p2;

namespace {

// Runs the event loop until the application quits, closing `close` once it runs.
// False when the program did not end within a few seconds.
bool RunUntilQuit(QWidget* close) {
  // The close is queued to run 50 ms into the loop; the guard exits with 1 after 5000 ms, so a
  // program that never quits fails instead of hanging.
  QTimer::singleShot(50, close, [close] { close->close(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(5000);
  return QApplication::exec() == 0;
}

TEST(DesktopStart, AToolNamedInAnyCaseIsTheMainWindowAndClosingItEndsTheProgram) {
  TBootManager manager;
  RegisterTools(manager);
  QWidget* main = StartDesktop(*qApp, manager, "DEBUG");
  ASSERT_NE(main, nullptr);
  EXPECT_NE(qobject_cast<TFormDebug*>(main), nullptr);
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(RunUntilQuit(main));
}

TEST(DesktopStart, MusicInAnyCaseOpensTheMusicToolAlone) {
  for (const char* arg : {"music", "Music", "MUSIC"}) {
    SCOPED_TRACE(arg);
    TBootManager manager;
    RegisterTools(manager);
    QPointer<QWidget> main = StartDesktop(*qApp, manager, arg);
    ASSERT_FALSE(main.isNull());
    EXPECT_STREQ(main->metaObject()->className(), "p2::TFormMusic");
    for (QWidget* widget : QApplication::topLevelWidgets())
      EXPECT_FALSE(widget->isVisible() && qobject_cast<TFormToolBar*>(widget)) << "the bar is not shown";
    EXPECT_TRUE(RunUntilQuit(main));
    // Deferred deletes are flushed so that the QPointer turns null if closing deleted the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
  }
}

TEST(DesktopStart, AnUnknownWordOrNoneOpensTheBarWhichStaysWhileAToolRuns) {
  // "debug " with its trailing space counts as an unknown word, so the bar opens.
  for (const char* arg : {"", "nothing", "debug "}) {
    SCOPED_TRACE(arg);
    TBootManager manager;
    RegisterTools(manager);
    QPointer<QWidget> main = StartDesktop(*qApp, manager, arg);
    auto* bar = qobject_cast<TFormToolBar*>(main.data());
    ASSERT_NE(bar, nullptr);
    // A tool started from the bar hides it; the program goes on, and ends with the bar.
    ASSERT_TRUE(manager.RunByID(kToolDebug));
    bar->hide();
    QWidget* tool = manager.Entries(4).Instance;
    ASSERT_NE(tool, nullptr);
    tool->close();
    // Flushing deletes and events first lets the closed tool go and the bar come back before it is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(RunUntilQuit(bar));
    EXPECT_TRUE(main.isNull());
  }
}

}  // namespace
