// From a PSD to a singing mouth: a character registered in the character tool,
// its set-up dragged onto the stand-in editor's timeline, a song input object
// beside it, and frames played through Pelmora2_Module and the song mouth
// filter. The mouth published for each frame follows the note sounding then.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QUrl>

#include "character/CharaAliasKinds.h"
#include "character/CharaPSDList.h"
#include "character/PsdTestFiles.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListView.h"
#include "character/ui/CharaPSDFrame.h"
#include "character_ui/SamplePsd.h"
#include "common/SharedAreaTestScope.h"
#include "common/SongCacheFile.h"
#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "host/FilterDriver.h"
#include "host/Host.h"
#include "host/ScriptModuleDriver.h"
#include "host/ui/HostWindow.h"
#include "host/ui/TimelineView.h"
#include "module/SharedMemoryManager.h"

namespace p2test {
namespace {

using namespace p2;

const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";
const std::string kLipSyncSong = P2_BINARY_DIR "/filters/Pelmora2_Filter_LipSyncSong.so";

std::string SongInput(int32_t layer, const std::string& file) {
  return "[0]\r\nlayer=" + std::to_string(layer) +
         "\r\nframe=0,299\r\n"
         "[0.0]\r\neffect.name=ソング入力@Pelmora2_Script\r\nファイル=" +
         file + "\r\nトラック=0\r\n";
}

// Vowel and note count the song mouth filter published for the character's layer.
std::pair<std::string, std::string> Mouth() {
  TSharedMemoryManager out("Local\\SharedLipSyncSong", 100, 4000);
  return {Utf16ToUtf8(out.GetText(1)), Utf16ToUtf8(out.GetText(9))};
}

// Drops a file on the view at a layer and frame as a drag from a tool would.
void DropOn(TTimelineView& view, const std::string& file, int layer, int frame) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  const QPointF at(TTimelineView::kHeaderWidth + frame * TTimelineView::kPixelsPerFrame + 1,
                   layer * TTimelineView::kLayerHeight + 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &enter);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &drop);
}

TEST(CharacterSong, ASetUpDraggedOntoTheTimelineSingsTheSong) {
  p2test::TempDir docs;
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  SetAppFolderRoot("Pelmora2");
  RegisterCharaAliasKinds();
  TSharedAreaTestScope areas;
  TPsdTempDir pictures;
  const std::string psd = PathToUtf8(pictures.Save(SampleCharacter(), "sample.psd"));
  const std::string song = PathToUtf8(docs.path() / "song.ini");
  WriteSongCacheFile(song,
                     {{0, 1.2, 1.6, 60, 100, "お"}, {0, 1.65, 1.9, 62, 100, "い"}, {0, 2.0, 2.5, 64, 100, "かう"}});

  TScriptModuleDriver module;
  TFilterDriver filter;
  std::string error;
  ASSERT_TRUE(module.Load(kModule, &error)) << error;
  ASSERT_TRUE(filter.Load(kLipSyncSong, &error)) << error;
  THost host;
  THostWindow window(host, &module, {&filter});
  window.show();

  // The character tool: register the picture; its set-up listens to the song on layer 1.
  TFormChara form;
  form.show();
  form.DropFiles({psd});
  ASSERT_EQ(form.CharaPSDs().Count(), 1);
  // The song mouth is switched on and listens to the song on layer 1 ("レイヤー 1" of its grid).
  form.CharaPSDs()[0]->Base().SongStyle = 1;
  form.CharaPSDs()[0]->LipSyncSong().Layer = 0;
  form.FramePSD()->ListView()->SetItemIndex(0);
  const std::string dragged = form.FramePSD()->MakeDragFile();
  ASSERT_FALSE(dragged.empty());
  EXPECT_NE(ReadFileBytes(PathFromUtf8(dragged)).find("翠雲堂2 口パク（ソング）"), std::string::npos);

  // Song on timeline layer 0 (layer 1 for the scripts), the character dropped on layer 2.
  ASSERT_NE(host.Timeline().CreateFromAlias(SongInput(0, song), 0, 0, 0), nullptr);
  // Dropped at frame 30, the set-up's object covers 30..110.
  DropOn(*window.TimelineView(), dragged, 2, 30);
  ASSERT_NE(host.Timeline().Find(2, 30), nullptr)
      << "the dropped set-up is on layer 2: " << window.Log()->toPlainText().toStdString() << "\n"
      << host.Timeline().AliasText();
  window.Refresh();
  EXPECT_EQ(window.ObjectTable()->rowCount(), 2);

  const struct {
    int frame;
    const char* vowel;
    const char* count;
  } frames[] = {{40, "o", "0"}, {52, "i", "1"}, {58, "", "-1"}, {60, "a", "0"}, {68, "u", "1"}, {80, "", "-1"}};
  for (const auto& f : frames) {
    window.Play(f.frame, f.frame);
    EXPECT_EQ(Mouth(), std::make_pair(std::string(f.vowel), std::string(f.count))) << "frame " << f.frame;
  }
}

}  // namespace
}  // namespace p2test
