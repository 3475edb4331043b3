/*
 * Tests TShortcutAction, a table of key-down entries (a key plus an exact shift state) and
 * character key-press entries, each with an optional procedure. KeyDown and ProcessKeyPress run
 * the first matching entry, report true and zero the key or character they were given; a disabled
 * table matches nothing. DispatchShortcut turns a Qt key event into those calls, and a focused
 * widget forwards its keys to it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "foundation/ui/ShortcutAction.h"
#include "foundation/ui/ShortcutKeys.h"

namespace p2 {
namespace {

// One KeyDown row: the key and shift state passed in, whether it should be handled, and what the
// procedures append to ran.
struct KeyCase {
  const char* name;
  int key;
  TShiftState shift;
  bool handled;
  std::string ran;
};

class ShortcutTable : public ::testing::Test {
 protected:
  void SetUp() override {
    table.Add(Qt::Key_C, ssCtrl, [this] { ran += "copy"; });
    table.Add(Qt::Key_Up, ssCtrl, [this] { ran += "up"; });
    // A second Ctrl+Up entry; the row "first of two entries" expects only "up", so the earliest
    // match wins.
    table.Add(Qt::Key_Up, ssCtrl, [this] { ran += "second"; });
    table.Add(Qt::Key_Delete, ssNone, [this] { ran += "delete"; });
    // An entry with no procedure still counts as handled.
    table.Add(Qt::Key_F2, ssNone, nullptr);
    // A character entry, answered by ProcessKeyPress rather than KeyDown.
    table.Add(U'a', [this] { ran += "press-a"; });
  }
  TShortcutAction table;
  std::string ran;
};

TEST_F(ShortcutTable, KeyDownMatchesKeyAndWholeShiftState) {
  const std::vector<KeyCase> cases = {
      {"ctrl+c", Qt::Key_C, ssCtrl, true, "copy"},
      {"ctrl+shift+c", Qt::Key_C, ssCtrl | ssShift, false, ""},
      {"ctrl+c with left button", Qt::Key_C, ssCtrl | ssLeft, false, ""},
      {"ctrl+c with right button", Qt::Key_C, ssCtrl | ssRight, false, ""},
      {"plain c", Qt::Key_C, ssNone, false, ""},
      {"first of two entries", Qt::Key_Up, ssCtrl, true, "up"},
      {"ctrl+shift+up", Qt::Key_Up, ssCtrl | ssShift, false, ""},
      {"delete", Qt::Key_Delete, ssNone, true, "delete"},
      {"entry without procedure", Qt::Key_F2, ssNone, true, ""},
      {"alt+delete", Qt::Key_Delete, ssAlt, false, ""},
  };
  for (const auto& c : cases) {
    ran.clear();
    int key = c.key;
    EXPECT_EQ(table.KeyDown(key, c.shift), c.handled) << c.name;
    // A handled key comes back as 0; an unhandled one is left as passed.
    EXPECT_EQ(key, c.handled ? 0 : c.key) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
  }
}

TEST_F(ShortcutTable, KeyPressEntriesAreSeparateFromKeyDown) {
  char32_t ch = U'a';
  EXPECT_TRUE(table.ProcessKeyPress(ch));
  EXPECT_EQ(ch, 0u);
  EXPECT_EQ(ran, "press-a");
  ch = U'c';
  EXPECT_FALSE(table.ProcessKeyPress(ch));
  EXPECT_EQ(ch, U'c');
  int key = 'A';
  // The character entry does not answer KeyDown.
  EXPECT_FALSE(table.KeyDown(key, ssNone));
}

TEST_F(ShortcutTable, DisabledTableHandlesNothing) {
  table.SetEnabled(false);
  int key = Qt::Key_C;
  EXPECT_FALSE(table.KeyDown(key, ssCtrl));
  EXPECT_EQ(key, Qt::Key_C);
  char32_t ch = U'a';
  EXPECT_FALSE(table.ProcessKeyPress(ch));
  EXPECT_EQ(ch, U'a');
  EXPECT_EQ(ran, "");
}

TEST_F(ShortcutTable, EntriesKeepTheirOrderAndClearEmptiesTheTable) {
  ASSERT_EQ(table.GetCount(), 6);
  EXPECT_EQ(table.GetItem(1).KeyW, Qt::Key_Up);
  // Index 5 is the sixth entry added, the character one.
  EXPECT_EQ(table.GetItem(5).Kind, TShortcutEventKind::sekKeyPress);
  EXPECT_EQ(table.GetItem(5).KeyC, U'a');
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(ShortcutTable, ProcedureMayClearTheTable) {
  table.Clear();
  table.Add(Qt::Key_X, ssNone, [this] {
    table.Clear();
    ran = "cleared";
  });
  int key = Qt::Key_X;
  // Clearing the table from inside the running procedure still leaves KeyDown reporting the key as
  // handled.
  EXPECT_TRUE(table.KeyDown(key, ssNone));
  EXPECT_EQ(ran, "cleared");
}

TEST_F(ShortcutTable, QtKeyEventsReachTheTable) {
  QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  EXPECT_TRUE(DispatchShortcut(table, ctrlC));
  EXPECT_EQ(ran, "copy");
  ran.clear();
  QKeyEvent ctrlShiftC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(DispatchShortcut(table, ctrlShiftC));
  // A plain A press carrying the text "a" reaches the character entry instead.
  QKeyEvent typedA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_TRUE(DispatchShortcut(table, typedA));
  EXPECT_EQ(ran, "press-a");
}

// A window that hands its keys to a shortcut table, as the tool windows do.
class ShortcutWindow : public QWidget {
 public:
  explicit ShortcutWindow(TShortcutAction& table) : FTable(table) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Keys the table does not take go on to normal widget handling.
    if (!DispatchShortcut(FTable, *event)) QWidget::keyPressEvent(event);
  }

 private:
  TShortcutAction& FTable;
};

TEST_F(ShortcutTable, AButtonLeftHeldByAnEarlierEventDoesNotBlockShortcuts) {
  ShortcutWindow window(table);
  window.resize(200, 100);
  window.show();
  window.activateWindow();
  window.setFocus();
  QApplication::processEvents();
  // A press whose release went elsewhere: the global button state says held.
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
  // The left button is now held globally; the table row with ssCtrl | ssLeft shows that a shift
  // state including that button would miss the Ctrl+C entry.
  ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ran, "copy");
  // Releases the button so later tests do not start with it held.
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
}

}  // namespace
}  // namespace p2
