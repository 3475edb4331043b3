/*
 * Joins the entry list, a settings grid and a read-only lyric line into the lip-sync page, all
 * over a TMusicLipSyncPage. Choosing an entry in the list shows it in the grid and shows its
 * track's lyric below. A grid change re-shows the lyric and then saves the page. ShowList clears
 * the grid, loads the project into the page, passes the song file name and the entries to the
 * list, and raises a read error only after all of that, so the page stays usable.
 */
#include "music/ui/FrameMusicLipSync.h"

#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewRTTI.h"
#include "music/MusicProject.h"
#include "music/ui/FrameListViewMusicLipSync.h"

namespace p2 {

namespace {

// The light blue of the settings rows.
const TColor kRowColor = MakeColor(166, 202, 240);

}  // namespace

TFrameMusicLipSync::TFrameMusicLipSync(QWidget* parent) : QWidget(parent) {
  FSplitter = new QSplitter(Qt::Vertical, this);
  FList = new TFrameListViewMusicLipSync(FSplitter);
  FList->setObjectName("PanelList");
  FConfig = new TConfigPanel(FSplitter);
  FSplitter->addWidget(FList);
  FSplitter->addWidget(FConfig);
  // The list takes the extra height, while the grid keeps the height that ShowEntry fixes for it.
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  // The splitter cannot collapse either pane to nothing.
  FSplitter->setChildrenCollapsible(false);

  auto* panelLyric = new QWidget(this);
  panelLyric->setObjectName("PanelLyric");
  FEditLyric = new QLineEdit(panelLyric);
  FEditLyric->setObjectName("EditLyric");
  FEditLyric->setReadOnly(true);
  auto* lyricLayout = new QVBoxLayout(panelLyric);
  lyricLayout->setContentsMargins(2, 2, 2, 2);
  lyricLayout->addWidget(FEditLyric);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FSplitter, 1);
  layout->addWidget(panelLyric);

  FList->OnListClick = [this](QObject*, TMusicLipSyncItem* entry) { ShowEntry(entry); };
  FList->ListBox()->OnDeleteItem = [this](auto*, TMusicLipSyncItem* item) {
    // The grid lets go of a deleted entry it is showing, so it is not left editing an entry that
    // is gone from the list.
    if (FConfig->Config() == item) FConfig->ShowConfig(nullptr);
  };
  FList->ListBox()->OnNewItem = [this](auto*, TMusicLipSyncItem* item) {
    // A new entry starts on the track that the page chooses for it, not on the item's own default.
    item->TrackIndex = FPage.NewEntryTrackIndex();
  };
  // The grid already shows the new value; the lyric follows the new track,
  // also when the entries cannot be saved.
  FConfig->OnChange = [this](TConfigPanel*) {
    // The lyric is updated first, so it already matches the new track if Save throws.
    ShowLyric(FList->Selected());
    FPage.Save();
  };
  PrepareGrid();
}

void TFrameMusicLipSync::PrepareGrid() {
  TListViewRowItem* row = FConfig->ListView()->GetRTTINames("TrackIndex");
  row->AddCaption("トラック", "口パク同期トラックを設定", kRowColor, CellEditorId::ComboIndex);
  std::vector<std::string> tracks;
  for (int i = 0; i < 100; ++i) tracks.push_back("トラック " + std::to_string(i));
  row->Strings().Assign(tracks);
}

void TFrameMusicLipSync::ShowList(const std::string& projectsFolder, const TMusicProjectItem& project) {
  // The grid drops the old entry before the page reloads its list.
  FConfig->ShowConfig(nullptr);
  FPage.ShowList(projectsFolder, project);
  FList->SetMusicFileName(FPage.MusicFileName());
  FList->ShowList(&FPage.LipSyncs());
  ThrowReadError(FPage.LipSyncs());
}

void TFrameMusicLipSync::ShowEntry(TMusicLipSyncItem* entry) {
  FConfig->ShowConfig(entry);
  // The height is fixed to the rows' height each time an entry is shown, and the splitter gives
  // the rest to the list.
  FConfig->setFixedHeight(FConfig->ListView()->GetViewHeight());
  ShowLyric(entry);
}

void TFrameMusicLipSync::ShowLyric(TMusicLipSyncItem* entry) {
  // Cleared first, so a null entry leaves the line empty.
  FEditLyric->clear();
  if (entry) FEditLyric->setText(QString::fromStdString(FPage.LyricOf(*entry)));
}

}  // namespace p2
