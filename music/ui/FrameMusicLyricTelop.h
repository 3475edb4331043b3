#pragma once
// The caption tool page of the music tool: the project's caption document
// with its lyric page, sync page and send page, switched by a tool bar. Each
// project starts from its own caption file; a project without one starts
// with an empty lyric.

#include <QWidget>

#include <string>

#include "music/MusicLyricTelop.h"
#include "music/MusicLyricTelopLayout.h"
#include "music/SongData.h"

class QToolBar;

namespace p2 {

class TFrameMusicLyricTelopLyric;
class TFrameMusicLyricTelopSend;
class TFrameMusicLyricTelopSync;
class TMusicProjectItem;
class TToolBarPanelManager;

class TFrameMusicLyricTelop : public QWidget {
  Q_OBJECT

 public:
  enum TPage { pgLyric, pgSync, pgStyle, pgSend };

  // `dataFolder` holds the preview windows' bounds files.
  explicit TFrameMusicLyricTelop(QWidget* parent = nullptr, const std::string& dataFolder = "");
  ~TFrameMusicLyricTelop() override;

  void ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project);
  // The lyric text merged into the document, timed and saved.
  void ApplyLyricText();
  void PageChanged(int index);
  // Saves where the previews are and hides them; a failure is shown on
  // `owner`'s window, the preview's when none.
  void HidePreviews(QWidget* owner = nullptr);
  // The close of the tool's window `tool`, while it is there to show a
  // failure in a box on it: the previews hide, saving where they are, and the
  // document is saved with the lyric as typed, what the sync page would save
  // later included. Until the page is shown again, it saves nothing more when
  // it goes.
  void SaveAtClose(QWidget* tool);

  TMusicLyricTelop& LyricTelop() { return FLyricTelop; }
  TSongData& Song() { return FSong; }
  TToolBarPanelManager* PanelManager() const { return FPanels; }
  TFrameMusicLyricTelopLyric* LyricPage() const { return FLyric; }
  TFrameMusicLyricTelopSync* SyncPage() const { return FSync; }
  TFrameMusicLyricTelopSend* SendPage() const { return FSend; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SaveLyricTelop();

  TSongData FSong;
  TMusicLyricTelop FLyricTelop;
  TMusicLyricTelopLayout FLayout;
  std::string FShownSong;  // the project folder and music file shown last
  QToolBar* FToolBar1 = nullptr;
  TToolBarPanelManager* FPanels = nullptr;
  TFrameMusicLyricTelopLyric* FLyric = nullptr;
  TFrameMusicLyricTelopSync* FSync = nullptr;
  QWidget* FStyle = nullptr;
  TFrameMusicLyricTelopSend* FSend = nullptr;
  bool FSavedAtClose = false;  // by the last close of the window, since the page was shown
};

}  // namespace p2
