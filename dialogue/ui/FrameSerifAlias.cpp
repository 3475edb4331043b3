/*
 * Builds the display page: a one-row list that serves as a drag source, above a property grid that
 * edits the page's own TSerifAliasItem. Starting a drag from the row asks MakeSerifOutputAlias for
 * a file built from the chosen LayerSerif and hands that path to the drag. ShowList refills the
 * single row, selects it and reloads the grid from the item.
 */
#include "dialogue/ui/FrameSerifAlias.h"

#include <QLabel>
#include <QVBoxLayout>

#include "dialogue/AviUtl2Serif.h"
#include "dialogue/ui/SerifDragShellFile.h"
#include "dialogue/ui/SerifPropertyGrid.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListBoxEdit.h"

namespace p2 {

// Publishes LayerSerif under the same name that the grid row and GetRTTINames look up below.
void TSerifAliasItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("LayerSerif", &TSerifAliasItem::LayerSerif);
}

TFrameSerifAlias::TFrameSerifAlias(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* caption = new QLabel(this);
  caption->setTextFormat(Qt::PlainText);
  caption->setText(QStringLiteral("AviUtl2へD&Dでセリフ表示を送る"));
  caption->setContentsMargins(4, 4, 4, 4);
  FListBox = new TListBoxEditColor(this);
  FListBox->SetItemHeight(24);
  FListBox->setMaximumHeight(60);
  FGrid = MakeSerifGrid(
      this, {{"LayerSerif", "参照レイヤー", "参照するセリフレイヤーを指定", 0xf0caa6, CellEditorId::ComboObject}});
  AddLayerChoices(*FGrid->GetRTTINames("LayerSerif"), 1);
  layout->addWidget(caption);
  layout->addWidget(FListBox);
  layout->addWidget(FGrid, 1);
  FDrag = new TSerifDragShellFile(this);
  FDrag->Attach(FListBox);
  // The file list is cleared first, so an empty name from MakeSerifOutputAlias leaves the drag
  // with no files at all.
  FDrag->OnDragRequest = [this](TDragShellFile*, std::vector<std::string>& files) {
    files.clear();
    const std::string file = MakeSerifOutputAlias(FItem.LayerSerif);
    if (!file.empty()) files.push_back(file);
  };
}

void TFrameSerifAlias::ShowList() {
  FListBox->clear();
  FListBox->AddRow("セリフ表示");
  FListBox->SetItemIndex(0);
  FGrid->LoadFromObject(&FItem);
}

}  // namespace p2
