// The captions of the explorer's settings grid as they are painted.
#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>

#include <map>
#include <vector>

#include "explorer/ExplorerHistList.h"
#include "explorer/ui/ExplorerConfigGrid.h"

using namespace p2;

namespace {

// A paint device that keeps the texts drawn on it with where they start.
class TTextRecorder : public QPaintEngine {
 public:
  // Claiming every feature keeps the painter from emulating any of them, so text reaches
  // drawTextItem.
  TTextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& newState) override {
    // The transform is kept so each text start can be mapped into device coordinates.
    if (newState.state() & DirtyTransform) FTransform = newState.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    // Each text run is stored with its start mapped through the current transform.
    Texts.push_back({FTransform.map(p), item.text()});
  }
  Type type() const override { return QPaintEngine::User; }

  // The texts that start left of `right`, the runs of one line joined.
  std::vector<QString> Lines(qreal right) const {
    // Runs are grouped by y and ordered by x within a row, so a caption painted in several runs
    // joins into one string; the outer map orders rows from top to bottom.
    std::map<qreal, std::map<qreal, QString>> lines;
    for (const auto& [at, text] : Texts)
      if (at.x() < right) lines[at.y()][at.x()] += text;
    std::vector<QString> joined;
    for (const auto& [y, runs] : lines) {
      joined.emplace_back();
      for (const auto& [x, text] : runs) joined.back() += text;
    }
    return joined;
  }

 private:
  QTransform FTransform;
  std::vector<std::pair<QPointF, QString>> Texts;
};

class TTextDevice : public QPaintDevice {
 public:
  explicit TTextDevice(QSize size) : FSize(size) {}
  ~TTextDevice() override {
    // Qt asks for the engine while it tears the device down.
    Engine.setActive(false);
  }
  // paintEngine is const but the engine has to record, hence the mutable member.
  QPaintEngine* paintEngine() const override { return &Engine; }
  mutable TTextRecorder Engine;

 protected:
  // Fixed metrics, the given size, 96 dpi, 32-bit depth and pixel ratio 1, so the layout does not
  // depend on a screen.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return FSize.width();
      case PdmHeight:
        return FSize.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize FSize;
};

TEST(ExplorerConfigGrid, ACaptionTooWideForItsColumnEndsInAnEllipsis) {
  TExplorerFileSoundItem sound;
  TListViewRTTI grid;
  PrepareExplorerConfig(grid, esSound, &sound);
  grid.resize(300, 400);
  grid.show();
  TTextDevice device(grid.size());
  grid.render(&device);

  const QFontMetrics metrics(grid.font());
  // Only runs that start left of FixedWidth count, which keeps the caption column and leaves out
  // the values.
  const std::vector<QString> captions = device.Engine.Lines(grid.FixedWidth());
  int elided = 0;
  for (const char* caption : {"音量", "フェード種類", "フェードイン(秒)", "フェードアウト(秒)"}) {
    SCOPED_TRACE(caption);
    const QString full = QString::fromUtf8(caption);
    // A caption counts as fitting when its advance is at most FixedWidth - 8 - 5.
    const bool fits = metrics.horizontalAdvance(full) <= grid.FixedWidth() - 8 - 5;
    bool drawn = false;
    for (const QString& text : captions) {
      if (text == full) {
        drawn = true;
        EXPECT_TRUE(fits) << "drawn whole and cut by its column";
      } else if (text.endsWith(QChar(0x2026)) && text.size() > 1 && full.startsWith(text.chopped(1))) {
        drawn = true;
        EXPECT_FALSE(fits);
        EXPECT_LE(metrics.horizontalAdvance(text), grid.FixedWidth() - 8 - 5);
        ++elided;
      }
    }
    EXPECT_TRUE(drawn) << QStringList(captions.begin(), captions.end()).join("|").toStdString();
  }
  // At least one of the four captions has to be elided, or the elided case would go unchecked.
  EXPECT_GT(elided, 0) << "the fade captions are wider than the column";
}

}  // namespace
