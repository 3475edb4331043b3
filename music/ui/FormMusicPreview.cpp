/*
 * The song preview window: a paint box above a bar holding the slider, the time label and four
 * buttons. FPosition holds the position, and three paths move it: the 5 ms play timer advances it
 * by elapsed ticks, the 100 ms step timer moves it while an arrow button is held, and dragging the
 * slider sets it. Each path ends in View, which renders the frame at the position and repaints.
 * The FUpdatingUI flag stops the slider's own value changes from feeding back into FPosition.
 * Showing resets the position to 0 and starts the step timer; hiding stops both timers.
 */
#include "music/ui/FormMusicPreview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "foundation/AppFolderUtils.h"
#include "foundation/ui/NoBorderIcons.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/AviUtl2Render.h"
#include "music/MidiPlayer.h"
#include "music/MusicProject.h"
#include "music/ui/MMTimerQt.h"
#include "music/ui/MusicFormBounds.h"
#include "music/ui/MusicPreviewPaintBox.h"

namespace p2 {

namespace {

constexpr int kBarHeight = 41;
constexpr int kPanelWidth = 41;
constexpr int kTimeWidth = 100;

}  // namespace

TFormMusicPreview::TFormMusicPreview(QWidget* parent, const std::string& dataFolder, QWidget* owner)
    : QWidget(parent, NoBorderIconFlags(Qt::Window)),
      FOwner(owner ? owner : this),
      FPlayer(std::make_unique<TMidiPlayer>(MakeAlsaMidiOut(), std::make_unique<TMMTimerQt>(FOwner))),
      FTimer(std::make_unique<TMMTimerQt>(FOwner)) {
  KeepNoBorderIcons(this);
  setWindowTitle("プレビュー");
  resize(624, 441);
  std::string folder = dataFolder.empty() ? GetAppFolder(kMusicFolder) : dataFolder;
  if (folder.back() != '/') folder += '/';
  FBound.Filename = folder + "PreviewWindow.ini";

  FPaintBox = new TMusicPreviewPaintBox(this);
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kBarHeight);
  FTrackBar = new QSlider(Qt::Horizontal, bar);
  FTrackBar->setObjectName("TrackBar1");
  // This maximum holds until SetMaxSec sets one from the song's length.
  FTrackBar->setMaximum(10000);
  FPanelTime = new QLabel(bar);
  FPanelTime->setObjectName("PanelTime");
  FPanelTime->setFixedSize(kTimeWidth, kBarHeight);
  FPanelTime->setAlignment(Qt::AlignCenter);
  FPanelTime->setFrameShape(QFrame::Panel);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->setSpacing(0);
  barLayout->addWidget(FTrackBar, 1);
  barLayout->addWidget(FPanelTime);
  // AddPanel appends to the bar's layout, giving the order slider, time, stop, play, left, right.
  QPushButton* stop = AddPanel(bar, "PanelStop", "■");
  QPushButton* play = AddPanel(bar, "PanelPlay", "▶");
  QPushButton* left = AddPanel(bar, "PanelLeft", "←");
  QPushButton* right = AddPanel(bar, "PanelRight", "→");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FPaintBox, 1);
  layout->addWidget(bar);

  connect(play, &QPushButton::clicked, this, [this] {
    FTimer->Start();
    FTimer->SetEnabled(true);
  });
  // Stop only disables the timer, so the position stays where it is and play continues from there.
  connect(stop, &QPushButton::clicked, this, [this] { FTimer->SetEnabled(false); });
  // A pressed arrow button records its direction, and MouseDownTick steps the position while one
  // is held. Release sets btNil, which ends the stepping.
  const auto hold = [this](TFormMusicPreviewButtonType type) { FPosition.SetButton(type); };
  connect(left, &QPushButton::pressed, this, [hold] { hold(TFormMusicPreviewButtonType::btLeft); });
  connect(right, &QPushButton::pressed, this, [hold] { hold(TFormMusicPreviewButtonType::btRight); });
  for (QPushButton* step : {left, right})
    connect(step, &QPushButton::released, this, [hold] { hold(TFormMusicPreviewButtonType::btNil); });
  connect(FTrackBar, &QSlider::valueChanged, this, [this](int step) {
    // This skips changes made by FollowTrackBar and SetMaxSec, which already come from FPosition.
    if (FUpdatingUI) return;
    RunGuarded([this, step] {
      FPosition.SetTrackStep(step);
      View();
    });
  });

  FTimer->SetInterval(5);
  FTimer->OnTimer = [this](TMMTimer*) { PlayStep(); };
  FTimerMouseDown.setInterval(100);
  // A failure during a step is reported on the owner's window.
  connect(&FTimerMouseDown, &QTimer::timeout, this, [this] { RunGuarded(FOwner, [this] { MouseDownTick(); }); });
  View();
}

// The timer is disabled first, so OnTimer cannot reach members that are being destroyed.
TFormMusicPreview::~TFormMusicPreview() { FTimer->SetEnabled(false); }

QPushButton* TFormMusicPreview::AddPanel(QWidget* bar, const char* name, const char* text) {
  auto* panel = new QPushButton(QString::fromUtf8(text), bar);
  panel->setObjectName(name);
  panel->setFixedSize(kPanelWidth, kBarHeight);
  panel->setFocusPolicy(Qt::NoFocus);
  bar->layout()->addWidget(panel);
  return panel;
}

// Looks the button up by object name and returns nullptr if no button has that name.
QPushButton* TFormMusicPreview::Button(const char* name) const { return findChild<QPushButton*>(name); }

void TFormMusicPreview::SetRender(TAviUtl2Render* render) {
  FRender = render;
  FPaintBox->SetRender(render);
  FollowTrackBar();
}

void TFormMusicPreview::SetSongData(const TSongData* song) { FPlayer->SetSongData(song); }

void TFormMusicPreview::SetMaxSec(double sec) {
  FUpdatingUI = true;
  // Lowering the maximum can clamp the slider's value and emit valueChanged, which the flag
  // ignores.
  FTrackBar->setMaximum(TMusicPreviewPosition::MaxStepOf(sec));
  FUpdatingUI = false;
}

void TFormMusicPreview::SetPositionSec(double sec) {
  FPosition.SetPositionSec(sec);
  FollowTrackBar();
  View();
}

void TFormMusicPreview::FollowTrackBar() {
  FUpdatingUI = true;
  FTrackBar->setValue(FPosition.TrackStep());
  FUpdatingUI = false;
}

void TFormMusicPreview::View() {
  const QString text = QString::fromStdString(FPosition.TimeText());
  // setText is skipped when the text has not changed.
  if (FPanelTime->text() != text) FPanelTime->setText(text);
  // With no render set, only the time and the paint box are updated.
  if (FRender) FRender->Render(FPosition.PositionSec());
  FPaintBox->update();
}

void TFormMusicPreview::PlayStep() {
  const uint32_t delta = FTimer->GetTickCnt();
  // A tick with no elapsed time leaves the position and the view untouched.
  if (delta == 0) return;
  FPosition.Advance(delta);
  FollowTrackBar();
  View();
}

void TFormMusicPreview::MouseDownTick() {
  FPosition.StepHeld();
  FollowTrackBar();
  View();
}

void TFormMusicPreview::PositionSave(QWidget* owner) {
  // FBoundSave shows a repeating failure only once.
  FBoundSave.Run(owner ? owner : this, [this] { SaveFormBounds(FBound, *this); });
}

void TFormMusicPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FBoundRead.Run(this, [this] { LoadFormBounds(FBound, *this); });
  // Each show starts the preview at 0 seconds.
  RunGuarded([this] { SetPositionSec(0); });
  FTimerMouseDown.start();
}

void TFormMusicPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FTimerMouseDown.stop();
  FTimer->SetEnabled(false);
}

// Hidden, never freed: the caption pages keep this window.
void TFormMusicPreview::closeEvent(QCloseEvent* event) {
  // With no owner given, a failure to save the bounds is shown on this window.
  PositionSave();
  event->accept();
}

}  // namespace p2
