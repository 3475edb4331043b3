#pragma once
// A small strip that steps through a list of entries with the mouse wheel,
// for trying eye and mouth levels on the preview.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace p2 {

class TFrameCharaPSDTest : public QWidget {
  Q_OBJECT

 public:
  using TIndexChangedEvent = std::function<void(QObject* sender, int index)>;

  explicit TFrameCharaPSDTest(QWidget* parent = nullptr);

  // Replaces the entries; the index becomes 0, or -1 without entries.
  void Add(const std::vector<std::string>& values);
  int Index() const { return FIndex; }
  // Clamped into the entries; nothing without entries or when unchanged.
  void SetIndex(int value);
  void SetCaption(const std::string& caption);
  int Count() const { return static_cast<int>(FItems.size()); }
  QLabel* CaptionPanel() const { return Panel1; }
  QLabel* ListPanel() const { return PanelList; }

  TIndexChangedEvent OnIndexChanged;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  QLabel* Panel1 = nullptr;
  QLabel* PanelList = nullptr;
  QStringList FItems;
  int FIndex = -1;
};

}  // namespace p2
