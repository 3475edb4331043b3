/*
 * Tests the song preview window: its fixed layout, how the track bar maps to seconds, holding the
 * step buttons, playing by a clock the test drives, hiding on close, and how a rendered frame is
 * fitted into the paint box. Each test builds a fresh form over a "preview" folder under the test
 * documents and deletes it in TearDown. ColourRender gives the form a renderer whose frame is one
 * known colour and which records every time it is asked for.
 */
#include "music/ui/FormMusicPreview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "MusicUiTestSupport.h"
#include "common/ProcessEventsUntil.h"
#include "music/AviUtl2Render.h"
#include "music/MMTimer.h"
#include "music/ui/MusicPreviewPaintBox.h"

using namespace p2;

namespace {

// A renderer that paints its whole frame one colour and remembers the times asked for.
struct ColourRender : TAviUtl2Render {
  // Each second passed to Render, in call order; tests read the last one to learn which position
  // the form asked to draw.
  std::vector<double> times;
  explicit ColourRender(int width, int height) {
    // The bitmap is sized and filled only here and Render never touches it, so every grab of the
    // paint box shows this same colour, which FrameIsScaledIntoTheMiddle reads back as red.
    FBitmap.Resize(width, height);
    FBitmap.Fill(0xFFFF0000u);
  }
  void Render(double sec) override { times.push_back(sec); }
};

struct SongPreview : ::testing::Test {
  std::filesystem::path folder = p2test::TestDocuments() / "preview";
  // A QPointer goes null if the form is deleted, so ClosingHidesAndSavesTheBounds can check that
  // close only hides it; deleting a null pointer in TearDown does nothing.
  QPointer<TFormMusicPreview> form;

  void SetUp() override {
    std::filesystem::create_directories(folder);
    // Made without a parent, so nothing but TearDown deletes it.
    form = new TFormMusicPreview(nullptr, folder.string());
  }
  void TearDown() override { delete form.data(); }
  // The time label's text, minutes, seconds and milliseconds as in "01:23:500".
  std::string Time() { return form->PanelTime()->text().toStdString(); }
};

TEST_F(SongPreview, WindowAndBar) {
  EXPECT_EQ(form->windowTitle(), "プレビュー");
  EXPECT_EQ(form->size(), QSize(624, 441));
  EXPECT_EQ(form->TrackBar()->maximum(), 10000);
  for (const char* name : {"PanelStop", "PanelPlay", "PanelLeft", "PanelRight"})
    EXPECT_EQ(form->Button(name)->size(), QSize(41, 41)) << name;
  EXPECT_EQ(form->PanelTime()->width(), 100);
  EXPECT_EQ(Time(), "00:00:000");
}

TEST_F(SongPreview, TrackBarCountsThirtyStepsPerSecond) {
  ColourRender render(64, 36);
  form->SetRender(&render);
  form->SetMaxSec(10);
  // Thirty steps per second: 10 s gives a maximum of 300.
  EXPECT_EQ(form->TrackBar()->maximum(), 300);
  // Step 45 is 45 / 30 = 1.5 s, and setting the bar also makes the form render that time.
  form->TrackBar()->setValue(45);
  EXPECT_DOUBLE_EQ(form->PositionSec(), 1.5);
  EXPECT_EQ(Time(), "00:01:500");
  EXPECT_DOUBLE_EQ(render.times.back(), 1.5);
  // 83.5 s is past the 10 s length: the label still shows it, while the bar clamps at 300.
  form->SetPositionSec(83.5);
  EXPECT_EQ(Time(), "01:23:500");
  EXPECT_EQ(form->TrackBar()->value(), 300);  // the bar stops at its end; the position does not
  // A zero length leaves the bar no range at all.
  form->SetMaxSec(0);
  EXPECT_EQ(form->TrackBar()->maximum(), 0);
}

TEST_F(SongPreview, HoldingTheStepButtons) {
  // Steps are 33 ms each way here: from 40 ms, one tick with Left held goes to 7 ms and one with
  // Right held comes back to 40 ms.
  form->SetPositionSec(0.040);
  QTest::mousePress(form->Button("PanelLeft"), Qt::LeftButton);
  form->MouseDownTick();
  EXPECT_EQ(form->Position().PositionMs(), 7u);
  form->MouseDownTick();
  // A second tick while Left is still held leaves the position at 7 ms.
  EXPECT_EQ(form->Position().PositionMs(), 7u);
  QTest::mouseRelease(form->Button("PanelLeft"), Qt::LeftButton);
  QTest::mousePress(form->Button("PanelRight"), Qt::LeftButton);
  form->MouseDownTick();
  EXPECT_EQ(form->Position().PositionMs(), 40u);
  QTest::mouseRelease(form->Button("PanelRight"), Qt::LeftButton);
  // With no button held, a tick changes nothing.
  form->MouseDownTick();
  EXPECT_EQ(form->Position().PositionMs(), 40u);
  // Play and stop never step.
  for (const char* name : {"PanelPlay", "PanelStop"}) {
    QTest::mousePress(form->Button(name), Qt::LeftButton);
    form->MouseDownTick();
    QTest::mouseRelease(form->Button(name), Qt::LeftButton);
    EXPECT_EQ(form->Position().PositionMs(), 40u) << name;
  }
}

// The clock is the test's: however late the 5-ms ticks come, the position
// is the time that passed on the clock.
TEST_F(SongPreview, PlayAdvancesByTheClockUntilStopped) {
  int64_t nowMs = 1000;
  // The lambda reads nowMs by reference, so adding to it moves the timer's clock without waiting.
  form->Timer().SetClock(TMMTimerClock([&nowMs] { return nowMs; }, 1000));
  form->show();
  QTest::mouseClick(form->Button("PanelPlay"), Qt::LeftButton);
  EXPECT_TRUE(form->Timer().Enabled());
  nowMs += 250;
  // Pumps events until the timer's ticks have caught the position up to the 250 ms the clock
  // moved.
  ASSERT_TRUE(p2test::ProcessEventsUntil([&] { return form->Position().PositionMs() == 250u; }))
      << form->Position().PositionMs();
  EXPECT_EQ(Time(), "00:00:250");
  QTest::mouseClick(form->Button("PanelStop"), Qt::LeftButton);
  EXPECT_FALSE(form->Timer().Enabled());
  nowMs += 400;
  form->Timer().TimerTick();  // a tick that was on its way
  QApplication::processEvents();
  // Stopped, a late tick must not apply the 400 ms that passed afterwards.
  EXPECT_EQ(form->Position().PositionMs(), 250u);
}

TEST_F(SongPreview, ClosingHidesAndSavesTheBounds) {
  form->show();
  form->move(40, 30);
  EXPECT_TRUE(form->close());
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isHidden());
  // Close writes the window's bounds to this file in the form's folder.
  EXPECT_TRUE(std::filesystem::exists(folder / "PreviewWindow.ini"));
  form->SetPositionSec(2);
  form->show();
  EXPECT_TRUE(form->isVisible());
  // Showing again starts from zero even though 2 s was set while hidden.
  EXPECT_EQ(form->Position().PositionMs(), 0u);
}

TEST_F(SongPreview, FrameIsScaledIntoTheMiddle) {
  // Fits 1920x1080 into 624x400 keeping its shape: height 624 × 1080 / 1920 = 351, top (400 − 351)
  // / 2 = 24.5, kept as 24.
  EXPECT_EQ(TMusicPreviewPaintBox::TargetRect({624, 400}, {1920, 1080}), QRect(0, 24, 624, 351));
  // At width 300 the height is 168.75, given as 169, and the top (400 − 169) / 2 = 115.5 becomes
  // 115.
  EXPECT_EQ(TMusicPreviewPaintBox::TargetRect({300, 400}, {1920, 1080}), QRect(0, 115, 300, 169));
  // A source with zero width gives an empty rectangle, so nothing is drawn.
  EXPECT_EQ(TMusicPreviewPaintBox::TargetRect({300, 400}, {0, 1080}), QRect());

  // 160x90 has the same shape as 1920x1080, so the red band spans rows 24 to 374 and rows 10 and
  // 390 stay black.
  ColourRender render(160, 90);
  form->SetRender(&render);
  form->show();
  QApplication::processEvents();
  const QImage picture = form->PaintBox()->grab().toImage();
  ASSERT_EQ(picture.size(), QSize(624, 400));
  EXPECT_EQ(picture.pixelColor(312, 200), QColor(Qt::red));
  EXPECT_EQ(picture.pixelColor(312, 10), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(312, 390), QColor(Qt::black));
}

}  // namespace
