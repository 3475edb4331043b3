/*
 * Tests the tool bar pieces: the pure size functions and a TToolbarCaptions bar of
 * icon-over-caption buttons with hover colours, hover pop-ups and timed sub-menu windows. It also
 * covers the floating TFormToolbarPopup that hides when unused, and TToolBarPanelManager, which
 * ties the actions of one QToolBar to panels so that one panel shows at a time. Mouse and hover
 * events are sent synchronously with sendEvent and timer handlers are called directly, so each
 * test steps the widgets without waiting.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

#include <string>
#include <vector>

#include "foundation/ui/ImageList.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/ToolbarCaptions.h"
#include "foundation/ui/ToolbarMetrics.h"
#include "foundation/ui/ToolbarPopup.h"

namespace p2 {
namespace {

// One size row: bar height and font text height in, expected caption, icon, width and height out.
struct MetricsCase {
  int barHeight, textHeight;
  TToolbarButtonMetrics expected;
};

TEST(ToolbarMetrics, ButtonSizesFromBarAndFont) {
  // The rows fit caption = text height + 4, icon = bar height − caption − 2 floored at 8, width =
  // icon and height = icon + caption. For 64 and 15 that gives 19, 43, 43 and 62.
  const std::vector<MetricsCase> cases = {
      {64, 15, {19, 43, 43, 62}},
      {40, 15, {19, 19, 19, 38}},
      {20, 15, {19, 8, 8, 27}},  // too low: icons keep 8 pixels
      {0, 12, {16, 8, 8, 24}},
  };
  for (const auto& c : cases) {
    const auto m = ToolbarButtonMetrics(c.barHeight, c.textHeight, 4);
    EXPECT_EQ(m.CaptionHeight, c.expected.CaptionHeight) << c.barHeight;
    EXPECT_EQ(m.IconHeight, c.expected.IconHeight) << c.barHeight;
    EXPECT_EQ(m.Width, c.expected.Width) << c.barHeight;
    EXPECT_EQ(m.Height, c.expected.Height) << c.barHeight;
  }
}

TEST(ToolbarMetrics, SeparatorsAndSubMenuRows) {
  // The expected widths fit icon height divided by 8, never below 4: 40 gives 5, and 24 gives 3,
  // raised to 4.
  EXPECT_EQ(ToolbarSeparatorWidth(40), 5);
  EXPECT_EQ(ToolbarSeparatorWidth(24), 4);
  EXPECT_EQ(ToolbarSeparatorWidth(8), 4);
  EXPECT_EQ(ToolbarSeparatorWidth(43), 5);
  EXPECT_EQ(SubMenuRowRequiredWidth(24, 50), 86);
}

class ToolbarCaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    images.SetSize(32, 32);
    // Three solid 32 by 32 pictures, red, green and blue, at indexes 0, 1 and 2.
    for (QColor color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
      QPixmap picture(32, 32);
      picture.fill(color);
      images.Add(picture);
    }
    bar.SetImages(&images);
    // The bar height of 64 drives the button metrics; the width is replaced once buttons are
    // added.
    bar.resize(10, 64);
    // Records the tag of each clicked button.
    bar.OnButtonClick = [this](QObject*, int tag) { clicks.push_back(tag); };
  }
  TImageList images;
  TToolbarCaptions bar;
  std::vector<int> clicks;
};

TEST_F(ToolbarCaptionsTest, ButtonsFollowTheBarHeightAndSitSideBySide) {
  const auto m = bar.ButtonMetrics();
  EXPECT_EQ(m.CaptionHeight, bar.fontMetrics().height() + 4);
  auto* a = bar.AddCaption("PSD", 0, "キャラクター");
  auto* b = bar.AddCaption("Serif", 1, "");
  // Buttons are as wide as their square icon, with the caption panel under it.
  EXPECT_EQ(a->width(), m.IconHeight);
  EXPECT_EQ(a->height(), m.IconHeight + m.CaptionHeight);
  EXPECT_EQ(a->Icon()->size(), QSize(m.IconHeight, m.IconHeight));
  EXPECT_EQ(a->CaptionPanel()->geometry(), QRect(0, m.IconHeight, m.IconHeight, m.CaptionHeight));
  EXPECT_EQ(a->toolTip(), QStringLiteral("キャラクター"));
  EXPECT_EQ(b->x(), a->width());
  EXPECT_EQ(bar.GetRequiredWidth(), 2 * m.IconHeight);
  // The bar itself ends up 4 pixels wider than the buttons it needs.
  EXPECT_EQ(bar.width(), 2 * m.IconHeight + 4);
}

TEST_F(ToolbarCaptionsTest, SeparatorsTakeNoTag) {
  bar.AddCaption("A", 0, "");
  auto* separator = bar.AddSeparator();
  auto* b = bar.AddCaption("B", 1, "");
  EXPECT_TRUE(separator->IsSeparator());
  EXPECT_EQ(separator->width(), ToolbarSeparatorWidth(bar.ButtonMetrics().IconHeight));
  EXPECT_EQ(b->TagValue(), 1);
  bar.Clear();
  EXPECT_EQ(bar.Count(), 0);
  // TagValue counts non-separator buttons from 0 whatever tag is passed, and Clear restarts that
  // count, so C, passed 2, gets 0.
  EXPECT_EQ(bar.AddCaption("C", 2, "")->TagValue(), 0);
}

// Sends a synchronous left-button press or release at (2, 2); only the press reports the button as
// still down.
void Press(QWidget* widget, QEvent::Type type) {
  const QPointF pos(2, 2);
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(ToolbarCaptionsTest, PressingAnIconClicksAtOnceTheCaptionOnRelease) {
  bar.AddCaption("A", 0, "");
  auto* b = bar.AddCaption("B", 1, "");
  // The icon reports its click on the press itself and stays pressed until the release; A's
  // caption panel reports only on release.
  Press(b->Icon(), QEvent::MouseButtonPress);
  EXPECT_EQ(clicks, (std::vector<int>{1}));
  EXPECT_TRUE(b->Icon()->IsPressed());
  Press(b->Icon(), QEvent::MouseButtonRelease);
  EXPECT_FALSE(b->Icon()->IsPressed());
  Press(bar.Items(0)->CaptionPanel(), QEvent::MouseButtonRelease);
  EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
}

// Sends a synthetic enter event at (1, 1), so hover handling runs without moving the real cursor.
void Enter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

TEST_F(ToolbarCaptionsTest, HoverLightsTheButton) {
  auto* a = bar.AddCaption("A", 0, "");
  Enter(a);
  EXPECT_TRUE(a->IsHover());
  EXPECT_TRUE(a->Icon()->IsHover());
  // Hover swaps the caption panel's background to the hover colour, and leaving restores
  // ToolbarNormalColor.
  EXPECT_EQ(a->CaptionPanel()->palette().color(QPalette::Window), ColorFromBgr(0xFFC0C0));
  EXPECT_TRUE(bar.IsHover());
  Leave(a);
  EXPECT_FALSE(a->IsHover());
  EXPECT_EQ(a->CaptionPanel()->palette().color(QPalette::Window), ToolbarNormalColor());
}

TEST_F(ToolbarCaptionsTest, HoverPopupAppearsBelowTheIconWhenTheButtonIsEntered) {
  auto* a = bar.AddCaption("A", 0, "");
  QMenu menu;
  menu.addAction(QStringLiteral("最近使ったファイル"));
  a->SetHoverPopup(&menu);
  bar.show();
  QApplication::processEvents();
  Enter(a);
  ASSERT_TRUE(menu.isVisible());
  // The pop-up opens at the icon's bottom-left corner in global coordinates.
  EXPECT_EQ(menu.pos(), a->Icon()->mapToGlobal(QPoint(0, a->Icon()->height())));
  menu.hide();
  Enter(a);  // still hovered: no second pop-up
  EXPECT_FALSE(menu.isVisible());
}

TEST_F(ToolbarCaptionsTest, IconPicturesAreRenderedOnBothBackgrounds) {
  auto* a = bar.AddCaption("A", 0, "");
  const QImage& normal = a->Icon()->NormalPicture();
  ASSERT_EQ(normal.size(), a->Icon()->size());
  // The normal picture is an icon-sized render of image 0, red at its centre.
  EXPECT_EQ(QColor(normal.pixel(normal.width() / 2, normal.height() / 2)), QColor(Qt::red));
  EXPECT_EQ(a->Icon()->HoverPicture().size(), normal.size());
}

TEST_F(ToolbarCaptionsTest, SubMenusOpenOnHoverAndCloseByTimer) {
  bar.show();
  auto* a = bar.AddCaption("A", 0, "");
  auto* b = bar.AddCaption("B", 1, "");
  a->AddCaption("一", 0, true);
  a->AddCaption("二", 1, false);
  b->AddCaption("三", 2, false);
  // A checked row gets a bullet prefix and an unchecked one a full-width space.
  EXPECT_EQ(a->GetSubMenus(0)->CaptionPanel()->text(), QStringLiteral("● 一"));
  EXPECT_EQ(a->GetSubMenus(1)->CaptionPanel()->text(), QStringLiteral("　 二"));
  EXPECT_EQ(a->GetSubMenus(1)->TagValue(), 1);

  Enter(a);
  EXPECT_TRUE(a->SubMenuWindow()->isVisible());
  Leave(a);
  // Leaving the button does not hide its sub-menu at once; it starts the close timer.
  EXPECT_TRUE(a->SubMenuTimerActive());
  Enter(b);
  // Hovering the next button hides the first sub-menu at once.
  EXPECT_FALSE(a->SubMenuWindow()->isVisible());
  EXPECT_TRUE(b->SubMenuWindow()->isVisible());
  Leave(b);

  // Into the sub-menu before the timer fires: it stays open.
  Enter(b->SubMenuWindow());
  // Calls the timer's handler directly; while the sub-menu window is hovered it stays open and the
  // timer keeps running.
  b->SubMenuTimerTick();
  EXPECT_TRUE(b->SubMenuWindow()->isVisible());
  EXPECT_TRUE(b->SubMenuTimerActive());
  Leave(b->SubMenuWindow());
  // Once the pointer has left, the next tick hides it.
  b->SubMenuTimerTick();
  EXPECT_FALSE(b->SubMenuWindow()->isVisible());
}

TEST_F(ToolbarCaptionsTest, SubMenuRowClickHidesAndReports) {
  auto* a = bar.AddCaption("A", 0, "");
  a->AddCaption("one", 0, false);
  a->AddCaption("two", 1, false);
  std::vector<int> rows;
  int hides = 0;
  a->SetOnButtonClick([&](QObject*, int tag) { rows.push_back(tag); });
  a->SetOnMenuHide([&](TToolbarCaptionSubs*) { ++hides; });
  a->SubMenuWindow()->show();
  // Releasing on a row reports the row's tag through the button's handler, calls OnMenuHide once
  // and hides the window.
  Press(a->GetSubMenus(1)->CaptionPanel(), QEvent::MouseButtonRelease);
  EXPECT_EQ(rows, (std::vector<int>{1}));
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(a->SubMenuWindow()->isVisible());
}

TEST_F(ToolbarCaptionsTest, SubMenuLayout) {
  auto* a = bar.AddCaption("A", 0, "");
  auto* one = a->AddCaption("short", 0, false);
  auto* two = a->AddCaption("a much longer caption", 1, false);
  TToolbarCaptionSubs* window = a->SubMenuWindow();
  const int rowWidth = std::max(one->RequiredWidth(), two->RequiredWidth());
  // Rows are 24 high, placed from (2, 2) and stacked with no gap. The window adds 8 to the widest
  // row and 2 plus 5 around the rows' total height.
  EXPECT_EQ(one->geometry(), QRect(2, 2, rowWidth, 24));
  EXPECT_EQ(two->geometry(), QRect(2, 26, rowWidth, 24));
  EXPECT_EQ(window->width(), rowWidth + 8);
  EXPECT_EQ(window->height(), 2 + 48 + 5);
  EXPECT_EQ(two->CaptionPanel()->x(), 28);
}

// ---- pop-up tool bar -------------------------------------------------------

TEST_F(ToolbarCaptionsTest, PopupWidensWithItsButtonsAndHidesWhenUnused) {
  TFormToolbarPopup popup;
  popup.SetImages(&images);
  popup.AddCaption("A", 0, "");
  popup.AddCaption("B", 1, "");
  // The pop-up is exactly as wide as its bar's buttons need.
  EXPECT_EQ(popup.width(), popup.Toolbar()->GetRequiredWidth());
  popup.Popup();
  const QPoint cursor = QCursor::pos();
  // Popup places it 16 right of and 8 below the cursor and starts the hide timer.
  EXPECT_EQ(popup.pos(), cursor + QPoint(16, 8));
  EXPECT_TRUE(popup.isVisible());
  EXPECT_TRUE(popup.TimerActive());
  Enter(popup.Toolbar()->Items(0));
  // A tick while a button is hovered keeps the pop-up open; after the pointer leaves, the next
  // tick hides it.
  popup.TimerTick();
  EXPECT_TRUE(popup.isVisible());
  Leave(popup.Toolbar()->Items(0));
  popup.TimerTick();
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(ToolbarCaptionsTest, PopupHidesWhenASubMenuRowIsChosen) {
  TFormToolbarPopup popup;
  popup.SetImages(&images);
  auto* button = popup.AddCaption("A", 0, "");
  button->AddCaption("row", 1, false);
  popup.Show();
  // Choosing a sub-menu row closes the whole pop-up, not only the sub-menu.
  Press(button->GetSubMenus(0)->CaptionPanel(), QEvent::MouseButtonRelease);
  EXPECT_FALSE(popup.isVisible());
}

// ---- page switching ---------------------------------------------------------

class PanelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One action per page, in page order.
    for (const char* name : {"設定", "一覧", "情報"}) toolBar.addAction(QString::fromUtf8(name));
    // Panels are parented to a host that is never shown, so Visible() reads isHidden, which
    // follows show and hide calls, rather than isVisible.
    for (auto& panel : panels) panel.setParent(&host);
    manager.OnChange = [this](TToolBarPanelManager*, int index) { changes.push_back(index); };
  }
  std::vector<bool> Visible() {
    std::vector<bool> visible;
    for (auto& panel : panels) visible.push_back(!panel.isHidden());
    return visible;
  }
  std::vector<bool> Down() {
    std::vector<bool> down;
    // Reads the checked state, which marks the active page's button as down.
    for (QAction* action : toolBar.actions()) down.push_back(action->isChecked());
    return down;
  }
  QWidget host;
  QWidget panels[3];
  QToolBar toolBar;
  TToolBarPanelManager manager;
  std::vector<int> changes;
};

TEST_F(PanelManagerTest, PanelsAddedBeforeAttachShowTheFirstOnceAttached) {
  for (auto& panel : panels) manager.AddPanel(&panel);
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, false}));
  manager.Attach(&toolBar);
  EXPECT_TRUE(manager.Attached());
  // Attaching shows the first panel, checks its action and reports index 0 once.
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Down(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(changes, (std::vector<int>{0}));
}

TEST_F(PanelManagerTest, ButtonsSwitchPagesAndStayDown) {
  manager.Attach(&toolBar);
  for (auto& panel : panels) manager.AddPanel(&panel);
  EXPECT_EQ(manager.ActiveIndex(), 0);
  toolBar.actions()[2]->trigger();
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Down(), (std::vector<bool>{false, false, true}));
  toolBar.actions()[2]->trigger();  // clicking the active tab again
  EXPECT_EQ(Down(), (std::vector<bool>{false, false, true}));
  // Out-of-range indexes are ignored. changes shows that the repeated trigger of the active tab
  // reported 2 again, while these two calls reported nothing.
  manager.Activate(5);
  manager.Activate(-1);
  EXPECT_EQ(manager.ActiveIndex(), 2);
  EXPECT_EQ(changes, (std::vector<int>{0, 2, 2}));
}

TEST_F(PanelManagerTest, OnlyTheFirstToolBarIsUsedAndNullIsOnlyStored) {
  QToolBar other;
  other.addAction(QStringLiteral("x"));
  // Attach(nullptr) leaves the manager unattached and does not stop a later Attach from taking the
  // tool bar.
  manager.Attach(nullptr);
  EXPECT_FALSE(manager.Attached());
  manager.Attach(&toolBar);
  // A second tool bar is ignored and its actions are not made checkable.
  manager.Attach(&other);
  EXPECT_EQ(manager.ToolBar(), &toolBar);
  EXPECT_FALSE(other.actions()[0]->isCheckable());
  manager.AddPanel(nullptr);
  EXPECT_EQ(manager.PanelCount(), 0);
  manager.AddPanel(&panels[0]);
  EXPECT_EQ(manager.ActiveIndex(), 0);
  manager.Clear();
  // Clear drops the panels and sets the active index back to -1.
  EXPECT_EQ(manager.ActiveIndex(), -1);
  EXPECT_EQ(manager.PanelCount(), 0);
}

}  // namespace
}  // namespace p2
