#pragma once
// A panel holding a property grid for one settings object, sized to the
// grid's rows. The tool declares the grid's rows (ListView()->GetRTTINames)
// before ShowConfig.

#include <QWidget>

#include <functional>

namespace p2 {

class TListViewRTTI;
class TRTTIPersistentIni;

class TConfigPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TConfigPanel(QWidget* parent = nullptr);

  void ShowConfig(TRTTIPersistentIni* config);
  // Shows the object's current values again.
  void View();

  TListViewRTTI* ListView() const { return FListView; }
  // As high as the grid's rows, so a layout gives the panel room for them.
  QSize sizeHint() const override;
  TRTTIPersistentIni* Config() const { return FConfig; }

  // A value was written into the settings object.
  std::function<void(TConfigPanel* sender)> OnChange;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TRTTIPersistentIni* FConfig = nullptr;
  TListViewRTTI* FListView = nullptr;
};

}  // namespace p2
