#pragma once
// The music tool's window: the project list page and the working pages
// (mouth lip-sync, alias sync, captions) switched by a tool bar; music files dropped
// on the window become projects; opening a project loads its song through
// its song cache file. Launchers call CreateFormMusic.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "foundation/FormBounds.h"
#include "music/MusicProject.h"
#include "music/SongData.h"

class QAction;
class QToolBar;

namespace p2 {

class TDropFile;
class TFrameMusicAliasSync;
class TFrameMusicLipSync;
class TFrameMusicLyricTelop;
class TFrameMusicProject;
class TToolBarPanelManager;

class TFormMusic : public QWidget {
  Q_OBJECT

 public:
  // `dataFolder` is the music data folder (the data folder's "Music" when empty).
  explicit TFormMusic(QWidget* parent = nullptr, const std::string& dataFolder = "");
  ~TFormMusic() override;

  void AddProjectFromFile(const std::string& fileName);
  // Opens the project at `index` (nothing for -1). Throws std::runtime_error
  // with a message for the user when its song cannot be opened; the page
  // buttons then stay hidden.
  void OpenProject(int index);
  void LoadProjectSong();
  void ReloadProjectSong(int index);
  void AddProjectFromDialog();
  void ChangeProjectMusicFile();
  void DropFilesReceived(const std::vector<std::string>& files);
  void PageChanged(int index);

  TMusicProjectList& Projects() { return *FProjects; }
  TMusicProjectItem* Project() const { return FProject; }
  TSongData& SongData() { return FSongData; }
  TFrameMusicProject* FrameProject() const { return FFrameProject; }
  TFrameMusicLipSync* FrameLipSync() const { return FFrameLipSync; }
  TFrameMusicAliasSync* FrameAliasSync() const { return FFrameAliasSync; }
  TFrameMusicLyricTelop* FrameLyricTelop() const { return FFrameLyricTelop; }
  TToolBarPanelManager* PanelManager() const { return FTBarManager; }
  QToolBar* ToolBar() const { return FToolBar1; }
  QAction* PageButton(int index) const { return FPageButtons[static_cast<size_t>(index)]; }
  TDropFile* Drop() const { return FDrop; }

  // The music file chosen in the open dialog; empty when cancelled (tests replace it).
  std::function<std::string(QWidget* parent)> OpenMusicDialog;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetPageButtonsVisible(bool visible);
  void ShowCacheProblem(const std::string& problem);
  void SaveProjects();

  std::string FMusicFolder;
  TRTTIFormBounds FBound;
  std::unique_ptr<TMusicProjectList> FProjects;
  TMusicProjectItem* FProject = nullptr;
  TSongData FSongData;
  QToolBar* FToolBar1 = nullptr;
  std::vector<QAction*> FPageButtons;
  std::vector<QWidget*> FPanels;
  TDropFile* FDrop = nullptr;
  TToolBarPanelManager* FTBarManager = nullptr;
  TFrameMusicProject* FFrameProject = nullptr;
  TFrameMusicLipSync* FFrameLipSync = nullptr;
  TFrameMusicAliasSync* FFrameAliasSync = nullptr;
  TFrameMusicLyricTelop* FFrameLyricTelop = nullptr;
  bool FShownOnce = false;
};

// The music tool as the launchers open it: a window that frees itself when
// closed, with the cell editors registered and the data folder fixed.
TFormMusic* CreateFormMusic(QWidget* parent = nullptr);

}  // namespace p2
