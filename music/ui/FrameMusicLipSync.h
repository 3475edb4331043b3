#pragma once
// The lip-sync page: the project's entries on top, the chosen entry's track
// in a settings grid, and the lyric of that track at the bottom.

#include <QWidget>

#include <string>

#include "music/MusicLipSyncPage.h"

class QLineEdit;
class QSplitter;

namespace p2 {

class TConfigPanel;
class TFrameListViewMusicLipSync;
class TMusicProjectItem;

class TFrameMusicLipSync : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameMusicLipSync(QWidget* parent = nullptr);

  // Reloads the song (from its cache) and the entries of the project.
  void ShowList(const std::string& projectsFolder, const TMusicProjectItem& project);

  TMusicLipSyncPage& Page() { return FPage; }
  TFrameListViewMusicLipSync* List() const { return FList; }
  TConfigPanel* Config() const { return FConfig; }
  QLineEdit* EditLyric() const { return FEditLyric; }

 private:
  void ShowEntry(TMusicLipSyncItem* entry);
  void ShowLyric(TMusicLipSyncItem* entry);
  void PrepareGrid();

  TMusicLipSyncPage FPage;
  QSplitter* FSplitter = nullptr;
  TFrameListViewMusicLipSync* FList = nullptr;
  TConfigPanel* FConfig = nullptr;
  QLineEdit* FEditLyric = nullptr;
};

}  // namespace p2
