/*
 * Settings page of the set-up editor: four TConfigPanel grids switched by a page toolbar, with the
 * read/write bar shown only on the first page. ShowItem rebuilds the page switch and declares
 * every grid's captions, colours and editors. It then binds each grid to its part of the
 * TCharaPSDItem. Grid edits and a successful read both reach the owner through OnChange. The item
 * is not owned and must stay alive while it is shown.
 */
#include "character/ui/CharaPSDConfigFrame.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "character/CharaPSDList.h"
#include "character/ui/CharaToolButtons.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ToolBarPanelManager.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

struct TRowSpec {
  const char* name;
  const char* caption;
  const char* hint;
  TColor colour;
  int editor;
};

void Declare(TConfigPanel* panel, const TRowSpec& row) {
  panel->ListView()->GetRTTINames(row.name)->AddCaption(row.caption, row.hint, row.colour, row.editor);
}

// Replaces a combo row's choices with the texts, valued 0, 1, 2 in the given order. For Inversion,
// "左右反転" gets 1 and "上下左右反転" gets 3.
void Choices(TConfigPanel* panel, const char* name, const std::vector<const char*>& texts) {
  TRowStrings& strings = panel->ListView()->GetRTTINames(name)->Strings();
  strings.Clear();
  int value = 0;
  for (const char* text : texts) strings.Add(text, value++);
}

void Hide(TConfigPanel* panel, const std::vector<const char*>& names) {
  // Hidden rows still get an entry, with empty caption and the hidden editor, so the grid does not
  // show them.
  for (const char* name : names) Declare(panel, {name, "", "", clBtnFace, CellEditorId::Hidden});
}

// The mouth grids share their visible rows.
void DeclareMouthRows(TConfigPanel* panel) {
  Declare(panel,
          {"Layer", "参照レイヤー", "口パクを参照するセリフレイヤーを指定", clSkyBlue, CellEditorId::ComboObject});
  TRowStrings& layers = panel->ListView()->GetRTTINames("Layer")->Strings();
  layers.Clear();
  // Values count from 0 while captions count from 1: value 0 reads "レイヤー 1" and value 99 reads
  // "レイヤー 100".
  for (int layer = 0; layer < 100; ++layer) layers.Add("レイヤー " + std::to_string(layer + 1), layer);
  Declare(panel, {"MouthInterval", "間隔(秒)", "口パクの間隔を設定", clPink, CellEditorId::Text});
  Declare(panel, {"MouthSpeed", "早さ", "口パクの早さを設定", clPink, CellEditorId::Text});
  Declare(panel, {"MouthOffset", "位置", "口パクのオフセット位置を設定", clPink, CellEditorId::Text});
}

}  // namespace

TFrameCharaPSDConfig::TFrameCharaPSDConfig(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = MakeCharaPageBar(this);
  // Page captions come in the same order as the panels are added in ShowItem, so the nth action
  // goes with the nth grid.
  for (const char* caption : {"基本", "目パチ", "トーク", "ソング"}) ToolBar1->addAction(QString::fromUtf8(caption));
  layout->addWidget(ToolBar1);
  ToolBar2 = MakeCharaToolBar(this);
  AddCharaToolButton(ToolBar2, "tbRead", "読込", nullptr, QStyle::SP_DialogOpenButton, [this] { ItemRead(); });
  AddCharaToolButton(ToolBar2, "tbWrite", "書込", nullptr, QStyle::SP_DialogSaveButton, [this] { ItemWrite(); });
  layout->addWidget(ToolBar2);
  FPanelBase = new TConfigPanel(this);
  FPanelEyeBlink = new TConfigPanel(this);
  FPanelLipTalk = new TConfigPanel(this);
  FPanelLipSong = new TConfigPanel(this);
  for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong}) {
    layout->addWidget(panel, 1);
    // An edit in any grid is forwarded as a change of this whole page.
    panel->OnChange = [this](TConfigPanel*) {
      if (OnChange) OnChange(this);
    };
  }
  FTBarManager = new TToolBarPanelManager(this);
  // 読込 and 書込 act on the placement only, so their bar shows only while page 0 (基本) is active.
  FTBarManager->OnChange = [this](TToolBarPanelManager*, int index) { ToolBar2->setVisible(index == 0); };
}

void TFrameCharaPSDConfig::DeclareRows() {
  // Volume and Group get entries but stay out of sight in the base grid.
  Hide(FPanelBase, {"Volume", "Group"});
  Declare(FPanelBase, {"PSDFile", "ファイル名", "PSDファイル名を設定", clBtnFace, CellEditorId::File});
  for (const auto& [name, caption] :
       std::vector<std::pair<const char*, const char*>>{{"X", "X"}, {"Y", "Y"}, {"Z", "Z"}})
    Declare(FPanelBase, {name, caption, "", clSkyBlue, CellEditorId::Text});
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"CenterX", "中心X"}, {"CenterY", "中心Y"}, {"CenterZ", "中心Z"}})
    Declare(FPanelBase, {name, caption, "", clMoneyGreen, CellEditorId::Text});
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"RotateX", "X軸回転"}, {"RotateY", "Y軸回転"}, {"RotateZ", "Z軸回転"}})
    Declare(FPanelBase, {name, caption, "", clPink, CellEditorId::Text});
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"Scale", "拡大率"}, {"AspectRatio", "縦横比"}, {"Transparent", "透明度"}})
    Declare(FPanelBase, {name, caption, "", clSkyBlue, CellEditorId::Text});
  Declare(FPanelBase, {"BlendMode", "合成モード", "", clBtnFace, CellEditorId::Text});
  Declare(FPanelBase, {"Inversion", "反転", "立ち絵の上下左右反転表示", clBtnFace, CellEditorId::ComboObject});
  Choices(FPanelBase, "Inversion", {"通常", "左右反転", "上下反転", "上下左右反転"});
  Declare(FPanelBase, {"EyeStyle", "目パチ", "目パチの有無を選択", clSkyBlue, CellEditorId::ComboObject});
  Declare(FPanelBase, {"LipStyle", "トーク", "口パク（トーク）の有無を選択", clPink, CellEditorId::ComboObject});
  Declare(FPanelBase, {"SongStyle", "ソング", "口パク（ソング）の有無を選択", clPink, CellEditorId::ComboObject});
  Declare(FPanelBase, {"FaceStyle", "表情", "表情設定の有無を選択", clMoneyGreen, CellEditorId::ComboObject});
  // Each style row is a choice of なし (0) or あり (1).
  for (const char* name : {"EyeStyle", "LipStyle", "SongStyle", "FaceStyle"})
    Choices(FPanelBase, name, {"なし", "あり"});

  // The eye part rows are hidden; only the timing rows show.
  Hide(FPanelEyeBlink, {"EyeMode", "EyeParts", "Eye0", "Eye1", "Eye2", "Eye3", "Eye4", "Eye5"});
  Declare(FPanelEyeBlink, {"EyeInterval", "間隔(秒)", "瞬きの間隔を設定", clSkyBlue, CellEditorId::Text});
  Declare(FPanelEyeBlink, {"EyeSpeed", "早さ", "瞬きの早さを設定", clSkyBlue, CellEditorId::Text});
  Declare(FPanelEyeBlink, {"EyeOffset", "位置", "瞬きのオフセット位置を設定", clSkyBlue, CellEditorId::Text});

  Hide(FPanelLipTalk, {"Mouth0", "Mouth1", "Mouth2", "Mouth3", "Mouth4", "Mouth5"});
  DeclareMouthRows(FPanelLipTalk);
  // The talk and song grids differ only in which mouth part rows they hide. The rows they show
  // come from DeclareMouthRows.
  Hide(FPanelLipSong, {"MouthNon", "MouthA", "MouthI", "MouthU", "MouthE", "MouthO", "MouthN"});
  DeclareMouthRows(FPanelLipSong);
}

void TFrameCharaPSDConfig::ShowItem(TCharaPSDItem* config) {
  FConfig = config;
  // The switch is rebuilt on each call and opens page 0, so every item starts on 基本 with the
  // read/write bar visible.
  FTBarManager->Clear();
  FTBarManager->Attach(ToolBar1);
  for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong}) FTBarManager->AddPanel(panel);
  FTBarManager->Activate(0);
  ToolBar2->setVisible(true);
  // Rows are declared again on each call, before the grids are bound below, even when config is
  // null.
  DeclareRows();
  // With no item the grids stay unbound, and ItemRead and ItemWrite do nothing.
  if (config == nullptr) return;
  FPanelBase->ShowConfig(&config->Base());
  FPanelEyeBlink->ShowConfig(&config->EyeSyncBlink());
  FPanelLipTalk->ShowConfig(&config->LipSyncTalk());
  FPanelLipSong->ShowConfig(&config->LipSyncSong());
}

void TFrameCharaPSDConfig::View() {
  for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong}) panel->View();
}

void TFrameCharaPSDConfig::ItemRead() {
  if (FConfig == nullptr) return;
  // A failed read changes nothing: there is no redraw and no OnChange.
  if (!FConfig->Base().LoadFromAviUtl2Object()) return;
  View();
  // A placement read from the editor is saved like any other change.
  if (OnChange) OnChange(this);
}

void TFrameCharaPSDConfig::ItemWrite() {
  // Writing leaves the item unchanged, so no OnChange follows.
  if (FConfig != nullptr) FConfig->Base().SaveToAviUtl2Object();
}

}  // namespace p2
