/*
 * Builds the settings page: a property grid over the TSerifConfigItem passed to ShowItem, with two
 * gap fields typed as text and a line-break position picked from a list. The three grid callbacks
 * share the frame's fields: OnChanging keeps the old number, OnChange keeps the edited row name
 * and text, and OnDataChange checks the gap and notifies the owner.
 */
#include "dialogue/ui/FrameSerifConfig.h"

#include <QVBoxLayout>

#include <stdexcept>

#include "dialogue/ui/SerifPropertyGrid.h"
#include "foundation/NumberText.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameSerifConfig::TFrameSerifConfig(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = MakeSerifGrid(this, {{"SecStart", "セリフ前(秒)", "セリフの前の空白の長さ", 0xf0caa6, CellEditorId::Text},
                               {"SecEnd", "セリフ後(秒)", "セリフの後の空白の長さ", 0xf0caa6, CellEditorId::Text},
                               {"EnterPos", "改行位置", "セリフの改行位置", 0xc0dcc0, CellEditorId::ComboObject}});
  // Choice 0 means no automatic line break; choices 1 to 100 carry their own number as the value.
  TRowStrings& positions = FGrid->GetRTTINames("EnterPos")->Strings();
  positions.Add("自動改行なし", 0);
  for (int i = 1; i <= 100; ++i) positions.Add(std::to_string(i), i);
  layout->addWidget(FGrid);
  // The value before editing is kept so a rejected gap can be put back; text that does not parse
  // is kept as 0.
  FGrid->OnChanging = [this](TListViewEdit*, std::string& value, int, int) {
    FOldValue = ParseFloat(value).value_or(0);
  };
  FGrid->OnChange = [this](TListViewEdit*, const std::string& text, int, int index) {
    FEditedRow = GridRowName(*FGrid, index);
    FEditedText = text;
  };
  FGrid->OnDataChange = [this](TListViewRTTI*) {
    RunGuarded([this] {
      RefuseNonNumber();
      // OnEnterPosChange fires only for the line-break row, before the general OnChange; when
      // RefuseNonNumber throws, neither of them fires.
      if (FEditedRow == "EnterPos" && OnEnterPosChange) OnEnterPosChange(this);
      if (OnChange) OnChange(this);
    });
  };
}

void TFrameSerifConfig::ShowItem(TSerifConfigItem* config) {
  FConfig = config;
  FGrid->LoadFromObject(config);
}

void TFrameSerifConfig::RefuseNonNumber() {
  // Only SecStart and SecEnd are checked; for any other row, or with no settings shown, the
  // function returns at once.
  double* gap = !FConfig                   ? nullptr
                : FEditedRow == "SecStart" ? &FConfig->SecStart
                : FEditedRow == "SecEnd"   ? &FConfig->SecEnd
                                           : nullptr;
  if (!gap || ParseFloat(FEditedText)) return;
  *gap = FOldValue;
  FGrid->LoadFromObject(FConfig);
  const char* caption = FEditedRow == "SecStart" ? "セリフ前(秒)" : "セリフ後(秒)";
  throw std::runtime_error(std::string(caption) + "には秒数を数値で入力してください: " + FEditedText);
}

}  // namespace p2
