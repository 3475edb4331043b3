#pragma once
// The caption preview window of the sync page: the chosen track as a piano
// roll over a time axis with key and time zoom and scrolling, and under it
// the caption's characters at their synchronised times. Scrolling in time
// keeps the melody in view. Closing hides it (its bounds are saved), so the
// sync page keeps a valid window.

#include <QWidget>

#include <string>

#include "foundation/FormBounds.h"
#include "foundation/ui/ReportedOnce.h"

class QPushButton;
class QScrollBar;

namespace p2 {

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopLayout;
class TMusicLyricTelopLyricPreviewPaintBox;
class TMusicLyricTelopPianoRollPreviewPaintBox;
class TSongData;

class TFormMusicLyricTelopPreview : public QWidget {
  Q_OBJECT

 public:
  // `dataFolder` holds "LyricTelopPreviewWindow.ini".
  explicit TFormMusicLyricTelopPreview(QWidget* parent, const std::string& dataFolder);

  void SetLayout(TMusicLyricTelopLayout* layout);
  void SetLyricTelop(TMusicLyricTelop* lyricTelop);
  void SetSongData(const TSongData* song);
  void SetSelectGroup(const TMusicLyricTelopGroupItem* group);
  // Position in the song's track list.
  void SetTrackIndex(int index);
  void SetTickPosition(int tick);
  void View();
  // Stores the window's bounds in its file. A failure is shown in a box on
  // `owner`'s window (this one's when none), once while it repeats, as is
  // one of reading them on show.
  void PositionSave(QWidget* owner = nullptr);
  // The file that keeps the window's bounds once it has been shown and hidden.
  const std::string& BoundsFile() const { return FBound.Filename; }

  QScrollBar* ScrKey() const { return FScrKey; }
  QScrollBar* ScrTime() const { return FScrTime; }
  TMusicLyricTelopPianoRollPreviewPaintBox* PianoRoll() const { return FPianoRoll; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Repaint();
  void SyncLayoutSize();
  void KeyZoom(int delta);

  TRTTIFormBounds FBound;
  TReportedOnce FBoundRead;
  TReportedOnce FBoundSave;
  TMusicLyricTelopLayout* FLayout = nullptr;
  const TSongData* FSong = nullptr;
  QScrollBar* FScrKey = nullptr;
  QScrollBar* FScrTime = nullptr;
  QWidget* FPanelPianoRoll = nullptr;
  TMusicLyricTelopPianoRollPreviewPaintBox* FPianoRoll = nullptr;
  TMusicLyricTelopLyricPreviewPaintBox* FLyricBox = nullptr;
};

}  // namespace p2
