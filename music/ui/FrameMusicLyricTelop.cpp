/*
 * Hosts a caption document with its song and layout, and switches four pages through a tool bar
 * and a panel manager. ShowItem loads the project's song from its cache, reloads the caption file
 * and hands the document to the sync page. It then rebuilds the panel list with the lyric page
 * active. On a page change both previews hide, and for the lyric and sync pages the typed lyric is
 * merged into the document and saved before that page is prepared. SaveAtClose saves once when the
 * window closes and sets FSavedAtClose. The destructor saves only when that flag is still clear;
 * showEvent clears it.
 */
#include "music/ui/FrameMusicLyricTelop.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicProject.h"
#include "music/MusicProjectSong.h"
#include "music/ui/FrameMusicLyricTelopLyric.h"
#include "music/ui/FrameMusicLyricTelopSend.h"
#include "music/ui/FrameMusicLyricTelopSync.h"

namespace p2 {

TFrameMusicLyricTelop::TFrameMusicLyricTelop(QWidget* parent, const std::string& dataFolder) : QWidget(parent) {
  FToolBar1 = new QToolBar(this);
  FToolBar1->setObjectName("ToolBar1");
  const char* names[] = {"tbLyric", "tbSync", "tbStyle", "tbSend"};
  const char* captions[] = {"歌詞", "同期", "装飾", "送信"};
  for (int i = 0; i < 4; ++i) {
    QAction* button = FToolBar1->addAction(QString::fromUtf8(captions[i]));
    button->setObjectName(names[i]);
    // The style page has no button of its own.
    button->setVisible(i != pgStyle);
  }
  FLyric = new TFrameMusicLyricTelopLyric(this, dataFolder);
  FSync = new TFrameMusicLyricTelopSync(this, dataFolder);
  FStyle = new QWidget(this);
  FSend = new TFrameMusicLyricTelopSend(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar1);
  for (QWidget* page : std::initializer_list<QWidget*>{FLyric, FSync, FStyle, FSend}) {
    layout->addWidget(page, 1);
    // Only the lyric page is visible until ShowItem hands the pages to the panel manager.
    page->setVisible(page == FLyric);
  }

  FSync->SetSongData(&FSong);
  FSync->SetLyricTelop(&FLyricTelop);
  FSync->SetLayout(&FLayout);
  // The layout and the sync page read the same FSong, so loading a project updates both.
  FLayout.SongData = &FSong;
  // While typing, only the document's text follows the lyric page; timing and saving wait for
  // ApplyLyricText.
  FLyric->OnLyricChange = [this](QObject*) { FLyricTelop.Base.Lyric = FLyric->Lyric(); };
  FPanels = new TToolBarPanelManager(this);
  FPanels->OnChange = [this](TToolBarPanelManager*, int index) { PageChanged(index); };
}

TFrameMusicLyricTelop::~TFrameMusicLyricTelop() {
  // A window that was closed saved all of it then, where its box could show.
  if (FSavedAtClose) return;
  // RunGuarded catches a failed save here, so nothing throws out of the destructor.
  RunGuarded([this] { SaveLyricTelop(); });
  HidePreviews();
}

void TFrameMusicLyricTelop::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the page again re-arms the save at destruction.
  FSavedAtClose = false;
}

void TFrameMusicLyricTelop::SaveAtClose(QWidget* tool) {
  // Told once, now: not again by a delayed save or when the page goes.
  FSavedAtClose = true;
  HidePreviews(tool);
  // A pending delayed save on the sync page is dropped, because the save below writes the same
  // document.
  FSync->TimerDelay().stop();
  RunGuarded(tool, [this] { SaveLyricTelop(); });
}

void TFrameMusicLyricTelop::SaveLyricTelop() {
  FLyricTelop.Base.Lyric = FLyric->Lyric();
  if (!FLyricTelop.Filename.empty()) FLyricTelop.SaveToFile();
}

void TFrameMusicLyricTelop::ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project) {
  LoadProjectCacheSong(project, FSong);
  const std::string shownSong = project.FolderName + "\n" + project.MusicFileName;
  // Only a different folder or music file sends the view back to the start. The newline keeps
  // pairs apart, so folder "a" with file "bc" differs from "ab" with "c".
  if (shownSong != FShownSong) FSync->ViewFromStart();
  FShownSong = shownSong;
  // Every project starts from its own file: no lyric of the previous one.
  FLyricTelop.Clear();
  FLyricTelop.Base.Lyric.clear();
  // An empty file name skips both loading here and every later save.
  FLyricTelop.Filename = MusicProjectFile(projectsFolder, project, kLyricTelopFileName);
  if (!FLyricTelop.Filename.empty()) FLyricTelop.LoadFromFile();
  // Shown empty: the user learns why, and the document is not saved over.
  RunGuarded(this, [this] { ThrowReadError(FLyricTelop); });
  // Passing the document again after the reload clears the sync page's selected group and word
  // index.
  FSync->SetLyricTelop(&FLyricTelop);
  FLyric->SetLyric(FLyricTelop.Base.Lyric);
  FPanels->Clear();
  FPanels->Attach(FToolBar1);
  // Panels are added in TPage order, so each index that PageChanged receives matches pgLyric,
  // pgSync, pgStyle or pgSend.
  for (QWidget* page : std::initializer_list<QWidget*>{FLyric, FSync, FStyle, FSend}) FPanels->AddPanel(page);
  FPanels->Activate(pgLyric);
}

void TFrameMusicLyricTelop::ApplyLyricText() {
  FLyricTelop.Base.Lyric = FLyric->Lyric();
  // The order is needed: the lines are rebuilt from the text, the sync page re-times the groups,
  // the times are updated, and only then is the file saved.
  FLyricTelop.UpdateFromLyrics(SplitLines(FLyricTelop.Base.Lyric));
  FSync->MakeLyricSync();
  FLyricTelop.UpdateTime();
  if (!FLyricTelop.Filename.empty()) FLyricTelop.SaveToFile();
}

void TFrameMusicLyricTelop::HidePreviews(QWidget* owner) {
  FLyric->PreviewHide(owner);
  FSync->PreviewHide(owner);
}

void TFrameMusicLyricTelop::PageChanged(int index) {
  // Each switch first saves where the previews are and hides them; the page being shown opens its
  // own.
  HidePreviews();
  switch (index) {
    case pgLyric:
      ApplyLyricText();
      FLyric->PreviewShow();
      break;
    case pgSync:
      // Passing the document again starts the sync page with no group selected on each visit.
      FSync->SetLyricTelop(&FLyricTelop);
      ApplyLyricText();
      FSync->PreviewShow();
      FSync->ShowLyric();
      break;
    case pgSend:
      FSend->SetSendFileName(FLyricTelop.Filename);
      FSend->ShowSend();
      break;
    // The style page has nothing to prepare.
    default:
      break;
  }
}

}  // namespace p2
