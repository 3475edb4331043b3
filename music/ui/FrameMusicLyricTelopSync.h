#pragma once
// The caption sync page: the track whose notes carry the lyric, the lines
// and the groups of the caption, and keys to walk through the groups while
// the song preview window shows the caption at each group's start:
// Left/Right choose a group, Ctrl+Left/Right change how many notes it takes,
// 1..5 put the selected line on a row, F5 resets the timing (after asking).

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/ShortcutAction.h"
#include "music/MusicLyricTelopNote.h"
#include "music/MusicLyricTelopRender.h"

class QComboBox;
class QListWidget;
class QToolBar;

namespace p2 {

class TConfigPanel;
class TFormMusicLyricTelopPreview;
class TFormMusicPreview;
class TMusicLyricTelopLayout;
class TToolBarPanelManager;

class TFrameMusicLyricTelopSync : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameMusicLyricTelopSync(QWidget* parent = nullptr, const std::string& dataFolder = "");
  ~TFrameMusicLyricTelopSync() override;

  // Neither is owned.
  void SetLyricTelop(TMusicLyricTelop* lyricTelop);
  void SetSongData(const TSongData* song);
  void SetLayout(TMusicLyricTelopLayout* layout) { FLayout = layout; }

  // Lists the song's tracks, the lines and the style and row grids, and
  // times the caption on the first track.
  void ShowLyric();
  // Times the caption on the chosen track and refills the group list.
  void MakeLyricSync();
  void PreviewShow();
  // Saves where the previews are and hides them; a failure is shown on
  // `owner`'s window, the preview's when none.
  void PreviewHide(QWidget* owner = nullptr);
  // Scrolls the piano roll back to the song's start (another song is shown).
  void ViewFromStart();

  // The track whose notes time the caption (its own TrackIndex); each
  // document keeps the one chosen last on its lines.
  int TrackIndex() const { return FTrackIndex; }
  TMusicLyricTelopGroupItem* SelectGroup() const { return FSelectGroup; }
  int WordIndex() const { return FWordIndex; }
  TShortcutAction& Shortcuts() { return FShortcuts; }
  QComboBox* TrackBox() const { return FCBoxTrack; }
  QListWidget* LBoxLyric() const { return FLBoxLyric; }
  QListWidget* LBoxDetail() const { return FLBoxDetail; }
  TFormMusicPreview* Preview() const { return FPreview; }
  TFormMusicLyricTelopPreview* PianoRoll() const { return FRoll; }
  TMusicLyricTelopRender& Render() { return FRender; }
  QTimer& TimerDelay() { return FTimerDelay; }
  // Puts an answer in place of the confirmation box (tests).
  void SetConfirmFunction(TConfirmFunction confirm) { FConfirm = std::move(confirm); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseTrack(int entry);
  void SelectGroupAt(int flatIndex);
  void ShowGroup(TMusicLyricTelopGroupItem* group);
  void StepGroup(int delta);
  void ChangeScale(int delta);
  void SetRow(int row);
  void ResetTiming();
  void Relayout();
  void PlaceFreshPreviews(bool rollSaved, bool previewSaved);
  void FillDetail();
  void ShowGrids();
  void Changed() { FTimerDelay.start(); }

  std::string FDataFolder;
  TMusicLyricTelop* FLyricTelop = nullptr;
  const TSongData* FSong = nullptr;
  TMusicLyricTelopLayout* FLayout = nullptr;
  TMusicLyricTelopNote FNote;
  TMusicLyricTelopRender FRender;
  TFormMusicPreview* FPreview = nullptr;
  TFormMusicLyricTelopPreview* FRoll = nullptr;
  TShortcutAction FShortcuts;
  TToolBarPanelManager* FPanels = nullptr;
  QComboBox* FCBoxTrack = nullptr;
  QToolBar* FToolBar1 = nullptr;
  QListWidget* FLBoxLyric = nullptr;
  QListWidget* FLBoxDetail = nullptr;
  TConfigPanel* FStyleGrid = nullptr;
  TConfigPanel* FRowGrid = nullptr;
  QTimer FTimerDelay;
  TFormConfirmDialog* FDialog = nullptr;
  TConfirmFunction FConfirm;
  int FTrackIndex = 0;
  int FWordIndex = 0;
  TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
};

}  // namespace p2
