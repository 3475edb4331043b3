#pragma once
// The tool navigation bar: one caption button per tool, always on top. It
// hides while a tool it started runs and comes back when that tool closes.

#include <QWidget>

#include <memory>

#include "foundation/FormBounds.h"
#include "foundation/ui/ImageList.h"
#include "foundation/ui/ReportedOnce.h"

namespace p2 {

class TToolbarCaptions;
class TBootManager;

class TFormToolBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFormToolBar(QWidget* parent = nullptr, TBootManager* manager = nullptr);
  ~TFormToolBar() override;

  TToolbarCaptions* ToolCaptions() const { return FToolCaptions; }
  TRTTIFormPosition& Bound() { return *FBound; }
  // A click on the caption button with this tag (0 closes the bar).
  void CaptionClick(int tag);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildCaptions();
  void ToolFinish();
  // Saves the bar's position. A failure is shown in a box on the bar, once
  // while it repeats (each tool started saves it), as is one of reading it on
  // each show.
  void SaveBound();

  TBootManager& FManager;
  std::unique_ptr<TRTTIFormPosition> FBound;
  TReportedOnce FBoundRead;
  TReportedOnce FBoundSave;
  TImageList FImageList1;
  TToolbarCaptions* FToolCaptions = nullptr;
};

}  // namespace p2
