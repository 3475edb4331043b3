#include "music/MusicAliasSyncPage.h"

#include "foundation/FileUtils.h"
#include "music/MusicProject.h"
#include "music/MusicProjectSong.h"

namespace p2 {

void TMusicAliasSyncPage::ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project) {
  LoadProjectCacheSong(project, FSong);

  FConfig.Assign(TMusicAliasSync());
  FConfig.Filename = MusicProjectFile(projectsFolder, project, kMusicAliasSyncFile);
  // The page's frame reports settings that cannot be read once it shows them.
  if (!FConfig.Filename.empty()) LoadReportingLater(FConfig);
}

bool TMusicAliasSyncPage::Execute() {
  TALiasList copies;
  FBuilder.Build(copies, FSong, FConfig);
  if (copies.Count() == 0) {
    FRefusal = "配置するオブジェクトがありません。" + FBuilder.Unbuilt();
    return false;
  }
  // Looked at before anything is deleted, so a refusal keeps the copies placed before.
  FRefusal = FControl.ForeseeRefusal(copies, FConfig.AliasSyncLayer);
  if (!FRefusal.empty()) return false;
  FControl.Clear();
  FPlaced.Assign(copies);
  if (FControl.Send(1, 2, FConfig.AliasSyncLayer)) return true;
  FRefusal = FControl.Refusal();
  FPlaced.Clear();
  return false;
}

void TMusicAliasSyncPage::Save() {
  if (!FConfig.Filename.empty()) FConfig.SaveToFile();
}

}  // namespace p2
