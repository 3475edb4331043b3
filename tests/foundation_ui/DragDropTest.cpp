/*
 * Tests the drag and drop helpers: the 16-pixel drag threshold, TDragShellFile and TDropFile.
 * TDragShellFile watches a list's viewport for a left-button press followed by a move, then offers
 * the paths its OnDragRequest handler names. TDropFile turns dropped local-file URLs into one
 * OnDropReceived call. Mouse input is sent with SendMouse straight to the viewport.
 * SetDragExecutor replaces the platform drag loop, so each drag only records the data it was
 * handed. Drops are simulated as an enter event followed by a drop event.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/MouseInput.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/DragThreshold.h"
#include "foundation/ui/DropFile.h"
#include "foundation/ui/ListViewEx.h"

#include <QListView>
#include <QTreeView>

namespace p2 {
namespace {

// One move measured from the press point, and whether it should start a drag.
struct ThresholdCase {
  int dx, dy;
  bool drags;
};

TEST(DragThreshold, SixteenPixelsInOneDirectionStartADrag) {
  // A drag starts once either axis moves 16 or more pixels in either direction. 15 on both axes,
  // even diagonally, is not enough, while 100 on x with 3 on y is.
  const std::vector<ThresholdCase> cases = {
      {15, 15, false}, {16, 0, true},     {0, 16, true}, {-16, 0, true},
      {0, -15, false}, {-15, -15, false}, {0, 0, false}, {100, 3, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DragThresholdReached(40, 40, 40 + c.dx, 40 + c.dy), c.drags) << c.dx << "," << c.dy;
}

using p2test::SendMouse;

// Each test gets a 200 x 200 list watched by an agent. Its executor counts drags and records the
// offered paths, the MIME formats and whether the agent reported dragging at that moment. The
// handlers count cancels and drag events and hand out whatever `files` holds at request time.
class DragShellFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.resize(200, 200);
    agent.Attach(&list);
    // The executor takes ownership of the MIME data and runs inside the mouse-move delivery, so
    // counters are up to date as soon as Move returns.
    agent.SetDragExecutor([this](QWidget*, std::unique_ptr<QMimeData> data) {
      ++drags;
      offered.clear();
      for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
      formats = data->formats();
      // Read inside the executor because once it returns the agent no longer reports dragging.
      draggingDuringDrag = agent.IsDragging();
    });
    // Copies `files` on every request, so a test can change it between gestures.
    agent.OnDragRequest = [this](TDragShellFile*, std::vector<std::string>& names) { names = files; };
    agent.OnDragCancel = [this](TDragAgent*) { ++cancels; };
    agent.OnDragging = [this](TDragAgent*) { ++draggingEvents; };
  }
  QWidget* viewport() { return list.viewport(); }
  // Press reports the button as both the changed and the held button. Move reports no changed
  // button, only the held set. Release empties the held set.
  void Press(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(viewport(), QEvent::MouseButtonPress, pos, button, button);
  }
  void Move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    SendMouse(viewport(), QEvent::MouseMove, pos, Qt::NoButton, buttons);
  }
  void Release(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(viewport(), QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
  }

  QListWidget list;
  TDragShellFile agent;
  // Two paths in different folders, so the checks can tell that the drag folder comes from the
  // first one.
  std::vector<std::string> files{"/data/a/one.png", "/data/b/two.wav"};
  std::vector<std::string> offered;
  QStringList formats;
  int drags = 0, cancels = 0, draggingEvents = 0;
  bool draggingDuringDrag = false;
};

TEST_F(DragShellFileTest, FifteenPixelsStartNoDragSixteenDo) {
  Press({50, 50});
  // 65 - 50 = 15 on both axes stays below the threshold.
  Move({65, 65});
  EXPECT_EQ(drags, 0);
  EXPECT_EQ(draggingEvents, 0);
  // 66 - 50 = 16 on x alone reaches it.
  Move({66, 50});
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(draggingEvents, 1);
  EXPECT_TRUE(draggingDuringDrag);
  // After the executor returns, both the dragging and mouse-down states are cleared, so the next
  // drag needs a fresh press.
  EXPECT_FALSE(agent.IsDragging());
  EXPECT_FALSE(agent.MouseDown());
}

TEST_F(DragShellFileTest, EveryPathIsOfferedWholeAsAUriList) {
  Press({10, 10});
  Move({10, 40});
  // The drag folder is the first path's folder with a trailing separator.
  EXPECT_EQ(agent.DragFolder(), "/data/a/");
  ASSERT_EQ(drags, 1);
  EXPECT_EQ(offered, files);
  // The paths travel as URLs, which a MIME object offers in the text/uri-list format.
  EXPECT_TRUE(formats.contains(QStringLiteral("text/uri-list")));
}

// An empty list, or one holding only empty strings, starts no drag even after an earlier drag
// succeeded.
TEST_F(DragShellFileTest, NoFilesStartsNothingEvenAfterAnEarlierDrag) {
  Press({10, 10});
  Move({40, 10});
  ASSERT_EQ(drags, 1);
  files.clear();
  Press({10, 10});
  Move({40, 10});
  EXPECT_EQ(drags, 1);
  EXPECT_TRUE(agent.DragFiles().empty());
  files = {"", ""};
  Press({10, 10});
  Move({40, 10});
  EXPECT_EQ(drags, 1);
}

TEST_F(DragShellFileTest, RightButtonNeverDrags) {
  // A right-button press never arms the agent, so MouseDown stays false however far the mouse
  // moves.
  Press({10, 10}, Qt::RightButton);
  Move({80, 80}, Qt::RightButton);
  EXPECT_EQ(drags, 0);
  EXPECT_FALSE(agent.MouseDown());
}

TEST_F(DragShellFileTest, ReleaseEndsTheGestureAndFiresCancel) {
  // A release before the threshold fires OnDragCancel once. A later move with no button held
  // starts nothing.
  Press({10, 10});
  Release({12, 12});
  EXPECT_EQ(cancels, 1);
  Move({80, 80}, Qt::NoButton);
  EXPECT_EQ(drags, 0);
}

TEST_F(DragShellFileTest, CtrlDragCancelBlocksDragsAndForgetsFiles) {
  Press({10, 10});
  // Cancels the gesture, forgets the files and sets a block that even a fresh press does not lift.
  agent.CtrlDragCancel();
  EXPECT_TRUE(agent.DragsBlocked());
  EXPECT_TRUE(agent.DragFiles().empty());
  EXPECT_EQ(cancels, 1);
  Move({80, 80});
  EXPECT_EQ(drags, 0);
  Press({10, 10});
  Move({80, 80});
  EXPECT_EQ(drags, 0);
}

TEST_F(DragShellFileTest, DetachedControlIsNotWatched) {
  // After Detach the agent has no target and ignores the viewport's events.
  agent.Detach();
  EXPECT_EQ(agent.Target(), nullptr);
  Press({10, 10});
  Move({80, 80});
  EXPECT_EQ(drags, 0);
}

// The files a list owner names: the one of the selected row.
std::vector<std::string> SelectedRowFile(int row) {
  // A negative row means no current row and yields no files. Row 2 otherwise gives
  // "/data/row2.png".
  if (row < 0) return {};
  return {"/data/row" + std::to_string(row) + ".png"};
}

// Presses a row that is not selected yet and drags at once.
std::vector<std::string> PressAndDrag(TDragShellFile& agent, QWidget* viewport, QPoint rowCentre) {
  // Filled by the executor during the second SendMouse, since the 20-pixel vertical move passes
  // the threshold.
  std::vector<std::string> offered;
  agent.SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
  });
  SendMouse(viewport, QEvent::MouseButtonPress, rowCentre, Qt::LeftButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseMove, rowCentre + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
  return offered;
}

// Row 0 is current, but the press on row 2 must select it before OnDragRequest reads currentRow,
// so row 2's file is offered.
TEST(DragShellFile, PressingAnotherRowAndDraggingAtOnceOffersThatRowsFile) {
  QListWidget list;
  list.addItems({"zero", "one", "two"});
  list.resize(200, 200);
  list.setCurrentRow(0);
  TDragShellFile agent;
  agent.Attach(&list);
  agent.OnDragRequest = [&](TDragShellFile*, std::vector<std::string>& names) {
    names = SelectedRowFile(list.currentRow());
  };
  const QPoint row2 = list.visualItemRect(list.item(2)).center();
  EXPECT_EQ(PressAndDrag(agent, list.viewport(), row2), SelectedRowFile(2));
}

TEST(DragShellFile, ACompositeListIsWatchedOnTheViewportsOfItsInnerViews) {
  // The agent is attached to the composite view, but the events go to its inner viewport, in both
  // report and icon style.
  for (TViewStyle style : {TViewStyle::vsReport, TViewStyle::vsIcon}) {
    TListViewEx view;
    view.resize(300, 300);
    view.AddColumn("名前", 120);
    for (const char* caption : {"zero", "one", "two"}) view.AddItem(caption);
    view.SetViewStyle(style);
    view.show();
    // Shown and given a chance to lay out, so ItemRect returns real item positions.
    QApplication::processEvents();
    view.SetItemIndex(0);
    TDragShellFile agent;
    agent.Attach(&view);
    agent.OnDragRequest = [&](TDragShellFile*, std::vector<std::string>& names) {
      names = SelectedRowFile(view.ItemIndex());
    };
    EXPECT_EQ(PressAndDrag(agent, view.Viewport(), view.ItemRect(1).center()), SelectedRowFile(1))
        << static_cast<int>(style);
  }
}

// Drags row 0 away (the drag loop takes the release), then presses `row`,
// lets the list run its events while the button is held, and drags again:
// the row selected at the second press and what the second drag offered.
std::pair<int, std::vector<std::string>> DragAgainAfterAHold(TDragShellFile& agent, QWidget* viewport,
                                                             const std::function<int()>& selected,
                                                             const std::function<QPoint(int)>& rowCentre, int row) {
  // Cleared on each drag, so the returned list holds only the second drag's paths.
  std::vector<std::string> offered;
  agent.SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    offered.clear();
    for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
  });
  agent.OnDragRequest = [&](TDragShellFile*, std::vector<std::string>& names) { names = SelectedRowFile(selected()); };
  SendMouse(viewport, QEvent::MouseButtonPress, rowCentre(0), Qt::LeftButton, Qt::LeftButton);
  // The executor returns without a release, standing in for a drag loop that consumed it.
  SendMouse(viewport, QEvent::MouseMove, rowCentre(0) + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonPress, rowCentre(row), Qt::LeftButton, Qt::LeftButton);
  // Read right after the press, before any queued events run.
  const int atPress = selected();
  // Runs whatever the list queued while the button is still held, standing in for the hold.
  QApplication::processEvents();
  SendMouse(viewport, QEvent::MouseMove, rowCentre(row) + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, rowCentre(row), Qt::LeftButton, Qt::NoButton);
  return {atPress, offered};
}

TEST(DragShellFile, TheSecondDragAfterAHoldOffersThePressedRowInEveryKindOfList) {
  // In every list the pressed row 2 must be selected at the press, and its file must be the one
  // offered.
  const auto expected = std::make_pair(2, SelectedRowFile(2));
  QListWidget list;
  list.addItems({"zero", "one", "two"});
  list.resize(200, 200);
  TDragShellFile listAgent;
  listAgent.Attach(&list);
  EXPECT_EQ(DragAgainAfterAHold(
                listAgent, list.viewport(), [&] { return list.currentRow(); },
                [&](int row) { return list.visualItemRect(list.item(row)).center(); }, 2),
            expected);
  for (TViewStyle style : {TViewStyle::vsReport, TViewStyle::vsIcon}) {
    for (bool multi : {false, true}) {
      TListViewEx view;
      view.resize(300, 300);
      view.AddColumn("名前", 120);
      for (const char* caption : {"zero", "one", "two"}) view.AddItem(caption);
      view.SetViewStyle(style);
      view.SetMultiSelect(multi);
      view.show();
      QApplication::processEvents();
      TDragShellFile agent;
      agent.Attach(&view);
      EXPECT_EQ(DragAgainAfterAHold(
                    agent, view.Viewport(), [&] { return view.ItemIndex(); },
                    [&](int row) { return view.ItemRect(row).center(); }, 2),
                expected)
          << static_cast<int>(style) << multi;
    }
  }
}

// Returns a new object that the caller owns; the tests wrap it in unique_ptr. Each path becomes a
// file URL.
QMimeData* UriList(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const auto& path : paths) urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

// Enters, then drops, as the platform does.
void DropOn(QWidget* widget, const QMimeData* data) {
  // A widget takes a drop only after it has accepted the enter event, so the enter is sent first.
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
}

// Counts drops that reach the widget's own handler, showing the dropper passes the event on
// instead of swallowing it.
class DropTarget : public QWidget {
 public:
  int drops = 0;

 protected:
  void dropEvent(QDropEvent*) override { ++drops; }
};

// Three files from two folders arrive as one call, in drop order, with a null sender and the
// target as control. The target still sees the drop once.
TEST(DropFile, ThreeFilesGiveOneCallInDropOrderAndTheControlSeesTheDrop) {
  DropTarget target;
  TDropFile dropper;
  std::vector<std::vector<std::string>> calls;
  QWidget* control = nullptr;
  dropper.OnDropReceived = [&](QObject* sender, QWidget* c, const std::vector<std::string>& names) {
    EXPECT_EQ(sender, nullptr);
    control = c;
    calls.push_back(names);
  };
  dropper.Attach(&target);
  // Attach turns on drop acceptance for the control.
  EXPECT_TRUE(target.acceptDrops());
  std::unique_ptr<QMimeData> data(UriList({"/x/c.txt", "/x/a.txt", "/y/b.wav"}));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"/x/c.txt", "/x/a.txt", "/y/b.wav"}));
  EXPECT_EQ(control, &target);
  EXPECT_EQ(target.drops, 1);
}

// The handler in force at the first Attach is the one used. A second Attach on the same control
// changes nothing, not even the handler.
TEST(DropFile, HandlerInForceAtAttachIsTheOneCalled) {
  DropTarget target;
  TDropFile dropper;
  int first = 0, second = 0;
  dropper.OnDropReceived = [&](QObject*, QWidget*, const std::vector<std::string>&) { ++first; };
  dropper.Attach(&target);
  dropper.OnDropReceived = [&](QObject*, QWidget*, const std::vector<std::string>&) { ++second; };
  dropper.Attach(&target);  // attached already: nothing changes
  std::unique_ptr<QMimeData> data(UriList({"/x/a.txt"}));
  DropOn(&target, data.get());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(DropFile, DetachRestoresTheControlAndTextDropsAreIgnored) {
  DropTarget target;
  int calls = 0;
  {
    TDropFile dropper;
    dropper.OnDropReceived = [&](QObject*, QWidget*, const std::vector<std::string>&) { ++calls; };
    dropper.Attach(&target);
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // Data that carries only text produces no call.
    DropOn(&target, &text);
    EXPECT_EQ(calls, 0);
    // Detach switches drop acceptance off again. Reattaching and then destroying the dropper
    // leaves it off as well.
    dropper.Detach(&target);
    EXPECT_FALSE(target.acceptDrops());
    EXPECT_FALSE(dropper.IsAttached(&target));
    dropper.Attach(&target);
  }
  // Destroying the dropper detaches its controls.
  EXPECT_FALSE(target.acceptDrops());
  std::unique_ptr<QMimeData> data(UriList({"/x/a.txt"}));
  DropOn(&target, data.get());
  EXPECT_EQ(calls, 0);
}

// A list takes drops on its viewport, but the handler is handed the list itself as the control.
TEST(DropFile, ListControlsTakeDropsOnTheirViewport) {
  QListWidget list;
  TDropFile dropper;
  std::vector<std::string> got;
  dropper.OnDropReceived = [&](QObject*, QWidget* control, const std::vector<std::string>& names) {
    EXPECT_EQ(control, &list);
    got = names;
  };
  dropper.Attach(&list);
  std::unique_ptr<QMimeData> data(UriList({"/x/a.txt"}));
  DropOn(list.viewport(), data.get());
  EXPECT_EQ(got, (std::vector<std::string>{"/x/a.txt"}));
}

}  // namespace
}  // namespace p2
