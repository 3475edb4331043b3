/*
 * Builds the caption preview window: a vertical key scroll bar with zoom buttons on the left and,
 * on the right, the piano roll panel, a time scroll bar with its zoom buttons, and the lyric
 * strip. Every control changes the shared TMusicLyricTelopLayout, then repaints both paint boxes;
 * while no layout is set the handlers leave it alone. The bounds file is read on each show and
 * written on close, each failure reported through its own TReportedOnce.
 */
#include "music/ui/MusicLyricTelopPreviewForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/ui/NoBorderIcons.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicLyricTelopLayout.h"
#include "music/SongData.h"
#include "music/ui/MusicFormBounds.h"
#include "music/ui/MusicLyricTelopPreviewPaintBox.h"

namespace p2 {

namespace {

// The buttons take no focus, so clicking one leaves keyboard focus on whatever widget had it.
QPushButton* SmallButton(const char* name, const char* text, QWidget* parent, int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setFixedSize(width, height);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TFormMusicLyricTelopPreview::TFormMusicLyricTelopPreview(QWidget* parent, const std::string& dataFolder)
    : QWidget(parent, NoBorderIconFlags(Qt::Window)) {
  KeepNoBorderIcons(this);
  setWindowTitle("プレビュー");
  resize(624, 441);
  std::string folder = dataFolder;
  // A slash is added only to a non-empty folder lacking one; an empty folder leaves the bare file
  // name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  FBound.Filename = folder + "LyricTelopPreviewWindow.ini";

  FScrKey = new QScrollBar(Qt::Vertical, this);
  FScrKey->setObjectName("scrKey");
  FScrKey->setPageStep(0);
  QPushButton* keyIn = SmallButton("btnKeyZoomIn", "+", this, 22, 25);
  QPushButton* keyOut = SmallButton("btnKeyZoomOut", "-", this, 22, 25);
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(FScrKey, 1);
  left->addWidget(keyIn);
  left->addWidget(keyOut);

  FPanelPianoRoll = new QWidget(this);
  FPanelPianoRoll->setObjectName("PanelPianoRoll");
  // The filter catches the panel's resizes so the layout's Width and Height follow it.
  FPanelPianoRoll->installEventFilter(this);
  FPianoRoll = new TMusicLyricTelopPianoRollPreviewPaintBox(FPanelPianoRoll);
  auto* rollLayout = new QVBoxLayout(FPanelPianoRoll);
  rollLayout->setContentsMargins(0, 0, 0, 0);
  rollLayout->addWidget(FPianoRoll);
  FScrTime = new QScrollBar(Qt::Horizontal, this);
  FScrTime->setObjectName("ScrTime");
  FScrTime->setPageStep(0);
  QPushButton* timeOut = SmallButton("btnTimeZoomOut", "-", this, 25, 23);
  QPushButton* timeIn = SmallButton("btnTimeZoomIn", "+", this, 25, 23);
  auto* timeBar = new QHBoxLayout;
  timeBar->setSpacing(0);
  timeBar->addWidget(FScrTime, 1);
  timeBar->addWidget(timeOut);
  timeBar->addWidget(timeIn);
  FLyricBox = new TMusicLyricTelopLyricPreviewPaintBox(this);
  FLyricBox->setObjectName("PanelLyric");
  FLyricBox->setFixedHeight(64);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  right->addWidget(FPanelPianoRoll, 1);
  right->addLayout(timeBar);
  right->addWidget(FLyricBox);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  connect(keyIn, &QPushButton::clicked, this, [this] { KeyZoom(+1); });
  connect(keyOut, &QPushButton::clicked, this, [this] { KeyZoom(-1); });
  connect(timeIn, &QPushButton::clicked, this, [this] {
    if (FLayout) FLayout->TickZoomIn();
    Repaint();
  });
  connect(timeOut, &QPushButton::clicked, this, [this] {
    if (FLayout) FLayout->TickZoomOut();
    Repaint();
  });
  connect(FScrKey, &QScrollBar::valueChanged, this, [this](int value) {
    if (FLayout) FLayout->SetKeyPosition(value);
    Repaint();
  });
  connect(FScrTime, &QScrollBar::valueChanged, this, [this](int value) {
    if (!FLayout) return;
    FLayout->SetTickPosition(value);
    // Moving in time re-picks the top key from the notes now visible; when that value differs, the
    // key bar's own valueChanged handler also sets KeyPosition.
    FScrKey->setValue(FLayout->GetAutoKeyTopFromVisibleNotes());
    Repaint();
  });
}

void TFormMusicLyricTelopPreview::SetLayout(TMusicLyricTelopLayout* layout) {
  FLayout = layout;
  FPianoRoll->SetLayout(layout);
  FLyricBox->SetLayout(layout);
  SyncLayoutSize();
}

void TFormMusicLyricTelopPreview::SetLyricTelop(TMusicLyricTelop* lyricTelop) {
  FLyricBox->SetSyncs(lyricTelop ? &lyricTelop->Syncs : nullptr);
}

void TFormMusicLyricTelopPreview::SetSongData(const TSongData* song) {
  FSong = song;
  if (FLayout) FLayout->SongData = song;
  FPianoRoll->SetSongData(song);
  FLyricBox->SetSongData(song);
}

void TFormMusicLyricTelopPreview::SetSelectGroup(const TMusicLyricTelopGroupItem* group) {
  FLyricBox->SetSelectGroup(group);
}

void TFormMusicLyricTelopPreview::SetTrackIndex(int index) {
  if (FLayout) FLayout->TrackIndex = index;
  FPianoRoll->SetTrackIndex(index);
  // The layout and piano roll take the index even when it is out of range; only the time bar's
  // maximum needs a valid track in a set song.
  if (!FSong || !FLayout || index < 0 || index >= FSong->Tracks().Count()) return;
  const TSongNoteListEx& notes = FSong->Tracks().GetTracks(index).Notes;
  // The time bar ends at the last listed note's EndSec in ticks; a track with no notes keeps the
  // previous maximum.
  if (notes.Count() > 0) FScrTime->setMaximum(FLayout->SecToTick(notes.GetTracks(notes.Count() - 1).EndSec));
}

// The layout moves and repaints only through valueChanged, which fires only when the value differs
// from the current one.
void TFormMusicLyricTelopPreview::SetTickPosition(int tick) { FScrTime->setValue(tick); }

// Applies the current time position even when it has not changed, which SetTickPosition with the
// same value would not do.
void TFormMusicLyricTelopPreview::View() {
  if (!FLayout) return;
  FLayout->SetTickPosition(FScrTime->value());
  FScrKey->setValue(FLayout->GetAutoKeyTopFromVisibleNotes());
  Repaint();
}

void TFormMusicLyricTelopPreview::PositionSave(QWidget* owner) {
  // With no owner given, a save failure belongs to this window.
  FBoundSave.Run(owner ? owner : this, [this] { SaveFormBounds(FBound, *this); });
}

void TFormMusicLyricTelopPreview::Repaint() {
  FPianoRoll->update();
  FLyricBox->update();
}

void TFormMusicLyricTelopPreview::SyncLayoutSize() {
  if (!FLayout) return;
  FLayout->Width = FPanelPianoRoll->width();
  FLayout->Height = FPanelPianoRoll->height();
  // Keys run 0..127, so the top key can go at most to 127 minus the keys in view; e.g. 24 keys
  // shown give a maximum of 103, and more than 127 keys clamp it to 0.
  FScrKey->setMaximum(std::max(0, 127 - FLayout->KeyCount()));
}

void TFormMusicLyricTelopPreview::KeyZoom(int delta) {
  if (!FLayout) return;
  if (delta > 0)
    FLayout->KeyZoomIn();
  else
    FLayout->KeyZoomOut();
  // Zooming changes KeyCount, so the key bar's maximum is recomputed the same way.
  FScrKey->setMaximum(std::max(0, 127 - FLayout->KeyCount()));
  Repaint();
}

void TFormMusicLyricTelopPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The bounds are applied after the base show event, on every show.
  FBoundRead.Run(this, [this] { LoadFormBounds(FBound, *this); });
  RunGuarded([this] {
    // Each show selects the song's first track, fits the layout to the panel's current size and
    // only then picks the top key, since that pick depends on both.
    SetTrackIndex(0);
    SyncLayoutSize();
    if (FLayout) FScrKey->setValue(FLayout->GetAutoKeyTopFromVisibleNotes());
    Repaint();
  });
}

bool TFormMusicLyricTelopPreview::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on unchanged; the filter only observes.
  if (watched == FPanelPianoRoll && event->type() == QEvent::Resize) SyncLayoutSize();
  return QWidget::eventFilter(watched, event);
}

// Hidden, never freed: the sync page keeps this window.
void TFormMusicLyricTelopPreview::closeEvent(QCloseEvent* event) {
  // Accepting the event lets Qt hide the window once its bounds are saved.
  PositionSave();
  event->accept();
}

}  // namespace p2
