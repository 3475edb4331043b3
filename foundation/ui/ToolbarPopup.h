#pragma once
// A borderless tool bar shown at the mouse; it hides itself a second after
// neither it nor the watched control is in use.

#include <QPointer>
#include <QTimer>

#include <string>

#include "foundation/ui/NonActiveForm.h"
#include "foundation/ui/ToolbarCaptions.h"

namespace p2 {

class TImageList;

class TFormToolbarPopup : public TFormNonActive {
  Q_OBJECT

 public:
  explicit TFormToolbarPopup(QWidget* parent = nullptr);

  TToolbarCaptionItem* AddCaption(const std::string& caption, int imageIndex, const std::string& hint);
  // Shows the bar just below and right of the cursor.
  void Popup();
  void Show();
  // The hide timer's tick.
  void TimerTick();

  TToolbarCaptions* Toolbar() const { return FToolbar; }
  QWidget* Watch() const { return FWatch; }
  void SetWatch(QWidget* watch) { FWatch = watch; }
  void SetImages(TImageList* images) { FToolbar->SetImages(images); }
  bool TimerActive() const { return FTimer.isActive(); }

 private:
  TToolbarCaptions* FToolbar = nullptr;
  QTimer FTimer;
  QPointer<QWidget> FWatch;
};

}  // namespace p2
