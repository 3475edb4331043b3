/*
 * Runs the tool bar window, with one caption button per kButtons row. A click starts that tool
 * through the boot manager and hides the bar until OnToolFinish shows it again. Each show rebuilds
 * the buttons and restores the position saved in the bar's ini file, and each tool start and each
 * close saves that position.
 */
#include "editor/ui/FormToolBar.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "editor/AviUtl2EditAccess.h"
#include "editor/ui/BootManager.h"
#include "editor/ui/ToolIcons.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/ui/FormBoundsUi.h"
#include "foundation/ui/ToolbarCaptions.h"

namespace p2 {

namespace {

constexpr int kBarHeight = 61;

struct TBarButton {
  const char* Caption;
  int Icon;
  const char* Hint;
};

// nullptr captions are separators.
const TBarButton kButtons[] = {
    {"Exit", kIconExit, "翠雲堂2を終了する"},
    {nullptr, 0, nullptr},
    {"立ち絵", kIconChara, "立ち絵を登録してAviUtl2で使う"},
    {nullptr, 0, nullptr},
    {"セリフ", kIconSerif, "セリフの受け取りとAviUtl2への流し込み"},
    {nullptr, 0, nullptr},
    {"Explorer", kIconExplorer, "AviUtl2専用エクスプローラーを起動"},
    {"音楽", kIconMusic, "音楽ツールを起動"},
};

}  // namespace

// Without a manager the process-wide one is used, and the reference stays bound to it for the
// bar's whole life.
TFormToolBar::TFormToolBar(QWidget* parent, TBootManager* manager)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FManager(manager ? *manager : BootManager()) {
  setObjectName("FormToolBar");
  setWindowTitle("翠雲堂2");
  setWindowIcon(ProgramIcon());
  QFont barFont = font();
  barFont.setPixelSize(12);
  setFont(barFont);
  SetAppFolderRoot("Pelmora2");
  FBound = std::make_unique<TRTTIFormPosition>();
  FBound->Filename = GetAppFolder("ToolBar") + "ToolBarWindow.ini";
  LoadToolIcons(FImageList1);
  FToolCaptions = new TToolbarCaptions(this);
  FToolCaptions->setObjectName("ToolCaptions");
  FToolCaptions->SetImages(&FImageList1);
  FToolCaptions->setGeometry(0, 0, 500, kBarHeight);
  FToolCaptions->OnButtonClick = [this](QObject*, int tag) { CaptionClick(tag); };
  // Assignment replaces any handler set earlier, so only the bar built last is shown again when a
  // tool ends.
  FManager.OnToolFinish = [this](QObject*) { ToolFinish(); };
  resize(500, kBarHeight);
}

TFormToolBar::~TFormToolBar() {
  // The manager outlives the bar: it must not call back into a freed bar.
  FManager.OnToolFinish = nullptr;
}

void TFormToolBar::BuildCaptions() {
  // This runs on every show, so the old buttons are removed first; otherwise each show would
  // append another full set.
  FToolCaptions->Clear();
  for (const TBarButton& button : kButtons) {
    if (button.Caption)
      FToolCaptions->AddCaption(button.Caption, button.Icon, button.Hint);
    else
      FToolCaptions->AddSeparator();
  }
  // A caption wider than its icon ("Explorer") widens its button instead of being cut.
  for (int i = 0; i < FToolCaptions->Count(); ++i) {
    TToolbarCaptionItem* item = FToolCaptions->Items(i);
    if (item->IsSeparator()) continue;
    QLabel* caption = item->CaptionPanel();
    const int needed = caption->fontMetrics().horizontalAdvance(caption->text()) + 8;
    if (needed <= item->width()) continue;
    // The icon is centred in the widened button: with a 64-pixel icon and needed 72, it moves to x
    // 4.
    item->Icon()->move((needed - item->Icon()->width()) / 2, 0);
    caption->setGeometry(0, caption->y(), needed, caption->height());
    item->resize(needed, item->height());
  }
  FToolCaptions->Relayout();
  // The bar is fixed to exactly the width of the laid-out buttons, so the user cannot resize it.
  const int width = FToolCaptions->GetRequiredWidth();
  FToolCaptions->resize(width, kBarHeight);
  setFixedSize(width, kBarHeight);
}

void TFormToolBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ToolFormOpenFlags.ToolBar = true;
  setWindowTitle("翠雲堂2");
  BuildCaptions();
  // A position file that cannot be read is reported; the bar is placed as the first time.
  bool loaded = false;
  FBoundRead.Run(this, [this, &loaded] { loaded = FBound->LoadFromFile(); });
  // Without a readable file, the stored bounds are taken from the bar as it is now; either way
  // they are then applied.
  if (!loaded) InitializeFromForm(*FBound, *this);
  SelfToForm(*FBound, *this);
}

// A position that cannot be saved is reported; the tool starts or the bar closes all the same.
void TFormToolBar::SaveBound() {
  FormToSelf(*FBound, *this);
  FBoundSave.Run(this, [this] { FBound->SaveToFile(); });
}

void TFormToolBar::CaptionClick(int tag) {
  if (tag == 0) {
    close();
    return;
  }
  SaveBound();
  // The bar hides only when a tool with that id was found; an unknown tag leaves it visible.
  if (FManager.RunByID(tag)) hide();
}

void TFormToolBar::ToolFinish() {
  show();
  raise();
}

void TFormToolBar::closeEvent(QCloseEvent* event) {
  ToolFormOpenFlags.ToolBar = false;
  SaveBound();
  // This is set before the base handler, so the bar is deleted once the close is accepted, and its
  // destructor then clears OnToolFinish.
  setAttribute(Qt::WA_DeleteOnClose);
  QWidget::closeEvent(event);
}

}  // namespace p2
