/*
 * Declares the property-grid rows for each list kind and fills the grid for one entry. Each kind's
 * rows live in a function-local static table built on first use, so RowsOf can hand out pointers
 * that stay valid. PrepareExplorerConfig hides the FileName and Name rows and gives each listed
 * row its caption, hint, colour, editor and choices. It then loads the entry and sets the fixed
 * width.
 */
#include "explorer/ui/ExplorerConfigGrid.h"

#include <vector>

#include "explorer/ExplorerHistList.h"
#include "foundation/ui/CellEditorValues.h"

namespace p2 {
namespace {

// Width passed to SetFixedWidth once the entry is loaded.
constexpr int kFixedWidth = 100;

// One grid row. Name is the property looked up with GetRTTINames, and Choices, when given, are
// added in table order to the row's string list.
struct TConfigRow {
  const char* Name;
  const char* Caption;
  const char* Hint;
  TColor Color;
  int Editor;
  std::vector<std::string> Choices;
};

const std::vector<TConfigRow>& PictureRows() {
  // Group is marked Hidden, so PrepareExplorerConfig hides that row and gives it no caption.
  static const std::vector<TConfigRow> rows = {
      {"Group", "", "", clBtnFace, CellEditorId::Hidden, {}},
      {"X", "X", "", clSkyBlue, CellEditorId::Text, {}},
      {"Y", "Y", "", clSkyBlue, CellEditorId::Text, {}},
      {"Z", "Z", "", clSkyBlue, CellEditorId::Text, {}},
      {"CenterX", "中心X", "", clMoneyGreen, CellEditorId::Text, {}},
      {"CenterY", "中心Y", "", clMoneyGreen, CellEditorId::Text, {}},
      {"CenterZ", "中心Z", "", clMoneyGreen, CellEditorId::Text, {}},
      {"RotateX", "X軸回転", "", clPink, CellEditorId::Text, {}},
      {"RotateY", "Y軸回転", "", clPink, CellEditorId::Text, {}},
      {"RotateZ", "Z軸回転", "", clPink, CellEditorId::Text, {}},
      {"Scale", "拡大率", "", clSkyBlue, CellEditorId::Text, {}},
      {"AspectRatio", "縦横比", "", clSkyBlue, CellEditorId::Text, {}},
      {"Transparent", "透明度", "", clSkyBlue, CellEditorId::Text, {}},
      {"BlendMode", "合成モード", "", clBtnFace, CellEditorId::Text, {}},
  };
  return rows;
}

const std::vector<TConfigRow>& SoundRows() {
  static const std::vector<TConfigRow> rows = {
      {"Volume", "音量", "音声ファイルの音量を設定", clSkyBlue, CellEditorId::Text, {}},
      {"Pan", "位置", "再生位置（左右バランス）を設定", clMoneyGreen, CellEditorId::Text, {}},
      {"PlaySpeed", "早さ", "音声の再生速度", clBtnFace, CellEditorId::Text, {}},
      {"PlayLoop", "ループ", "音声のループ設定", clBtnFace, CellEditorId::Bool, {"しない", "する"}},
      {"Track", "トラック", "", clBtnFace, CellEditorId::Text, {}},
      {"FadeMode",
       "フェード種類",
       "フェードインフェードアウトを設定",
       clPink,
       CellEditorId::ComboIndex,
       {"しない", "フェードイン", "フェードアウト", "フェードインアウト"}},
      {"FadeIn", "フェードイン(秒)", "フェードイン時間を設定", clPink, CellEditorId::Text, {}},
      {"FadeOut", "フェードアウト(秒)", "フェードアウト時間を設定", clPink, CellEditorId::Text, {}},
  };
  return rows;
}

const std::vector<TConfigRow>& AliasRows() {
  // The alias entry has no Text setting: the row shows nothing and keeps no edit.
  static const std::vector<TConfigRow> rows = {
      {"Text", "テキスト", "オブジェクトのテキスト設定", clSkyBlue, CellEditorId::Text, {}},
  };
  return rows;
}

const std::vector<TConfigRow>* RowsOf(int style) {
  switch (style) {
    case esPicture:
      return &PictureRows();
    case esSound:
      return &SoundRows();
    case esAlias:
      return &AliasRows();
    // Normal and any other unknown style have no rows.
    default:
      return nullptr;
  }
}

}  // namespace

void PrepareExplorerConfig(TListViewRTTI& grid, int style, TExplorerFileItem* entry) {
  // Each call starts from an empty grid, then loads either nothing or the entry.
  grid.Clear();
  const std::vector<TConfigRow>* rows = RowsOf(style);
  if (!rows) {
    // With no rows the grid still loads nullptr, so it shows no object.
    grid.LoadFromObject(nullptr);
    return;
  }
  // These two rows are hidden for every kind that has rows.
  grid.GetRTTINames("FileName")->EditType = CellEditorId::Hidden;
  grid.GetRTTINames("Name")->EditType = CellEditorId::Hidden;
  for (const TConfigRow& row : *rows) {
    TListViewRowItem* item = grid.GetRTTINames(row.Name);
    if (row.Editor == CellEditorId::Hidden) {
      item->EditType = CellEditorId::Hidden;
      continue;
    }
    // Only rows not marked Hidden get a caption, and their choices follow it.
    item->AddCaption(row.Caption, row.Hint, row.Color, row.Editor);
    for (const std::string& choice : row.Choices) item->Strings().Add(choice);
  }
  grid.LoadFromObject(entry);
  grid.SetFixedWidth(kFixedWidth);
}

}  // namespace p2
