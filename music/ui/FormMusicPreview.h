#pragma once
// The song preview window: a rendered caption frame at the playback
// position, a track bar of 30 steps per second, step buttons held with the
// mouse, play and stop, and the time. Closing hides the window (its bounds
// are saved), so the page that made it keeps a valid window.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "foundation/FormBounds.h"
#include "foundation/ui/ReportedOnce.h"
#include "music/MusicPreviewPosition.h"

class QLabel;
class QPushButton;
class QSlider;

namespace p2 {

class TAviUtl2Render;
class TMidiPlayer;
class TMMTimer;
class TMusicPreviewPaintBox;
class TSongData;

class TFormMusicPreview : public QWidget {
  Q_OBJECT

 public:
  // `dataFolder` holds "PreviewWindow.ini" (the music data folder when empty).
  // A failure in the work of its timers and of its player belongs to the
  // window of `owner`, the page of the tool that shows the preview (this
  // window when none).
  explicit TFormMusicPreview(QWidget* parent = nullptr, const std::string& dataFolder = "", QWidget* owner = nullptr);
  ~TFormMusicPreview() override;

  // Not owned; shown from now on.
  void SetRender(TAviUtl2Render* render);
  // Handed to the player, which is never opened: the preview is silent.
  void SetSongData(const TSongData* song);
  void SetMaxSec(double sec);
  double PositionSec() const { return FPosition.PositionSec(); }
  void SetPositionSec(double sec);
  // Shows the frame at the current position.
  void View();
  // Stores the window's bounds in its file. A failure is shown in a box on
  // `owner`'s window (this one's when none), once while it repeats, as is
  // one of reading them on show.
  void PositionSave(QWidget* owner = nullptr);
  // The file that keeps the window's bounds once it has been shown and hidden.
  const std::string& BoundsFile() const { return FBound.Filename; }

  TMusicPreviewPaintBox* PaintBox() const { return FPaintBox; }
  QSlider* TrackBar() const { return FTrackBar; }
  QLabel* PanelTime() const { return FPanelTime; }
  QPushButton* Button(const char* name) const;
  TMMTimer& Timer() { return *FTimer; }
  TMidiPlayer& Player() { return *FPlayer; }
  TMusicPreviewPosition& Position() { return FPosition; }
  // One tick of the 100 ms step timer.
  void MouseDownTick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void PlayStep();
  void FollowTrackBar();
  QPushButton* AddPanel(QWidget* bar, const char* name, const char* text);

  TMusicPreviewPaintBox* FPaintBox = nullptr;
  QSlider* FTrackBar = nullptr;
  QLabel* FPanelTime = nullptr;
  QPointer<QWidget> FOwner;
  QTimer FTimerMouseDown;
  TRTTIFormBounds FBound;
  TReportedOnce FBoundRead;
  TReportedOnce FBoundSave;
  TAviUtl2Render* FRender = nullptr;
  std::unique_ptr<TMidiPlayer> FPlayer;
  std::unique_ptr<TMMTimer> FTimer;
  TMusicPreviewPosition FPosition;
  bool FUpdatingUI = false;
};

}  // namespace p2
