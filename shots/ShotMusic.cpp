// Pictures of the music tool for the README: the lip-sync page and the
// alias-sync page of a project on a real song, and the song preview.
#include <QAction>
#include <QApplication>

#include <algorithm>
#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "music/AviUtl2Render.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/FrameListViewMusicLipSync.h"
#include "music/ui/FrameMusicAliasSync.h"
#include "music/ui/FrameMusicLipSync.h"
#include "music/ui/FrameMusicLyricTelop.h"
#include "music/ui/FrameMusicLyricTelopLyric.h"
#include "music/ui/FrameMusicLyricTelopSync.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicLyricTelopPreviewForm.h"
#include "music_ui/MusicUiTestSupport.h"
#include "shots/ShotMain.h"

using namespace p2;

namespace {

// A frame with a caption band, as the caption renderer would draw one.
struct BandRender : TAviUtl2Render {
  // Clears the frame, then fills rows 880 to 959 with a band that grows in step with time up to 10
  // s: at 5 s the width is 960, scaled by 1600/1920 to 800 pixels starting at x = 160; from 10 s
  // on it is 1600 pixels.
  void Render(double sec) override {
    Clear();
    const int width = static_cast<int>(1920 * std::min(1.0, sec / 10));
    for (int y = 880; y < 960; ++y)
      for (int x = 160; x < 160 + width * 1600 / 1920; ++x) FBitmap.SetPixel(x, y, 0xFF3080FFu);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without an argument the shots go into the current folder.
  const QString out = argc > 1 ? argv[1] : ".";
  RegisterCellEditors(ListViewEditPlugins(), true);

  p2test::TMusicProjectsFixture fixture("shots");
  // That MIDI project is added only when the file exists on this machine, so the set of projects
  // depends on the system.
  const std::filesystem::path blupi = "/usr/share/planetblupi/music/music009.mid";
  if (std::filesystem::exists(blupi)) {
    std::filesystem::copy_file(blupi, fixture.Folder / "music009.mid");
    fixture.AddProject("music009", "music009.mid", "");
  }
  // The UST project is added after the optional MIDI one.
  fixture.AddProject("さくら", "sakura.ust", p2test::SakuraUst());
  bool ok = true;

  TFrameMusicProject projects;
  projects.setWindowTitle("音楽ツール - プロジェクト");
  projects.resize(421, 320);
  projects.SetProjects(fixture.Projects.get());
  projects.SetViewFileOpenIcon(true);
  projects.ShowList();
  ok &= p2test::SaveShot(projects, out, "music_projects");

  TFrameMusicLipSync lipSync;
  lipSync.setWindowTitle("音楽ツール - 口パク");
  lipSync.resize(421, 553);
  lipSync.ShowList(fixture.ProjectsFolder, *fixture.Projects->GetProjects(fixture.Projects->Count() - 1));
  ok &= p2test::SaveShot(lipSync, out, "music_lipsync");

  TFrameMusicAliasSync aliasSync;
  aliasSync.setWindowTitle("音楽ツール - 同期");
  aliasSync.resize(421, 300);
  aliasSync.ShowItem(fixture.ProjectsFolder, *fixture.Projects->GetProjects(0));
  ok &= p2test::SaveShot(aliasSync, out, "music_aliassync");

  BandRender render;
  TFormMusicPreview preview(nullptr, p2::PathToUtf8(fixture.Folder));
  preview.SetRender(&render);
  preview.SetMaxSec(60);
  preview.show();
  // At 83.5/16 = 5.21875 s, the band width is 1002, which is drawn 835 pixels long if the frame is
  // rendered at that position.
  preview.SetPositionSec(83.5 / 16);
  ok &= p2test::SaveShot(preview, out, "music_preview");
  preview.hide();

  // The music tool on the caption sync page, a lyric timed to the song.
  TFormMusic form(nullptr, fixture.ProjectsFolder);
  form.show();
  form.OpenProject(fixture.Projects->Count() - 1);
  form.PageButton(3)->trigger();
  form.FrameLyricTelop()->LyricPage()->SetLyric("[桜](さくら)\nさくら さくら");
  form.FrameLyricTelop()->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
  ok &= p2test::SaveShot(form, out, "music_tool_sync");
  TFrameMusicLyricTelopSync* sync = form.FrameLyricTelop()->SyncPage();
  // Two right-arrow key presses go through the sync page's shortcuts; key is declared inside the
  // loop, so each press starts from Qt::Key_Right.
  for (int i = 0; i < 2; ++i) {
    int key = Qt::Key_Right;
    sync->Shortcuts().KeyDown(key, ssNone);
  }
  // The piano roll is shot on its own, after the key presses.
  ok &= p2test::SaveShot(*sync->PianoRoll(), out, "music_pianoroll");
  form.FrameLyricTelop()->HidePreviews();
  // ok gathers every shot, so one failed save makes the exit code 1.
  return ok ? 0 : 1;
}
