/*
 * Paints the timeline and turns pointer input into timeline changes. LayerAt and FrameAt map view
 * pixels to a 0-based layer and frame through kLayerHeight, kHeaderWidth and kPixelsPerFrame, and
 * ObjectAt, clicks and drops build on them. A left click sets the timeline's focus; a drop of
 * local files goes through DropAliasFiles. The owner hears of either only through OnMessage,
 * OnChange and OnFocusChange, each called only when set.
 */
#include "host/ui/TimelineView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Timeline.h"
#include "host/TimelineDrop.h"

namespace p2 {

namespace {

// Only local file URLs count; the drag handlers accept a drag only when there is at least one, so
// Qt delivers no drop without files.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

QColor ColourOf(const TTimelineObject& object) {
  static const QColor kColours[] = {QColor(0x6f, 0x9b, 0xd8), QColor(0x8c, 0xc0, 0x7a), QColor(0xe0, 0xa4, 0x5a),
                                    QColor(0xc9, 0x7f, 0xc4), QColor(0x7f, 0xc9, 0xc4)};
  const std::string kind = DescribeTimelineObjectKind(object);
  // The colour depends only on the kind text, so objects with the same first effect share one of
  // the five colours.
  return kColours[std::hash<std::string>{}(kind) % 5];
}

}  // namespace

std::string DescribeTimelineObjectKind(const TTimelineObject& object) {
  return object.Effects.empty() ? std::string("(なし)") : object.Effects.front().Name;
}

std::string DescribeTimelineObjectText(const TTimelineObject& object) {
  // Effects are searched in order, keys in the listed order within each, so an earlier effect's
  // value wins; empty when no key has a non-empty value.
  for (const TTimelineEffect& effect : object.Effects)
    for (const char* key : {"テキスト", "セリフ", "file", "ファイル", "服装", "表情"})
      if (const std::string* value = effect.FindItem(key); value && !value->empty()) return *value;
  return {};
}

TTimelineView::TTimelineView(TTimeline& timeline, QWidget* parent) : QWidget(parent), FTimeline(timeline) {
  setAcceptDrops(true);
  setMinimumHeight(kLayerHeight * 6);
}

int TTimelineView::LayerCount() const {
  int last = 0;
  for (const TTimelineObject* object : FTimeline.Objects()) last = std::max(last, object->Layer);
  // At least 10 rows, with one spare below the highest used layer: a highest Layer of 12 gives 14
  // rows.
  return std::max(10, last + 2);
}

QSize TTimelineView::sizeHint() const { return {kHeaderWidth + 600 * kPixelsPerFrame, LayerCount() * kLayerHeight}; }

// Clamped to 0..kMaxAliasLayer, so a drop below the last allowed layer lands on it; y 60 gives
// layer 2 (60 / 26).
int TTimelineView::LayerAt(int y) const { return std::clamp(y / kLayerHeight, 0, kMaxAliasLayer); }

// Points left of the frames map to frame 0; x 100 gives (100 - 96) / 2 = frame 2.
int TTimelineView::FrameAt(int x) const { return std::max(0, (x - kHeaderWidth) / kPixelsPerFrame); }

TTimelineObject* TTimelineView::ObjectAt(const QPoint& at) const {
  // The header column holds no objects, even though FrameAt would map it to frame 0.
  if (at.x() < kHeaderWidth) return nullptr;
  return FTimeline.Find(LayerAt(at.y()), FrameAt(at.x()));
}

void TTimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  // A click on empty space sets a null focus, which clears it.
  FTimeline.SetFocus(ObjectAt(event->position().toPoint()));
  update();
  if (OnFocusChange) OnFocusChange();
}

void TTimelineView::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TTimelineView::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TTimelineView::dropEvent(QDropEvent* event) {
  const QPoint at = event->position().toPoint();
  const TTimelineDrop drop = DropAliasFiles(FTimeline, LocalFiles(event->mimeData()), LayerAt(at.y()), FrameAt(at.x()));
  // The drop is accepted even when every file is refused, so the reasons still reach the log.
  event->acceptProposedAction();
  if (OnMessage) OnMessage(DescribeTimelineDrop(drop));
  if (OnChange) OnChange();
  updateGeometry();
  update();
}

void TTimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x2b, 0x2b, 0x2b));
  // One more row than fits whole, so a partly visible last row is drawn.
  const int layers = height() / kLayerHeight + 1;
  for (int layer = 0; layer < layers; ++layer) {
    const int y = layer * kLayerHeight;
    painter.fillRect(0, y, kHeaderWidth, kLayerHeight - 1, QColor(0x3a, 0x3a, 0x3a));
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.drawText(QRect(4, y, kHeaderWidth - 8, kLayerHeight), Qt::AlignVCenter,
                     QString("レイヤー %1").arg(layer + 1));
    painter.setPen(QColor(0x36, 0x36, 0x36));
    painter.drawLine(kHeaderWidth, y + kLayerHeight - 1, width(), y + kLayerHeight - 1);
  }
  const int cursorX = kHeaderWidth + FTimeline.CursorFrame * kPixelsPerFrame;
  for (const TTimelineObject* object : FTimeline.Objects()) {
    // The box covers FrameStart through FrameEnd inclusive and is at least 4 px wide: frames
    // 10..19 start at x 96 + 20 = 116 and are 20 px wide.
    const QRect box(kHeaderWidth + object->FrameStart * kPixelsPerFrame, object->Layer * kLayerHeight + 2,
                    std::max(4, (object->FrameEnd - object->FrameStart + 1) * kPixelsPerFrame), kLayerHeight - 5);
    painter.fillRect(box, ColourOf(*object));
    // Only the focused object gets a white outline.
    painter.setPen(object == FTimeline.Focus() ? QColor(Qt::white) : QColor(0x20, 0x20, 0x20));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    const std::string label = DescribeTimelineObjectKind(*object) + " " + DescribeTimelineObjectText(*object);
    // The label is shortened with an ellipsis to the box's inner width.
    painter.drawText(box.adjusted(4, 0, -2, 0), Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(QString::fromStdString(label), Qt::ElideRight, box.width() - 6));
  }
  painter.setPen(QColor(0xe0, 0x40, 0x40));
  painter.drawLine(cursorX, 0, cursorX, height());
}

}  // namespace p2
