// The song preview plays on a timer of its own and holds a MIDI player that
// runs on another. A failure in the work of either belongs to the music
// tool's window, above it and kept on top as it is, wherever the user's last
// input went.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "MusicUiTestSupport.h"
#include "common/FailureBoxes.h"
#include "common/MessageBoxWatch.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MidiPlayer.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/FrameMusicLyricTelop.h"
#include "music/ui/FrameMusicLyricTelopLyric.h"
#include "music/ui/FrameMusicLyricTelopSync.h"
#include "music/ui/FrameMusicProject.h"

using namespace p2;

namespace {

// The music tool with a song open on its caption sync page, the song preview shown.
struct TMusicToolPlaying {
  p2test::TMusicProjectsFixture Fixture{"music-failure-box"};
  std::unique_ptr<TFormMusic> Form;
  TFormMusicPreview* Preview = nullptr;

  TMusicToolPlaying() {
    RegisterCellEditors(ListViewEditPlugins(), true);
    WatchUserInput();  // as the programs' application does
    WriteFileAtomic(Fixture.Folder / "sakura.ust", p2test::SakuraUst());
    Form = std::make_unique<TFormMusic>(nullptr, Fixture.ProjectsFolder);
    Form->show();
    Form->DropFilesReceived({PathToUtf8(Fixture.Folder / "sakura.ust")});
    p2test::DoubleClickRow(Form->FrameProject()->ListBox(), 0);
    Form->PageButton(3)->trigger();
    Form->FrameLyricTelop()->LyricPage()->SetLyric("さくら");
    Form->FrameLyricTelop()->PanelManager()->Activate(TFrameMusicLyricTelop::pgSync);
    QApplication::processEvents();
    Preview = Form->FrameLyricTelop()->SyncPage()->Preview();
  }
  ~TMusicToolPlaying() {
    Form.reset();
    StopWatchingUserInput();
    ListViewEditPlugins().ClearInstances();
  }
  TMusicToolPlaying(const TMusicToolPlaying&) = delete;
  TMusicToolPlaying& operator=(const TMusicToolPlaying&) = delete;
};

TEST(ToolFailureBoxes, AFailureInTheSongPreviewsPlaybackBelongsToTheMusicTool) {
  const struct {
    const char* work;
    const char* text;
    // Makes the next tick of that work fail once with `text`.
    std::function<void(TFormMusicPreview&, const std::string& text)> failNext;
  } cases[] = {
      {"the preview's timer", "プレビューを再生できませんでした。",
       [](TFormMusicPreview& preview, const std::string& text) {
         preview.Timer().OnTimer = [text](TMMTimer* timer) {
           timer->SetEnabled(false);
           throw std::runtime_error(text);
         };
       }},
      {"the MIDI player", "MIDI を再生できませんでした。",
       [](TFormMusicPreview& preview, const std::string& text) {
         TMidiPlayer& player = preview.Player();
         player.OnPosition = [&player, text] {
           player.Timer().SetEnabled(false);
           throw std::runtime_error(text);
         };
         player.Timer().SetEnabled(true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    TMusicToolPlaying tool;
    ASSERT_TRUE(tool.Preview && tool.Preview->isVisible());
    QTest::mouseClick(tool.Preview->Button("PanelPlay"), Qt::LeftButton);
    p2test::TInputElsewhere elsewhere;
    p2test::TMessageBoxWatch boxes;
    const std::string text = c.text;
    c.failNext(*tool.Preview, text);
    ASSERT_TRUE(boxes.WaitForBoxes());
    p2test::ExpectAboveTool(boxes.Seen()[0], tool.Form.get());
    EXPECT_EQ(boxes.Seen()[0].Text, text);
  }
}

}  // namespace
