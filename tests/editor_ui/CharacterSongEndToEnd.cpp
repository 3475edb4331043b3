// From a PSD to a singing mouth: a character registered in the character tool,
// its set-up dragged onto the stand-in editor's timeline, a song input object
// beside it, and frames played through Pelmora2_Module and the song mouth
// filter. The mouth published for each frame follows the note sounding then.
// The second test sets everything up through the tools' own controls: the
// song's object from the music tool, the mouths and layers in the character
// tool's pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include "character/CharaAliasKinds.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/PSDImageElementList.h"
#include "character/PsdTestFiles.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListView.h"
#include "character/ui/CharaPSDConfigFrame.h"
#include "character/ui/CharaPSDEditFrame.h"
#include "character/ui/CharaPSDElementFrame.h"
#include "character/ui/CharaPSDFrame.h"
#include "character/ui/CharaPSDLipTalkFrame.h"
#include "character/ui/CharaPSDPartsFrame.h"
#include "character_ui/SamplePsd.h"
#include "common/MouseInput.h"
#include "common/SharedAreaTestScope.h"
#include "common/SongCacheFile.h"
#include "common/TempDir.h"
#include "common/ToolWindows.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ListViewEditPlugin.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "host/FilterDriver.h"
#include "host/Host.h"
#include "host/ScriptModuleDriver.h"
#include "host/ui/HostWindow.h"
#include "host/ui/TimelineView.h"
#include "module/SharedMemoryManager.h"
#include "music/ui/FormMusic.h"
#include "music/ui/FrameListViewMusicLipSync.h"
#include "music/ui/FrameMusicLipSync.h"
#include "music/ui/FrameMusicProject.h"
#include "music/ui/MusicToolBar.h"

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

// Drops what a drag carries on the view at a layer (counted from 0) and frame.
void DropOn(TTimelineView& view, const QMimeData& mime, int layer, int frame) {
  DropData(&view, mime,
           QPointF(TTimelineView::kHeaderWidth + frame * TTimelineView::kPixelsPerFrame + 1,
                   layer * TTimelineView::kLayerHeight + 2));
}

void DropOn(TTimelineView& view, const std::string& file, int layer, int frame) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  DropOn(view, mime, layer, frame);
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

// ---- every value chosen through the tools ---------------------------------------

// Presses at `pos` and moves away with the button held: the tool's drag, whose
// data the stand-in's timeline takes at a layer (counted from 0) and frame.
void DragOnto(TDragAgent* drag, QWidget* viewport, QPoint pos, TTimelineView& timeline, int layer, int frame) {
  int drops = 0;
  drag->SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    DropOn(timeline, *data, layer, frame);
    ++drops;
  });
  DragAway(viewport, pos, QPoint(0, 30));
  drag->SetDragExecutor(nullptr);
  EXPECT_EQ(drops, 1);
}

// On a desktop the user's click into the tool window makes it the active
// window again after the preview opened. The offscreen platform activates
// each window as it is shown and none on a click: left so, the preview would
// stay active, the drop-down's focus would go back to it when it closes, and
// the cell editor would end as it does when the user moves away.
void ActivateAsAClickDoes(QWidget* widget) {
  widget->window()->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), widget->window());
}

// Opens the value cell of the grid row showing `caption` and picks `choice` in its drop-down.
void ChooseInGrid(TConfigPanel* panel, const std::string& property, const char* caption, const QString& choice) {
  TListViewRTTI* grid = panel->ListView();
  ASSERT_TRUE(grid->isVisible()) << caption;
  ActivateAsAClickDoes(grid);
  ASSERT_EQ(grid->GetRTTINames(property)->Caption, caption);
  int row = -1;
  for (int i = 0; i < grid->ItemCount(); ++i)
    if (grid->Item(i).Caption == property) row = i;
  ASSERT_GE(row, 0) << caption;
  DoubleClickAt(grid->Viewport(), QPoint(grid->ColumnLeft(1) + 10, grid->ItemRect(row).center().y()));
  QApplication::processEvents();
  auto* combo = qobject_cast<QComboBox*>(grid->ComponentEdit());
  ASSERT_NE(combo, nullptr) << caption;
  const int index = combo->findText(choice);
  ASSERT_GE(index, 0) << choice.toStdString();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  QApplication::processEvents();
}

// The row of a list box that carries the item satisfying `is`.
template <class T, class Is>
int RowOf(const TListBoxEdit* list, Is is) {
  for (int row = 0; row < list->count(); ++row)
    if (is(*static_cast<const T*>(list->RowObject(row)))) return row;
  return -1;
}

// Clicks a part of the parts list and gives it a song mouth through the pop-up menu.
void GiveSongMouth(TFrameCharaPSDLipTalk* page, const TPSDElementPart& part, const QString& vowel) {
  TListBoxEdit* parts = page->FrameParts()->ListBox();
  ASSERT_TRUE(parts->isVisible());
  const int row = RowOf<TPSDElementPart>(parts, [&](const TPSDElementPart& p) { return &p == &part; });
  ASSERT_GE(row, 0) << part.FName;
  const QPoint at = parts->visualItemRect(parts->item(row)).center();
  QTest::mouseClick(parts->viewport(), Qt::LeftButton, {}, at);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, parts->viewport()->mapToGlobal(at));
  QApplication::sendEvent(parts->viewport(), &menuEvent);
  QMenu* menu = page->MenuPop();
  ASSERT_TRUE(menu->isVisible());
  QAction* chosen = nullptr;
  for (QAction* entry : menu->actions())
    if (entry->text() == "口パク（ソング）")
      for (QAction* level : entry->menu()->actions())
        if (level->text() == vowel) chosen = level;
  ASSERT_NE(chosen, nullptr) << vowel.toStdString();
  chosen->trigger();
  menu->hide();
}

const TPSDElementPart* FindPart(TPSDElementList& elements, const std::string& element, const std::string& part) {
  for (int e = 0; e < elements.Count(); ++e)
    for (int p = 0; p < elements[e]->Parts().Count(); ++p)
      if (elements[e]->FName == element && elements[e]->Parts()[p]->FName == part) return elements[e]->Parts()[p];
  return nullptr;
}

// Effect `effect` of the object on `layer` at `frame`: its item `key`.
std::string ItemOf(THost& host, int layer, int frame, const char* effect, const char* key) {
  const TTimelineObject* object = host.Timeline().Find(layer, frame);
  const TTimelineEffect* found = object ? object->FindEffect(effect) : nullptr;
  const std::string* value = found ? found->FindItem(key) : nullptr;
  return value ? *value : "<none>";
}

// A UST at 120 beats per minute: か 0-0.5 s, き 0.5-1 s, a rest, ら 1.5-2 s.
const char* const kUst =
    "[#SETTING]\r\nTempo=120\r\nTracks=1\r\n"
    "[#0000]\r\nLength=480\r\nLyric=か\r\nNoteNum=60\r\n"
    "[#0001]\r\nLength=480\r\nLyric=き\r\nNoteNum=62\r\n"
    "[#0002]\r\nLength=480\r\nLyric=R\r\nNoteNum=60\r\n"
    "[#0003]\r\nLength=480\r\nLyric=ら\r\nNoteNum=64\r\n";

TEST(CharacterSong, AMouthSetUpThroughTheToolsFollowsTheSongOnTheChosenLayer) {
  p2test::TempDir docs;
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  SetAppFolderRoot("Pelmora2");
  RegisterCharaAliasKinds();
  RegisterCellEditors(ListViewEditPlugins(), true);
  std::vector<std::string> errors;
  SetUiErrorReporter([&](const std::string& message) { errors.push_back(message); });
  TSharedAreaTestScope areas;
  TPsdTempDir pictures;
  const std::string psd = PathToUtf8(pictures.Save(SampleCharacter(), "sample.psd"));
  const std::string ust = PathToUtf8(docs.path() / "song.ust");
  WriteFileAtomic(PathFromUtf8(ust), kUst);

  TScriptModuleDriver module;
  TFilterDriver filter;
  std::string error;
  ASSERT_TRUE(module.Load(kModule, &error)) << error;
  ASSERT_TRUE(filter.Load(kLipSyncSong, &error)) << error;
  THost host;
  // The tools run inside the stand-in editor.
  struct TInsideEditor {
    explicit TInsideEditor(THost& host) {
      EditHandle = host.EditHandle();
      InsideEditorFlag = true;
    }
    ~TInsideEditor() {
      InsideEditorFlag = false;
      EditHandle = nullptr;
      SetUiErrorReporter(nullptr);
      ListViewEditPlugins().ClearInstances();
    }
  } inside(host);
  THostWindow window(host, &module, {&filter});
  window.show();
  TTimelineView& timeline = *window.TimelineView();

  // The music tool: "開く" a UST, open its project; the lip-sync page shows its new entry.
  TFormMusic music;
  music.OpenMusicDialog = [&](QWidget*) { return ust; };
  music.show();
  QTest::mouseClick(music.FrameProject()->ToolBar()->Button("tbFileOpen"), Qt::LeftButton);
  QListWidget* projects = music.FrameProject()->ListBox();
  ASSERT_EQ(projects->count(), 1);
  DoubleClickAt(projects->viewport(), projects->visualItemRect(projects->item(0)).center());
  ASSERT_TRUE(music.FrameLipSync()->isVisible()) << (errors.empty() ? "" : errors.back());
  TFrameListViewMusicLipSync* entries = music.FrameLipSync()->List();
  ASSERT_EQ(entries->ListBox()->count(), 1);
  EXPECT_EQ(music.FrameLipSync()->EditLyric()->text(), "かきら");
  // Its song object dragged onto the timeline's third layer.
  DragOnto(entries->Drag(), entries->ListBox()->viewport(),
           entries->ListBox()->visualItemRect(entries->ListBox()->item(0)).center(), timeline, 2, 0);
  ASSERT_NE(host.Timeline().Find(2, 0), nullptr) << window.Log()->toPlainText().toStdString();
  EXPECT_EQ(ItemOf(host, 2, 0, "ソング入力@Pelmora2_Script", "トラック"), "0");

  // The character tool: the picture dropped on it, its set-up opened for editing.
  TFormChara chara;
  chara.resize(1200, 800);
  chara.show();
  DropFiles(&chara, {psd});
  ASSERT_EQ(chara.CharaPSDs().Count(), 1);
  TFrameListViewCharaPSD* setUps = chara.FramePSD();
  DoubleClickAt(setUps->ListView()->Viewport(), setUps->ListView()->ItemRect(0).center());
  TFrameCharaPSDEdit* editor = setUps->FrameEdit();
  ASSERT_TRUE(editor->isVisible());

  // 設定: ソング あり, トーク あり; ソング 参照レイヤー 「レイヤー 3」, トーク 参照レイヤー 「レイヤー 5」.
  ASSERT_TRUE(p2test::ClickToolButton(editor->ToolBar(), "設定"));
  TFrameCharaPSDConfig* config = editor->FrameConfig();
  ChooseInGrid(config->PanelBase(), "SongStyle", "ソング", "あり");
  ChooseInGrid(config->PanelBase(), "LipStyle", "トーク", "あり");
  ASSERT_TRUE(p2test::ClickToolButton(config->ToolBar(), "ソング"));
  ChooseInGrid(config->PanelLipSong(), "Layer", "参照レイヤー", "レイヤー 3");
  ASSERT_TRUE(p2test::ClickToolButton(config->ToolBar(), "トーク"));
  ChooseInGrid(config->PanelLipTalk(), "Layer", "参照レイヤー", "レイヤー 5");

  // 目パチ・口パク: the mouth parts *a and *i sing あ and い.
  ASSERT_TRUE(p2test::ClickToolButton(editor->ToolBar(), "目パチ・口パク"));
  TFrameCharaPSDLipTalk* mouths = editor->FrameLipTalk();
  TListBoxEdit* elementList = mouths->FrameElement()->ListBox();
  const int mouthRow =
      RowOf<TPSDElementItem>(elementList, [](const TPSDElementItem& e) { return e.GetCaption() == "Mouth"; });
  ASSERT_GE(mouthRow, 0);
  QTest::mouseClick(elementList->viewport(), Qt::LeftButton, {},
                    elementList->visualItemRect(elementList->item(mouthRow)).center());
  const TPSDElementPart* partA = FindPart(chara.Elements(), "Mouth", "*a");
  const TPSDElementPart* partI = FindPart(chara.Elements(), "Mouth", "*i");
  ASSERT_TRUE(partA && partI);
  ASSERT_NE(partA->FElementPartIndex, partI->FElementPartIndex);
  GiveSongMouth(mouths, *partA, "あ");
  GiveSongMouth(mouths, *partI, "い");
  ASSERT_TRUE(p2test::ClickToolButton(editor->ToolBar(), "服装"));

  // The settings keep the grid's values: "レイヤー 3" is stored as 2.
  TCharaPSDList saved;
  chara.Charas()[0]->LoadCharaPSD(saved);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved[0]->LipSyncSong().Layer, 2);
  EXPECT_EQ(saved[0]->LipSyncTalk().Layer, 4);
  EXPECT_EQ(saved[0]->LipSyncSong().MouthA, partA->FElementPartIndex);
  EXPECT_EQ(saved[0]->LipSyncSong().MouthI, partI->FElementPartIndex);

  // The character dragged onto the timeline's second layer.
  QTest::mouseClick(setUps->CloseButton(), Qt::LeftButton);
  ASSERT_TRUE(setUps->ListView()->isVisible());
  DragOnto(setUps->Drag(), setUps->ListView()->Viewport(), setUps->ListView()->ItemRect(0).center(), timeline, 1, 0);
  ASSERT_NE(host.Timeline().Find(1, 0), nullptr) << window.Log()->toPlainText().toStdString();
  EXPECT_EQ(ItemOf(host, 1, 0, "翠雲堂2 口パク（ソング）", "参照レイヤー"), "3");
  EXPECT_EQ(ItemOf(host, 1, 0, "翠雲堂2 口パク（トーク）", "参照レイヤー"), "5");
  window.Refresh();
  EXPECT_EQ(window.ObjectTable()->rowCount(), 2);

  // Frames played: the vowel of the note sounding at each frame, the parts the tool assigned.
  const struct {
    int frame;
    const char* sec;
    const char* vowel;
  } frames[] = {{0, "0", "a"}, {14, "0.466666666666667", "a"}, {15, "0.5", "i"}, {29, "0.966666666666667", "i"},
                {30, "1", ""}, {44, "1.46666666666667", ""},   {45, "1.5", "a"}, {59, "1.96666666666667", "a"},
                {60, "2", ""}};
  const std::string a = std::to_string(partA->FElementPartIndex), i = std::to_string(partI->FElementPartIndex);
  for (const auto& f : frames) {
    window.Play(f.frame, f.frame);
    TSharedMemoryManager out("Local\\SharedLipSyncSong", 100, 4000);
    EXPECT_EQ(Utf16ToUtf8(out.GetText(0)), f.sec) << "frame " << f.frame;
    EXPECT_EQ(Utf16ToUtf8(out.GetText(1)), f.vowel) << "frame " << f.frame;
    EXPECT_EQ(Utf16ToUtf8(out.GetText(3)), a) << "あ, frame " << f.frame;
    EXPECT_EQ(Utf16ToUtf8(out.GetText(4)), i) << "い, frame " << f.frame;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace p2test
