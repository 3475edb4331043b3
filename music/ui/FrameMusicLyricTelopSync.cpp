/*
 * Runs the sync page: a track choice, a lyric line list with style and row grids, and a detail
 * list of every timed group, switched by a tool bar. It holds pointers to the caption document,
 * song and layout that its parent owns. Through them it drives FNote to rebuild the groups'
 * timing, FRender with the preview window to show the caption at a time, and a roll window. Keys
 * on either list go through a shortcut table to step groups, change a group's note count, set a
 * line's row or reset the timing. FTimerDelay saves the document file one second after it is
 * started.
 */
#include "music/ui/FrameMusicLyricTelopSync.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "foundation/FileUtils.h"
#include "foundation/NumberText.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "foundation/ui/WindowPlacementUi.h"
#include "music/MusicLyricTelopLayout.h"
#include "music/MusicPreviewPlacement.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/MusicLyricTelopPreviewForm.h"

namespace p2 {

namespace {

constexpr TColor kRowColor = 15780518;

void AddRow(TConfigPanel* grid, const char* name, const char* caption, const char* hint, int editor) {
  grid->ListView()->GetRTTINames(name)->AddCaption(caption, hint, kRowColor, editor);
}

}  // namespace

TFrameMusicLyricTelopSync::TFrameMusicLyricTelopSync(QWidget* parent, const std::string& dataFolder)
    : QWidget(parent), FDataFolder(dataFolder) {
  auto* top = new QWidget(this);
  auto* trackLabel = new QLabel("トラック", top);
  trackLabel->setFixedWidth(112);
  FCBoxTrack = new QComboBox(top);
  FCBoxTrack->setObjectName("cBoxTrack");
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(trackLabel);
  topLayout->addWidget(FCBoxTrack, 1);

  FToolBar1 = new QToolBar(this);
  FToolBar1->addAction("標準")->setObjectName("tbNormal");
  FToolBar1->addAction("詳細")->setObjectName("tbDetail");

  auto* panelLine = new QSplitter(Qt::Vertical, this);
  panelLine->setObjectName("PanelLine");
  FLBoxLyric = new QListWidget(panelLine);
  FLBoxLyric->setObjectName("LBoxLyric");
  FStyleGrid = new TConfigPanel(panelLine);
  FRowGrid = new TConfigPanel(panelLine);
  auto* panelDetail = new QWidget(this);
  FLBoxDetail = new QListWidget(panelDetail);
  FLBoxDetail->setObjectName("LBoxDetail");
  auto* detailLayout = new QVBoxLayout(panelDetail);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(FLBoxDetail);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top);
  layout->addWidget(FToolBar1);
  layout->addWidget(panelLine, 1);
  layout->addWidget(panelDetail, 1);
  FPanels = new TToolBarPanelManager(this);
  FPanels->Attach(FToolBar1);
  // Panel 0 is the line view and panel 1 the detail list; ShowLyric activates panel 0.
  FPanels->AddPanel(panelLine);
  FPanels->AddPanel(panelDetail);

  AddRow(FStyleGrid, "FontName", "フォント名", "使用フォントを設定", CellEditorId::ComboStr);
  AddRow(FStyleGrid, "ColorAfter", "文字色", "文字の色を設定", CellEditorId::Color);
  AddRow(FStyleGrid, "ColorBefore", "文字色", "文字の色を設定", CellEditorId::Color);
  AddRow(FStyleGrid, "SizeLyric", "歌詞サイズ", "", CellEditorId::Text);
  AddRow(FStyleGrid, "SizeRubi", "ルビサイズ", "", CellEditorId::Text);
  std::vector<std::string> fonts;
  // The font combo offers every family that the system font database lists.
  for (const QString& family : QFontDatabase::families()) fonts.push_back(family.toStdString());
  FStyleGrid->ListView()->GetRTTINames("FontName")->Strings().Assign(fonts);
  AddRow(FRowGrid, "RowHeight", "行間", "", CellEditorId::Text);
  AddRow(FRowGrid, "StartOffset", "事前表示時間", "", CellEditorId::Text);
  AddRow(FRowGrid, "EndOffset", "事後待機時間", "", CellEditorId::Text);
  for (TConfigPanel* grid : {FStyleGrid, FRowGrid})
    grid->OnChange = [this](TConfigPanel*) {
      // Style and row edits change the caption bitmap, so the layout is redone before the change
      // is reported.
      Relayout();
      Changed();
    };

  FShortcuts.Add(Qt::Key_Left, ssNone, [this] { StepGroup(-1); });
  FShortcuts.Add(Qt::Key_Right, ssNone, [this] { StepGroup(+1); });
  FShortcuts.Add(Qt::Key_Left, ssCtrl, [this] { ChangeScale(-1); });
  FShortcuts.Add(Qt::Key_Right, ssCtrl, [this] { ChangeScale(+1); });
  FShortcuts.Add(Qt::Key_F5, ssNone, [this] { ResetTiming(); });
  // Keys 1 to 5 set rows 0 to 4 of the current line; for example, key 3 is Key_1 + 2 and sets row
  // 2.
  for (int row = 0; row < 5; ++row) FShortcuts.Add(Qt::Key_1 + row, ssNone, [this, row] { SetRow(row); });
  // Both lists are filtered, so the shortcut keys work while either one has focus.
  FLBoxLyric->installEventFilter(this);
  FLBoxDetail->installEventFilter(this);

  FDialog = new TFormConfirmDialog(this);
  // ResetTiming asks through FConfirm, which here opens the confirmation dialog.
  FConfirm = [this](const std::string& caption) { return FDialog->Execute(caption); };
  FTimerDelay.setSingleShot(true);
  FTimerDelay.setInterval(1000);
  connect(&FTimerDelay, &QTimer::timeout, this, [this] {
    RunGuarded(this, [this] {
      // By the time the timer fires the document may be unset or have no file name, so both are
      // checked.
      if (FLyricTelop && !FLyricTelop->Filename.empty()) FLyricTelop->SaveToFile();
    });
  });
  connect(FCBoxTrack, &QComboBox::activated, this, [this](int index) {
    RunGuarded([this, index] {
      // activated fires only on a user's choice and not on the setCurrentIndex call in
      // ChooseTrack, so choosing a track does not loop.
      if (index < 0 || !FLyricTelop) return;
      ChooseTrack(index);
      Changed();
    });
  });
  connect(FLBoxLyric, &QListWidget::itemClicked, this, [this] {
    RunGuarded([this] {
      const int line = FLBoxLyric->currentRow();
      if (!FLyricTelop || line < 0 || line >= FLyricTelop->Lines.Count()) return;
      const TMusicLyricTelopItem* item = FLyricTelop->Lines.Items(line);
      // A line with no groups has nothing to select.
      if (item->Groups.Count() == 0) return;
      // A group is found by its flat position across all lines, the same index that StepGroup and
      // the detail list use.
      const int flat = FLyricTelop->Syncs.IndexOfGroup(item->Groups.Items(0));
      if (flat < 0) return;
      // The word index moves with the selection, so the arrow keys step on from this group.
      FWordIndex = flat;
      SelectGroupAt(flat);
    });
  });
  connect(FLBoxDetail, &QListWidget::itemClicked, this, [this] {
    RunGuarded([this] {
      const int index = FLBoxDetail->currentRow();
      // The row number equals the flat group index, because FillDetail adds one row per group in
      // order.
      if (FLyricTelop && index >= 0 && index < FLyricTelop->Syncs.Count()) SelectGroupAt(index);
    });
  });
}

TFrameMusicLyricTelopSync::~TFrameMusicLyricTelopSync() {
  // Both windows are top-level with no parent, so the page deletes them itself.
  delete FPreview;
  delete FRoll;
}

void TFrameMusicLyricTelopSync::SetLyricTelop(TMusicLyricTelop* lyricTelop) {
  FLyricTelop = lyricTelop;
  if (FRoll) {
    // The roll drops its selected group before it receives the new document, so it never keeps a
    // group of the old one.
    FRoll->SetSelectGroup(nullptr);
    FRoll->SetLyricTelop(lyricTelop);
  }
  FNote.SetLyricTelop(lyricTelop);
  FRender.SetLyricTelop(lyricTelop);
  FSelectGroup = nullptr;
  // The selection and the word index reset with each document.
  FWordIndex = 0;
}

void TFrameMusicLyricTelopSync::SetSongData(const TSongData* song) {
  FSong = song;
  FNote.SetSongData(song);
}

void TFrameMusicLyricTelopSync::ShowLyric() {
  // Each show starts on the line view with nothing selected.
  FPanels->Activate(0);
  FSelectGroup = nullptr;
  if (FRoll) FRoll->SetSelectGroup(nullptr);
  FWordIndex = 0;
  FCBoxTrack->clear();
  // Without a song or a document, only the track combo is emptied; the lists keep what they
  // showed.
  if (!FSong || !FLyricTelop) return;
  for (const auto& track : FSong->Tracks())
    FCBoxTrack->addItem(QString::fromStdString("Track " + std::to_string(track->TrackIndex) + ":" + track->TrackName),
                        track->TrackIndex);
  FLBoxLyric->clear();
  for (const auto& line : FLyricTelop->Lines) FLBoxLyric->addItem(QString::fromStdString(line->Lyric));
  ShowGrids();
  // With no tracks there is no timing to build, but the grids are still shown.
  if (FCBoxTrack->count() == 0) return;
  // The track chosen last for this document, kept on its lines; else the first.
  const int remembered =
      FLyricTelop->Lines.Count() > 0 ? FCBoxTrack->findData(FLyricTelop->Lines.Items(0)->TrackIndex) : -1;
  ChooseTrack(std::max(remembered, 0));
}

void TFrameMusicLyricTelopSync::ChooseTrack(int entry) {
  FCBoxTrack->setCurrentIndex(entry);
  FTrackIndex = FCBoxTrack->itemData(entry).toInt();
  FNote.SetTrackIndex(FTrackIndex);
  // The chosen track is written to every line, which is where ShowLyric finds it next time.
  for (const auto& line : FLyricTelop->Lines) line->TrackIndex = FTrackIndex;
  if (FRoll) FRoll->SetTrackIndex(entry);
  MakeLyricSync();
  if (FRoll) FRoll->View();
}

void TFrameMusicLyricTelopSync::ShowGrids() {
  // A first style and a first row must exist, because the grids show item 0 of each.
  FLyricTelop->EnsureStyle();
  FLyricTelop->EnsureRow();
  TMusicLyricTelopConfigStyle* style = FLyricTelop->Styles.Items(0);
  // An empty font name takes the widget's font family, so the grid has a font to show.
  if (style->FontName.empty()) style->FontName = font().family().toStdString();
  FStyleGrid->ShowConfig(style);
  FRowGrid->ShowConfig(FLyricTelop->Rows.Items(0));
  // The grids keep the height of their rows; the line list takes the rest.
  for (TConfigPanel* grid : {FStyleGrid, FRowGrid}) grid->setFixedHeight(grid->ListView()->GetViewHeight());
}

void TFrameMusicLyricTelopSync::MakeLyricSync() {
  if (!FLyricTelop) return;
  FNote.MakeLyricSync();
  FillDetail();
}

void TFrameMusicLyricTelopSync::FillDetail() {
  // The selected row is restored after the refill if it still exists. For example, row 7 stays
  // selected with 10 groups, but with 5 groups nothing is selected.
  const int selected = FLBoxDetail->currentRow();
  FLBoxDetail->clear();
  for (int i = 0; i < FLyricTelop->Syncs.Count(); ++i) {
    const TMusicLyricTelopGroupItem* group = FLyricTelop->Syncs.GetGroups(i);
    // Each row reads as the lyric, the note count in parentheses, then the start and end seconds
    // in brackets.
    FLBoxDetail->addItem(QString::fromStdString(group->Lyric() + " (" + std::to_string(group->SyncScale) + ") [" +
                                                FormatFloat(group->StartSec) + "][" + FormatFloat(group->EndSec) +
                                                "]"));
  }
  if (selected >= 0 && selected < FLBoxDetail->count()) FLBoxDetail->setCurrentRow(selected);
}

void TFrameMusicLyricTelopSync::PreviewShow() {
  // If either window is missing, the show counts as a first use and both windows are considered
  // for placement.
  const bool firstUse = !FPreview || !FRoll;
  if (!FPreview) FPreview = new TFormMusicPreview(nullptr, FDataFolder, this);
  if (!FRoll) FRoll = new TFormMusicLyricTelopPreview(nullptr, FDataFolder);
  std::error_code error;
  // A missing bounds file, or a failed check, counts as a window never placed.
  const bool rollSaved = fs::exists(PathFromUtf8(FRoll->BoundsFile()), error);
  const bool previewSaved = fs::exists(PathFromUtf8(FPreview->BoundsFile()), error);
  FRoll->SetLayout(FLayout);
  FRoll->SetLyricTelop(FLyricTelop);
  FRoll->SetSongData(FSong);
  FPreview->SetRender(&FRender);
  FPreview->SetSongData(FSong);
  // Without a song the preview's length is 0.
  FPreview->SetMaxSec(FSong ? FSong->LengthSec() : 0);
  // Timing and bitmap are rebuilt before the windows show, so they open on current data.
  MakeLyricSync();
  Relayout();
  FRoll->show();
  FRoll->View();
  FPreview->show();
  if (firstUse) PlaceFreshPreviews(rollSaved, previewSaved);
}

// Both windows open at the same spot by themselves: the first time, one
// without saved bounds goes beside the other, clear of the tool's window
// (kept above others, it would hide them).
void TFrameMusicLyricTelopSync::PlaceFreshPreviews(bool rollSaved, bool previewSaved) {
  TRect work;
  // There is nothing to place when both windows were saved, or when no work area is found for the
  // roll's screen.
  if ((rollSaved && previewSaved) || !WorkAreaOf(*FRoll, work)) return;
  const TPreviewPair placed =
      PlacePreviewPair(work, {OuterRectOf(*FRoll), OuterRectOf(*FPreview)}, rollSaved, previewSaved, ToolRectOf(*this));
  // Only a window without saved bounds is moved; a saved window keeps the place it opened at.
  if (!rollSaved) SetOuterRect(*FRoll, placed.Roll);
  if (!previewSaved) SetOuterRect(*FPreview, placed.Preview);
}

void TFrameMusicLyricTelopSync::PreviewHide(QWidget* owner) {
  // A position that cannot be saved is reported; the window hides all the same.
  if (FRoll) {
    FRoll->PositionSave(owner);
    FRoll->hide();
  }
  if (FPreview) {
    FPreview->PositionSave(owner);
    FPreview->hide();
  }
}

void TFrameMusicLyricTelopSync::ViewFromStart() {
  // Both the shared layout and the roll, when it exists, return to tick 0.
  if (FLayout) FLayout->SetTickPosition(0);
  if (FRoll) FRoll->SetTickPosition(0);
}

void TFrameMusicLyricTelopSync::Relayout() {
  if (!FLyricTelop) return;
  // The bitmap is drawn at the fixed render size constants, whatever the size of the preview
  // window.
  FLyricTelop->MakeLyricBitmap(kAviUtl2RenderWidth, kAviUtl2RenderHeight);
  if (FPreview) FPreview->View();
}

// There is no range check here; every caller checks the index against Syncs.Count or gets it from
// IndexOfGroup with a check for -1.
void TFrameMusicLyricTelopSync::SelectGroupAt(int flatIndex) { ShowGroup(FLyricTelop->Syncs.GetGroups(flatIndex)); }

void TFrameMusicLyricTelopSync::ShowGroup(TMusicLyricTelopGroupItem* group) {
  FSelectGroup = group;
  if (FRoll && FLayout) {
    FRoll->SetSelectGroup(group);
    // The roll scrolls to one second before the group starts, so the lead-in shows; a start of
    // 12.5 s goes to the tick for 11.5 s.
    FRoll->SetTickPosition(FLayout->SecToTick(group->StartSec - 1));
    FRoll->View();
  }
  Relayout();
  // The caption preview jumps to the group's start.
  if (FPreview) FPreview->SetPositionSec(group->StartSec);
}

void TFrameMusicLyricTelopSync::StepGroup(int delta) {
  if (!FLyricTelop) return;
  const int next = FWordIndex + delta;
  // Stepping stops at either end rather than wrapping; with 4 groups, Right at index 3 does
  // nothing.
  if (next < 0 || next >= FLyricTelop->Syncs.Count()) return;
  FWordIndex = next;
  SelectGroupAt(next);
}

void TFrameMusicLyricTelopSync::ChangeScale(int delta) {
  // This needs a selected group, which a click or arrow step sets.
  if (!FSelectGroup) return;
  FSelectGroup->SyncScale += delta;
  // The group's note count changes by delta, and MakeLyricSync re-times every group from the new
  // counts.
  MakeLyricSync();
  if (FRoll) FRoll->View();
  Changed();
}

void TFrameMusicLyricTelopSync::SetRow(int row) {
  const int line = FLBoxLyric->currentRow();
  // The row is set on the current line of the lyric list; with no line selected nothing happens.
  if (!FLyricTelop || line < 0 || line >= FLyricTelop->Lines.Count()) return;
  FLyricTelop->Lines.Items(line)->Row = row;
  Relayout();
  Changed();
}

// Every group takes one note again; the text, rows and styles stay.
void TFrameMusicLyricTelopSync::ResetTiming() {
  // Nothing happens without a document, or when the dialog returns anything other than mrOk.
  if (!FLyricTelop || FConfirm("同期をリセットしますか？") != mrOk) return;
  FSelectGroup = nullptr;
  if (FRoll) FRoll->SetSelectGroup(nullptr);
  FWordIndex = 0;
  for (int i = 0; i < FLyricTelop->Syncs.Count(); ++i) FLyricTelop->Syncs.GetGroups(i)->SyncScale = 1;
  // MakeLyricSync re-times all groups from the scales just set.
  MakeLyricSync();
  // The detail selection is cleared, because FillDetail keeps the old row.
  FLBoxDetail->setCurrentRow(-1);
  Relayout();
  if (FRoll) FRoll->View();
  Changed();
}

bool TFrameMusicLyricTelopSync::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == FLBoxLyric || watched == FLBoxDetail) && event->type() == QEvent::KeyPress) {
    bool handled = false;
    // When RunGuarded reports a failure, the key counts as handled, so it does not reach the list
    // after the error is shown.
    if (!RunGuarded([&] { handled = DispatchShortcut(FShortcuts, *static_cast<QKeyEvent*>(event)); })) handled = true;
    if (handled) return true;
  }
  // Other events, and keys that no shortcut handled, go on to the base handler.
  return QWidget::eventFilter(watched, event);
}

}  // namespace p2
