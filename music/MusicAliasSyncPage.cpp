#include "music/MusicAliasSyncPage.h"

#include "foundation/FileUtils.h"
#include "music/MusicProject.h"
#include "music/MusicProjectSong.h"

namespace p2 {

void TMusicAliasSyncPage::ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project) {
  LoadProjectCacheSong(project, FSong);

  FConfig.Assign(TMusicAliasSync());
  FConfig.Filename = MusicProjectFile(projectsFolder, project, kMusicAliasSyncFile);
  if (!FConfig.Filename.empty()) FConfig.LoadFromFile();
}

bool TMusicAliasSyncPage::Execute() {
  FControl.Clear();
  FBuilder.Build(FPlaced, FSong, FConfig);
  if (FControl.Send(1, 2, FConfig.AliasSyncLayer)) return true;
  FPlaced.Clear();
  return false;
}

void TMusicAliasSyncPage::Save() {
  if (!FConfig.Filename.empty()) FConfig.SaveToFile();
}

}  // namespace p2
