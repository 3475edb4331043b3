/*
 * Character list frame: a toolbar over a thumbnail report view of a TCharaList passed to ShowList,
 * which this frame does not own. Registering goes through DropANMFiles, which then selects the
 * first new row and reports it through OnListClick. Unregistering asks Confirm, removes rows from
 * the list and the view at the planned indexes, and saves the list. Confirm and AskFiles are plain
 * members, so the question and file dialog can be answered without a user. A drag writes an alias
 * file built from the selected character.
 */
#include "character/ui/CharaListViewFrame.h"

#include <QFileDialog>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

#include "character/AliasManagerObjectPsd.h"
#include "character/CharaList.h"
#include "character/ui/CharaPSDListView.h"
#include "character/ui/CharaToolButtons.h"
#include "character/ui/CharaUnregister.h"
#include "editor/AliasManager.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameListViewChara::TFrameListViewChara(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = MakeCharaToolBar(this);
  AddCharaToolButton(ToolBar1, "tbFileOpen", "開く", nullptr, QStyle::SP_DialogOpenButton, [this] { FileOpen(); });
  AddCharaToolButton(ToolBar1, "tbDelete", "解除", "登録を解除", QStyle::SP_TrashIcon, [this] { Unregister(); });
  AddCharaToolButton(ToolBar1, "tbUp", "上へ", "上へ移動", QStyle::SP_ArrowUp, [this] { FListView->ItemUp(); });
  AddCharaToolButton(ToolBar1, "tbDown", "下へ", "下へ移動", QStyle::SP_ArrowDown, [this] { FListView->ItemDown(); });
  AddCharaToolButton(ToolBar1, "tbFaceRefresh", "取得", "表情を再度取得", QStyle::SP_BrowserReload, [this] {
    if (OnElementReLoad) OnElementReLoad(this);
  });
  AddCharaToolButton(ToolBar1, "tbRefresh", "更新", "サムネイル表示を更新", QStyle::SP_BrowserReload,
                     [this] { FListView->Refresh(); });
  layout->addWidget(ToolBar1);
  FListView = new TCharaPSDListView(this);
  FListView->SetMultiSelect(true);
  FListView->SetEnableShorcut(InsideEditorFlag);
  // The Delete key takes the same confirmed path as the button.
  FListView->OnDeleteRequest = [this] { Unregister(); };
  // Files dropped on the view get the same follow-up as the file dialog: the first new row is
  // chosen and refusals are reported.
  FListView->OnFilesDropped = [this](QObject*, bool) { ChooseAdded(); };
  layout->addWidget(FListView, 1);
  FDrag = AttachFileDrag(this, FListView, [this] { return MakeDragFile(); });
  Confirm = [this](const std::string& caption) { return TFormConfirmDialog(this).Execute(caption); };
  AskFiles = [this] {
    std::vector<std::string> files;
    for (const QString& file : QFileDialog::getOpenFileNames(this)) files.push_back(file.toStdString());
    return files;
  };
  connect(FListView->ReportView(), &QAbstractItemView::clicked, this,
          [this] { RunGuarded([this] { ListClicked(); }); });
}

TFrameListViewChara::~TFrameListViewChara() = default;

TCharaItem* TFrameListViewChara::CharaAt(int row) const {
  // Returns null without a list or for a row outside it, for example -1 when nothing is selected.
  return FCharas != nullptr && row >= 0 && row < FCharas->Count() ? (*FCharas)[row] : nullptr;
}

void TFrameListViewChara::ShowList(TCharaList* charas) {
  FCharas = charas;
  FListView->ShowList(charas);
}

int TFrameListViewChara::ItemIndex() const { return FListView->ItemIndex(); }
void TFrameListViewChara::SetItemIndex(int index) { FListView->SetItemIndex(index); }

void TFrameListViewChara::SetThumbnailSize(int width, int height) {
  FListView->SetThumbnailSize(TViewStyle::vsReport, height, width, true);
}

bool TFrameListViewChara::DropANMFiles(const std::vector<std::string>& fileNames) {
  const bool added = FListView->DropANMFiles(fileNames);
  // This runs even when nothing was added, so refused files still raise ChooseAdded's error. The
  // return below is then never reached.
  ChooseAdded();
  return added;
}

void TFrameListViewChara::ChooseAdded() {
  const int row = FListView->FirstAddedRow();
  // FirstAddedRow may be out of range when nothing was added. CharaAt then gives null and the
  // selection stays as it was.
  if (CharaAt(row) != nullptr) {
    SetItemIndex(row);
    ListClicked();
  }
  std::string refused = FListView->RefusedMessage();
  if (refused.empty()) return;
  while (!refused.empty() && refused.back() == '\n') refused.pop_back();
  // This is thrown only after the selection, so the accepted characters are already chosen when
  // the caller gets the report.
  throw std::runtime_error(refused);
}

void TFrameListViewChara::FileOpen() {
  // A cancelled dialog gives an empty list, which is handled like a drop of nothing.
  if (AskFiles) DropANMFiles(AskFiles());
}

void TFrameListViewChara::ListClicked() {
  TCharaItem* chara = CharaAt(ItemIndex());
  if (chara == nullptr) return;
  setToolTip(QString::fromStdString(chara->Name));
  if (OnListClick) OnListClick(this, chara);
}

void TFrameListViewChara::Unregister() {
  // Nothing happens without a list, without a Confirm function, or unless the answer is mrOk.
  if (FCharas == nullptr || !Confirm || Confirm("削除しますか？") != mrOk) return;
  std::vector<int> selected;
  for (int row = 0; row < FListView->ItemCount(); ++row)
    if (FListView->Selected(row)) selected.push_back(row);
  // Rows are deleted one by one at the indexes the plan gives. The plan's order must therefore
  // allow for the shift each deletion causes in later rows.
  const TCharaUnregisterPlan plan = PlanCharaUnregister(*FCharas, selected);
  if (plan.Rows.empty()) return;
  for (size_t i = 0; i < plan.Rows.size(); ++i) {
    const int row = plan.Rows[i];
    // The file data goes first, while the item is still in the list.
    if (plan.DeleteFiles[i]) (*FCharas)[row]->DeleteFileData();
    FCharas->Delete(row);
    FListView->DeleteItem(row);
  }
  // The save runs inside RunGuarded, so the selection and OnListClick below still run.
  RunGuarded([this] { FCharas->SaveToFile(); });
  SetItemIndex(plan.NextRow);
  // NextRow may lie outside the shrunken list, in which case OnListClick gets null.
  if (OnListClick) OnListClick(this, CharaAt(plan.NextRow));
}

std::string TFrameListViewChara::MakeDragFile() {
  const TCharaItem* chara = CharaAt(ItemIndex());
  if (chara == nullptr) return {};
  // Default settings, whatever set-ups the character has.
  TCharaPSDItem setUp;
  setUp.Base().PSDFile = chara->FileName;
  TAliasManager& alias = AliasManager();
  // The shared alias manager is reset before use, so objects from an earlier use are not written
  // with this one.
  alias.SetObjectName("");
  alias.Clear();
  auto* object = alias.Add<TAliasManagerObjectPsd>();
  object->PSDConfig = &setUp;
  object->Elements = nullptr;
  alias.SaveToAlias();
  // The object kept only a pointer to the set-up that goes now.
  alias.Clear();
  return alias.FileName;
}

void TFrameListViewChara::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Column 0 takes the new width and the horizontal bar is hidden, so the list does not scroll
  // sideways.
  FListView->AutoAdjustColumnWidth(0);
  FListView->SetHorzScrollBarVisible(false);
}

}  // namespace p2
