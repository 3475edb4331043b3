/*
 * Places the character's element list, the parts of the chosen element and three test strips (eye,
 * talk, song) side by side, all tied to one set-up. ShowConfig hands in the set-up and the element
 * list. A click on an element shows its parts in the parts frame. Changes to element captions,
 * order or parts are written to the element file at once. The pop-up menu on the parts list calls
 * the parts frame's level setters with a tag, and it takes its check marks from TPartLevels when
 * it opens. Moving a test strip looks up that level's part and renders it on the picture.
 */
#include "character/ui/CharaPSDLipTalkFrame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/PSDImageElementList.h"
#include "character/ui/CharaPSDElementFrame.h"
#include "character/ui/CharaPSDPartsFrame.h"
#include "character/ui/CharaPSDTestFrame.h"
#include "character/ui/PartLevels.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

using TSetting = TPartLevels::TSetting;
// Index s of the menu, the strips and FLevelEntries is the position here: 0 eye, 1 talk, 2 song.
constexpr TSetting kSettings[] = {TSetting::Eye, TSetting::Talk, TSetting::Song};

struct TLevelEntry {
  const char* caption;
  int tag;
};

// Opening tags run from 5 (open) down to 1 (closed), and 0 clears. The song tags 1 to 7 are 通常
// then あ to ん, and 0 clears.
const TLevelEntry kOpeningEntries[] = {{"開き", 5},     {"ほぼ開き", 4}, {"半開き", 3},
                                       {"ほぼ閉じ", 2}, {"閉じ", 1},     {"解除", 0}};
const TLevelEntry kSongEntries[] = {{"通常", 1}, {"あ", 2}, {"い", 3}, {"う", 4},
                                    {"え", 5},   {"お", 6}, {"ん", 7}, {"解除", 0}};

}  // namespace

TFrameCharaPSDLipTalk::TFrameCharaPSDLipTalk(QWidget* parent) : QWidget(parent) {
  resize(511, 547);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setHandleWidth(6);
  layout->addWidget(splitter);

  auto* panelElement = new QWidget(splitter);
  panelElement->setObjectName("PanelElement");
  auto* left = new QVBoxLayout(panelElement);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  FFrameElement = new TFramePSDElementList(panelElement);
  left->addWidget(FFrameElement, 1);
  FFrameTestEye = new TFrameCharaPSDTest(panelElement);
  FFrameTestEye->setObjectName("FrameTestEye");
  FFrameTestTalk = new TFrameCharaPSDTest(panelElement);
  FFrameTestTalk->setObjectName("FrameTestTalk");
  FFrameTestSong = new TFrameCharaPSDTest(panelElement);
  FFrameTestSong->setObjectName("FrameTestSong");
  for (TFrameCharaPSDTest* strip : {FFrameTestEye, FFrameTestTalk, FFrameTestSong}) {
    strip->setFixedHeight(24);
    left->addWidget(strip);
  }
  FFrameParts = new TFramePSDElementPartsList(splitter);
  splitter->addWidget(panelElement);
  splitter->addWidget(FFrameParts);
  // The element column starts at 138, and the parts list takes the rest plus all extra width.
  splitter->setSizes({138, 373});
  splitter->setStretchFactor(1, 1);

  BuildMenu();
  // The menu opens from the parts list, so its level actions apply to the part selected there.
  FFrameParts->ListBox()->SetPopupMenu(FMenuPop);

  FFrameElement->OnListClick = [this](QObject*, TPSDElementItem* element) { ElementClicked(element); };
  // Captions and order belong to the character's element file, written at once.
  FFrameElement->OnChange = [this](QObject*) {
    SaveElements();
    if (OnChange) OnChange(this);
  };
  // A parts change only saves the element file. The parts frame's own OnChange passes the change
  // on.
  FFrameParts->OnPartsChange = [this](QObject*) { SaveElements(); };
  FFrameParts->OnChange = [this](QObject*) {
    if (OnChange) OnChange(this);
  };
  FFrameParts->OnListClick = [this](QObject*) {
    if (OnListClick) OnListClick(this);
  };
  FFrameParts->OnPSDChange = [this](QObject*) {
    if (OnPSDChange) OnPSDChange(this);
  };
  // Each strip passes its setting index, which TestChanged uses to look up kSettings.
  FFrameTestEye->OnIndexChanged = [this](QObject*, int index) { TestChanged(0, index); };
  FFrameTestTalk->OnIndexChanged = [this](QObject*, int index) { TestChanged(1, index); };
  FFrameTestSong->OnIndexChanged = [this](QObject*, int index) { TestChanged(2, index); };
}

void TFrameCharaPSDLipTalk::BuildMenu() {
  FMenuPop = new QMenu(this);
  const char* const titles[] = {"目パチ", "口パク（トーク）", "口パク（ソング）"};
  for (int s = 0; s < 3; ++s) {
    QMenu* sub = FMenuPop->addMenu(QString::fromUtf8(titles[s]));
    // Only the song submenu uses the song entries; eye and talk share the opening entries.
    const bool song = kSettings[s] == TSetting::Song;
    const TLevelEntry* begin = song ? std::begin(kSongEntries) : std::begin(kOpeningEntries);
    const TLevelEntry* end = song ? std::end(kSongEntries) : std::end(kOpeningEntries);
    for (const TLevelEntry* entry = begin; entry != end; ++entry) {
      QAction* action = sub->addAction(QString::fromUtf8(entry->caption));
      const int tag = entry->tag;
      const TSetting setting = kSettings[s];
      connect(action, &QAction::triggered, this, [this, setting, tag] {
        RunGuarded([&] {
          if (setting == TSetting::Eye) FFrameParts->EyeBlinkChange(tag);
          if (setting == TSetting::Talk) FFrameParts->LipTalkChange(tag);
          if (setting == TSetting::Song) FFrameParts->LipSongChange(tag);
        });
      });
      // The 解除 entries (tag 0) get no check mark and are not recorded, so UpdateMenuChecks never
      // touches them.
      if (tag > 0) {
        action->setCheckable(true);
        FLevelEntries[s].emplace_back(action, tag);
      }
    }
    sub->addSeparator();
    QAction* reset = sub->addAction(QStringLiteral("全解除"));
    // s is captured by value and follows kSettings: 0 eye, 1 talk, 2 song.
    connect(reset, &QAction::triggered, this, [this, s] {
      RunGuarded([&] {
        if (s == 0) FFrameParts->EyeBlinkReset();
        if (s == 1) FFrameParts->LipTalkReset();
        if (s == 2) FFrameParts->LipSongReset();
      });
    });
  }
  FMenuPop->addSeparator();
  QAction* all = FMenuPop->addAction(QStringLiteral("設定全解除"));
  connect(all, &QAction::triggered, this, [this] { RunGuarded([this] { ResetAll(); }); });
  // Check marks are set fresh each time the menu opens, so they follow the current set-up without
  // listening for changes.
  connect(FMenuPop, &QMenu::aboutToShow, this, [this] { UpdateMenuChecks(); });
}

void TFrameCharaPSDLipTalk::UpdateMenuChecks() {
  for (int s = 0; s < 3; ++s)
    for (auto& [action, tag] : FLevelEntries[s]) {
      // Eye and talk tags are level numbers; song tags 1..7 are indexes 0..6.
      const int level = kSettings[s] == TSetting::Song ? tag - 1 : tag;
      // For example, song tag 3 (い) asks TPartLevels for level 2. A mark is checked where the
      // level is non-zero, and every mark is off when there is no set-up.
      action->setChecked(FConfig != nullptr && TPartLevels::Level(*FConfig, kSettings[s], level) != 0);
    }
}

void TFrameCharaPSDLipTalk::ResetAll() {
  FFrameParts->EyeBlinkReset();
  FFrameParts->LipTalkReset();
  FFrameParts->LipSongReset();
  // The parts frame is reset even without a set-up; the three style switches are cleared only when
  // a set-up is shown.
  if (FConfig == nullptr) return;
  FConfig->Base().EyeStyle = 0;
  FConfig->Base().LipStyle = 0;
  FConfig->Base().SongStyle = 0;
}

void TFrameCharaPSDLipTalk::SetPSDImage(TPSDImageAviUtl2* image) {
  FPSDImage = image;
  FFrameParts->SetPSDImage(image);
}

void TFrameCharaPSDLipTalk::ShowConfig(TCharaPSDItem* config, TPSDElementList* elements) {
  FConfig = config;
  FElements = elements;
  // Listing the elements picks the first one, and through OnListClick its parts are shown.
  FFrameElement->ShowList(elements);
  // Filling the strips moves them to their first entry; that is no trial.
  FShowing = true;
  const std::vector<std::string> openings = {"閉じ", "ほぼ閉", "半開", "ほぼ開", "開き"};
  // The strip index is passed to TPartLevels::TestPart as is, so entry order matters. The opening
  // strips go from closed to open, and the song strip goes from 通常 to ん.
  FFrameTestTalk->Add(openings);
  FFrameTestEye->Add(openings);
  FFrameTestSong->Add({"通常", "あ", "い", "う", "え", "お", "ん"});
  FFrameTestTalk->SetCaption("トーク");
  FFrameTestEye->SetCaption("目パチ");
  FFrameTestSong->SetCaption("ソング");
  FShowing = false;
}

void TFrameCharaPSDLipTalk::ElementClicked(TPSDElementItem* element) {
  // Without an element, the parts frame is emptied.
  if (element == nullptr)
    FFrameParts->ShowList(nullptr, {}, nullptr);
  else
    FFrameParts->ShowList(FConfig, element->FName, &element->Parts());
}

void TFrameCharaPSDLipTalk::SaveElements() {
  // An element list with no file name is not saved.
  if (FElements == nullptr || FElements->FileName().empty()) return;
  RunGuarded([this] { FElements->SaveToFile(); });
}

void TFrameCharaPSDLipTalk::TestChanged(int setting, int index) {
  // Ignored while ShowConfig fills the strips, when the index is below 0, or before a set-up and a
  // picture are given.
  if (FShowing || index < 0 || FConfig == nullptr || FPSDImage == nullptr) return;
  const int32_t part = TPartLevels::TestPart(*FConfig, kSettings[setting], index);
  // A part of 0 leaves the picture as it is and fires nothing.
  if (part == 0) return;
  FPSDImage->SetElementPartIndex(part);
  FPSDImage->Render();
  // After the redraw it fires OnListClick, the same event a click on the parts list fires.
  if (OnListClick) OnListClick(this);
}

}  // namespace p2
