#include "music/MusicAliasSyncPage.h"

#include "foundation/FileUtils.h"
#include "music/MusicProject.h"

namespace p2 {

void TMusicAliasSyncPage::ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project) {
  FSong.Clear();
  const std::string cache = project.MusicIniFile();
  std::error_code error;
  if (!cache.empty() && fs::is_regular_file(PathFromUtf8(cache), error)) FSong.LoadFromFile(PathFromUtf8(cache));

  FConfig.Assign(TMusicAliasSync());
  FConfig.Filename = MusicProjectFile(projectsFolder, project, kMusicAliasSyncFile);
  if (!FConfig.Filename.empty()) FConfig.LoadFromFile();
}

bool TMusicAliasSyncPage::Execute() {
  FControl.Clear();
  FBuilder.Build(FPlaced, FSong, FConfig);
  return FControl.Send(1, 2, FConfig.AliasSyncLayer);
}

void TMusicAliasSyncPage::Save() {
  if (!FConfig.Filename.empty()) FConfig.SaveToFile();
}

}  // namespace p2
