/*
 * Checks the PSD preview parts: the fit and zoom arithmetic, the preview frame drawing two-colour
 * PSDs built on the fly, the always-on-top preview window, and the strip that steps through a list
 * of entries. The Preview fixture creates a 216x116 frame tied to one image object, so each test
 * loads a picture and then either forces a render or pumps events for the frame's deferred one.
 * Wheel events are sent straight to widgets, so their effects show without pumping.
 */
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <memory>

#include "character/PSDImageAviUtl2.h"
#include "character/PictureFit.h"
#include "character/ui/CharaPSDTestFrame.h"
#include "character/ui/PSDPreviewForm.h"
#include "character/ui/PSDPreviewFrame.h"
#include "character/ui/PreviewZoom.h"
#include "character_ui/CharaUiFixture.h"
#include "foundation/ui/NoBorderIcons.h"

namespace p2test {
namespace {

// Sends one vertical wheel step at the widget's centre; 120 is one notch in Qt's units, and
// positive means away from the user.
void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF pos(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

// ---- arithmetic ---------------------------------------------------------------

TEST(PictureFit, KeepsTheAspectAndCentres) {
  struct Case {
    int w, h, dw, dh;
    TFitRect fit;
  };
  // Worked case: 1000x900 into 320x240 is limited by the height, so the scale is 240/900 and the
  // width 266.67 becomes 266, centred at (320-266)/2 = 27. A picture smaller than the destination,
  // like 50x50, is enlarged to fill it.
  const Case cases[] = {
      {200, 100, 100, 100, {0, 25, 100, 50}},  // wide: full width
      {100, 200, 100, 100, {25, 0, 50, 100}},  // tall: full height
      {50, 50, 100, 100, {0, 0, 100, 100}},     {400, 300, 320, 240, {0, 0, 320, 240}},
      {1000, 900, 320, 240, {27, 0, 266, 240}},  // wide but limited by the height
      {0, 10, 80, 60, {0, 0, 80, 60}},           // empty picture: the whole destination
  };
  for (const Case& c : cases) EXPECT_EQ(FitPictureRect(c.w, c.h, c.dw, c.dh), c.fit) << c.w << "x" << c.h;
}

TEST(PreviewZoom, StepsScaleTheImageAndTheScrollPositions) {
  // Exact halves round to the even neighbour; other values round to the nearest.
  EXPECT_EQ(TPreviewZoom::RoundEven(2.5), 2);
  EXPECT_EQ(TPreviewZoom::RoundEven(3.5), 4);
  EXPECT_EQ(TPreviewZoom::RoundEven(3.4), 3);
  TPreviewZoom::TState state;
  state.ScrollX = 10;
  state.ScrollY = 5;
  // The first step is 1.5 times: 301 gives 451.5, which rounds to 452, and scroll 10,5 becomes 15
  // and 7.5, which rounds to 8.
  ASSERT_TRUE(TPreviewZoom::ZoomIn(state, 301, 200));
  EXPECT_EQ(state.Index, 1);
  EXPECT_EQ(state.ImageWidth, 452);  // 451.5 to the even neighbour
  EXPECT_EQ(state.ImageHeight, 300);
  EXPECT_EQ(state.ScrollX, 15);
  EXPECT_EQ(state.ScrollY, 8);  // 7.5 to the even neighbour
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(TPreviewZoom::ZoomIn(state, 301, 200));
  // Index 4 (eight times, 2408 = 301 x 8) is the top, so a further ZoomIn fails; likewise ZoomOut
  // fails at index 0.
  EXPECT_FALSE(TPreviewZoom::ZoomIn(state, 301, 200));
  EXPECT_EQ(state.Index, 4);
  EXPECT_EQ(state.ImageWidth, 2408);
  ASSERT_TRUE(TPreviewZoom::ZoomOut(state, 301, 200));
  EXPECT_EQ(state.ImageWidth, 1204);
  EXPECT_EQ(state.ScrollX, 301);
  EXPECT_EQ(state.ScrollY, 200);
  state.Index = 0;
  EXPECT_FALSE(TPreviewZoom::ZoomOut(state, 301, 200));
}

// ---- the preview frame --------------------------------------------------------

class Preview : public CharaUiTest {
 protected:
  TPSDImageAviUtl2 Image;
  // Declared after Image, so it is destroyed first and never outlives the image it points to.
  std::unique_ptr<TFramePSDPreview> Frame;

  void SetUp() override {
    // The base set-up runs first so the data folder and mouse state are ready before the frame
    // exists.
    CharaUiTest::SetUp();
    Frame = std::make_unique<TFramePSDPreview>();
    Frame->resize(216, 116);
    Frame->SetPsdImage(&Image);
    Frame->show();
  }
  // Left half red, right half blue.
  void LoadHalves(int width, int height) {
    TPsdBuilder builder;
    builder.Width = width;
    builder.Height = height;
    // width - width/2 lets odd widths cover every column: 41 gives 20 red and 21 blue.
    builder.Layers = {SolidLayer("red", 0, 0, width / 2, height, 0xFFFF0000),
                      SolidLayer("blue", width / 2, 0, width - width / 2, height, 0xFF0000FF)};
    // The width is part of the file name, so each size gets its own file.
    Image.LoadFromFile(PathFromUtf8(SavePsd(builder, "halves" + std::to_string(width) + ".psd")));
  }
};

TEST_F(Preview, ABurstOfChangesRendersOnce) {
  LoadHalves(40, 20);
  // ViewImage only schedules a render; twenty calls leave the count at zero until events run, and
  // then give one render.
  for (int i = 0; i < 20; ++i) Frame->ViewImage();
  EXPECT_EQ(Frame->RenderCount(), 0);
  ASSERT_TRUE(PumpUntil([this] { return Frame->RenderCount() > 0; }));
  EXPECT_EQ(Frame->RenderCount(), 1);
  EXPECT_FALSE(Frame->Image()->Picture().isNull());
}

TEST_F(Preview, MirroredPicturesStayCentredWithTheirAspect) {
  struct Case {
    int width, height, flip;
  };
  const Case cases[] = {{40, 20, 0}, {40, 20, 1}, {20, 40, 1}, {30, 30, 1}, {30, 30, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " flip " + std::to_string(c.flip));
    LoadHalves(c.width, c.height);
    // Bit 0 swaps left and right; case 3 also sets another bit, yet the halves must still be
    // swapped.
    Image.SetFlipMode(c.flip);
    Frame->RenderNow();
    const QImage shot = Frame->Image()->grab().toImage();
    // The fit is recomputed from the grabbed size to find where the picture lies; samples sit at a
    // quarter and three quarters of its width.
    const TFitRect fit = FitPictureRect(c.width, c.height, shot.width(), shot.height());
    const QPoint left(fit.Left + fit.Width / 4, fit.Top + fit.Height / 2);
    const QPoint right(fit.Left + 3 * fit.Width / 4, fit.Top + fit.Height / 2);
    const bool mirrored = (c.flip & 1) != 0;
    EXPECT_EQ(shot.pixel(left), mirrored ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(right), mirrored ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    // Outside the fitted picture the checkerboard shows.
    if (fit.Left > 1 || fit.Top > 1) {
      // Only checked when the fit leaves a margin, since otherwise pixel (1,1) belongs to the
      // picture.
      EXPECT_EQ(shot.pixel(1, 1), qRgb(0xDC, 0xDC, 0xDC));
    }
  }
}

TEST_F(Preview, TheWheelZoomsBetweenOneAndEightTimes) {
  LoadHalves(40, 20);
  Frame->RenderNow();
  const QSize client = Frame->ScrollBox()->viewport()->size();
  // Six notches, but the index stops at 4, so the last two do nothing.
  for (int i = 0; i < 6; ++i) Wheel(Frame->ScrollBox()->viewport(), 120);
  EXPECT_EQ(Frame->ScaleIndex(), 4);
  EXPECT_EQ(Frame->Image()->width(), Frame->ScrollBox()->viewport()->width() * 8);
  EXPECT_GT(Frame->Image()->width(), client.width());
  for (int i = 0; i < 6; ++i) Wheel(Frame->ScrollBox()->viewport(), -120);
  EXPECT_EQ(Frame->ScaleIndex(), 0);
  // Zooming rescales the picture already rendered instead of rendering again.
  EXPECT_EQ(Frame->RenderCount(), 1);  // zooming draws again without rendering
}

TEST_F(Preview, ADragPansTheZoomedPicture) {
  LoadHalves(40, 20);
  Frame->RenderNow();
  for (int i = 0; i < 3; ++i) Wheel(Frame->ScrollBox()->viewport(), 120);
  QScrollBar* bar = Frame->ScrollBox()->horizontalScrollBar();
  bar->setValue(100);
  // Dragging 10 px to the left moves the scroll bar 10 to the right, from 100 to 110, so the
  // picture follows the pointer.
  QTest::mousePress(Frame->Image(), Qt::LeftButton, {}, QPoint(150, 50));
  QTest::mouseMove(Frame->Image(), QPoint(140, 50));
  QTest::mouseRelease(Frame->Image(), Qt::LeftButton, {}, QPoint(140, 50));
  EXPECT_EQ(bar->value(), 110);
}

TEST_F(Preview, ResizingKeepsTheImageSixteenPixelsSmaller) {
  Wheel(Frame->ScrollBox()->viewport(), 120);
  // The zoom index survives the resize.
  Frame->resize(300, 200);
  EXPECT_EQ(Frame->Image()->size(), QSize(284, 184));
  EXPECT_EQ(Frame->ScaleIndex(), 1);
}

TEST_F(Preview, ANeverLoadedPictureShowsOnlyTheCheckerboard) {
  Frame->RenderNow();
  const QImage shot = Frame->Image()->grab().toImage();
  EXPECT_EQ(shot.pixel(2, 2), qRgb(0xDC, 0xDC, 0xDC));
  // Neighbouring checkerboard squares alternate light grey and white.
  EXPECT_EQ(shot.pixel(18, 2), qRgb(255, 255, 255));
}

TEST_F(Preview, TheWindowStaysOnTopWithoutButtonsAndSavesItsBoundsWhenHidden) {
  int hintsWritten = 0;
  // Replaces the hint writer so the test can count calls; it is cleared at the end, because this
  // lambda refers to a local variable that ends with the test.
  SetFrameHintWriter([&](QWidget&, const TMotifWmHints& hints) {
    EXPECT_EQ(hints.Decorations, NoBorderIconHints().Decorations);
    ++hintsWritten;
  });
  TFormPSDPreview form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("プレビュー"));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowSystemMenuHint})
    EXPECT_FALSE(form.windowFlags() & button);
  form.ShowImage(&Image);
  EXPECT_EQ(form.FramePreview()->PsdImage(), &Image);
  // The settings file lies under the temporary documents folder from SetUp, so it starts absent.
  const std::filesystem::path file = PathFromUtf8(GetAppFolder("Dress") + "PreviewWindow.ini");
  form.show();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(hintsWritten, 1);  // the title bar's buttons left out
  // The bounds are written when the window is hidden, not when it is shown.
  form.hide();
  EXPECT_TRUE(std::filesystem::exists(file));
  SetFrameHintWriter(nullptr);
}

// ---- the test strip -----------------------------------------------------------

TEST(CharaPSDTest, StepsThroughItsEntriesAndClamps) {
  TFrameCharaPSDTest strip;
  std::vector<int> fired;
  strip.OnIndexChanged = [&](QObject*, int index) { fired.push_back(index); };
  EXPECT_EQ(strip.Index(), -1);
  // With no entries the index stays -1.
  Wheel(&strip, 120);
  EXPECT_EQ(strip.Index(), -1);
  // Adding entries selects the first one, and that change fires.
  strip.Add({"a", "b", "c"});
  EXPECT_EQ(strip.Index(), 0);
  EXPECT_EQ(strip.ListPanel()->text(), "a");
  Wheel(&strip, -120);  // below the first entry: nothing
  Wheel(&strip, 120);
  Wheel(&strip, 120);
  Wheel(&strip, 120);  // past the last entry: nothing
  EXPECT_EQ(strip.Index(), 2);
  EXPECT_EQ(strip.ListPanel()->text(), "c");
  // An index out of range changes nothing and fires nothing.
  strip.SetIndex(99);
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
  strip.Add({"a", "z"});  // back to 0
  // Re-adding while already at index 0 leaves the index unchanged, so nothing fires.
  strip.Add({"a"});       // index 0 again: nothing fires
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 0}));
  strip.Add({});
  EXPECT_EQ(strip.Index(), -1);
  strip.SetCaption("目");
  EXPECT_EQ(strip.CaptionPanel()->text(), QStringLiteral("目"));
}

}  // namespace
}  // namespace p2test
