/*
 * Builds the alias-sync page: an execute button above a settings grid bound to the page's config.
 * The grid rows get their captions and combo choices once, in the constructor, and every edit in
 * the grid saves the page at once. ShowItem loads a project into the page and shows its config
 * before it raises any read error. Whenever the grid creates a file editor, that editor's dialog
 * is set to offer alias files.
 */
#include "music/ui/FrameMusicAliasSync.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewEditPluginDialog.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicProject.h"

namespace p2 {

namespace {

const TColor kRowColor = MakeColor(166, 202, 240);

// Returns count captions numbered from first; for example ("トラック ", 0, 100) gives "トラック 0" through
// "トラック 99". A count of 0 or less gives an empty list.
std::vector<std::string> Numbered(const std::string& prefix, int first, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(first + i));
  return texts;
}

}  // namespace

TFrameMusicAliasSync::TFrameMusicAliasSync(QWidget* parent) : QWidget(parent) {
  FExecute = new QPushButton("AviUtl2に反映", this);
  FExecute->setObjectName("btnExecute");
  FExecute->setFixedHeight(25);
  FConfig = new TConfigPanel(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FExecute);
  layout->addWidget(FConfig, 1);
  connect(FExecute, &QPushButton::clicked, this, [this] { RunGuarded([this] { Execute(); }); });
  // There is no separate save step: each grid change writes the page's settings.
  FConfig->OnChange = [this](TConfigPanel*) { FPage.Save(); };
  // The file editor's dialog offers alias files; set whenever the grid creates it.
  FConfig->ListView()->OnSettingInstance = [](TListViewEditPlugin* instance) {
    // Folder editors are left alone; only a plain file editor gets the alias filter and default
    // extension.
    if (auto* file = dynamic_cast<TListViewEditOpenFileDialog*>(instance);
        file && !dynamic_cast<TListViewEditOpenFolderDialog*>(instance)) {
      file->OpenDialog().Filter = "エリアスファイル (*.Object *.object)";
      file->OpenDialog().DefaultExt = "Object";
    }
  };
  PrepareGrid();
}

void TFrameMusicAliasSync::PrepareGrid() {
  TListViewRTTI* grid = FConfig->ListView();
  TListViewRowItem* track = grid->GetRTTINames("TrackIndex");
  track->AddCaption("トラック", "同期トラックを設定", kRowColor, CellEditorId::ComboIndex);
  // The captions count from 0, so combo position i reads "トラック i".
  track->Strings().Assign(Numbered("トラック ", 0, 100));
  TListViewRowItem* style = grid->GetRTTINames("SyncStyle");
  style->AddCaption("同期モード", "同期の種類を設定", kRowColor, CellEditorId::ComboIndex);
  style->Strings().Assign({"テンポ"});
  grid->GetRTTINames("AliasSyncFile")
      ->AddCaption("オブジェクト", "同期させるオブジェクトを設定", kRowColor, CellEditorId::File);
  TListViewRowItem* layer = grid->GetRTTINames("AliasSyncLayer");
  layer->AddCaption("配置レイヤー", "オブジェクト配置レイヤー", kRowColor, CellEditorId::ComboIndex);
  // The layer captions count from 1 while combo positions count from 0, so position 0 reads "レイヤー
  // 1".
  layer->Strings().Assign(Numbered("レイヤー ", 1, 100));
}

void TFrameMusicAliasSync::Execute() {
  // A false result with an empty refusal raises nothing. Only a reason given by the page becomes
  // an error, which RunGuarded shows to the user from the button.
  if (!FPage.Execute() && !FPage.Refusal().empty()) throw std::runtime_error("AviUtl2反映失敗: " + FPage.Refusal());
}

void TFrameMusicAliasSync::ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project) {
  FPage.ShowItem(projectsFolder, project);
  FConfig->ShowConfig(&FPage.Config());
  // The config is already in the grid when a read error is thrown, so what was loaded stays
  // visible while the error is shown.
  ThrowReadError(FPage.Config());
}

}  // namespace p2
