#pragma once
// The "設定" page: the project's settings in a property grid.

#include <QWidget>

#include <functional>

#include "dialogue/SerifCharaList.h"

namespace p2 {

class TListViewRTTI;

class TFrameSerifConfig : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TFrameSerifConfig* sender)>;

  explicit TFrameSerifConfig(QWidget* parent = nullptr);
  void ShowItem(TSerifConfigItem* config);
  TListViewRTTI* Grid() const { return FGrid; }

  TNotifyEvent OnChange;
  TNotifyEvent OnEnterPosChange;

 private:
  // A gap typed as something other than a number: the old value comes back
  // and the user is told (an exception for the error boundary).
  void RefuseNonNumber();

  TListViewRTTI* FGrid = nullptr;
  TSerifConfigItem* FConfig = nullptr;
  std::string FEditedRow;
  std::string FEditedText;
  double FOldValue = 0;
};

}  // namespace p2
