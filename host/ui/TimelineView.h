#pragma once
// The stand-in editor's timeline drawn as layers (rows) and frames
// (columns). Alias files dropped on it become objects at the layer and frame
// under the pointer, through the same creation the edit interface uses; a
// click focuses the object under the pointer (or none).

#include <QWidget>

#include <functional>
#include <string>

namespace p2 {

class TTimeline;

class TTimelineView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLayerHeight = 26;
  static constexpr int kHeaderWidth = 96;
  static constexpr int kPixelsPerFrame = 2;

  explicit TTimelineView(TTimeline& timeline, QWidget* parent = nullptr);

  // The layer and frame under a point of the view.
  int LayerAt(int y) const;
  int FrameAt(int x) const;
  // The object drawn under a point of the view, or null.
  struct TTimelineObject* ObjectAt(const QPoint& at) const;

  QSize sizeHint() const override;
  std::function<void(const std::string& message)> OnMessage;
  std::function<void()> OnChange;
  std::function<void()> OnFocusChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int LayerCount() const;

  TTimeline& FTimeline;
};

// A short description of an object for lists: its first effect and the text it shows.
std::string DescribeTimelineObjectKind(const struct TTimelineObject& object);
std::string DescribeTimelineObjectText(const struct TTimelineObject& object);

}  // namespace p2
