/*
 * Checks that NoBorderIconHints asks the window manager for a title bar, border, moving and
 * resizing, and for no menu, minimize, maximize or close buttons. It also checks that
 * KeepNoBorderIcons removes the matching Qt button flags while keeping the window type and the
 * stay-on-top hint. A writer installed with SetFrameHintWriter records each hint write, so the
 * second test can count the writes per show.
 */
#include "foundation/ui/NoBorderIcons.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

namespace p2 {
namespace {

TEST(NoBorderIcons, HintsAskForATitleBarWithoutButtons) {
  const TMotifWmHints hints = NoBorderIconHints();
  // Both hints, so window managers reading either one leave the buttons out.
  EXPECT_EQ(hints.Flags, kMwmHintsFunctions | kMwmHintsDecorations);
  EXPECT_EQ(hints.Functions, kMwmFuncMove | kMwmFuncResize);
  EXPECT_EQ(hints.Decorations, kMwmDecorBorder | kMwmDecorResizeH | kMwmDecorTitle);
  for (uint32_t button : {kMwmFuncClose, kMwmFuncMinimize, kMwmFuncMaximize}) EXPECT_FALSE(hints.Functions & button);
  for (uint32_t button : {kMwmDecorMenu, kMwmDecorMinimize, kMwmDecorMaximize})
    EXPECT_FALSE(hints.Decorations & button);
}

TEST(NoBorderIcons, TheWindowKeepsItsTypeAndGetsTheHintsOnEveryShow) {
  std::vector<QWidget*> written;
  // The installed writer only records each call. It is reset to nullptr at the end because the
  // lambda holds a reference to written, which ends with the test.
  SetFrameHintWriter([&](QWidget& window, const TMotifWmHints& hints) {
    EXPECT_EQ(hints.Decorations, NoBorderIconHints().Decorations);
    written.push_back(&window);
  });
  for (Qt::WindowType type : {Qt::Window, Qt::Tool}) {
    QWidget window(nullptr, type | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    KeepNoBorderIcons(&window);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, type);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowSystemMenuHint})
      EXPECT_FALSE(flags & button);
    written.clear();
    // Two shows with a hide between them must give two writes, so the hints are written again on
    // every show and not only once when the window is set up.
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(written, (std::vector<QWidget*>{&window, &window}));
  }
  SetFrameHintWriter(nullptr);
}

}  // namespace
}  // namespace p2
