/*
 * Shows a TPSDElementList in an editable list box, keeps the list rows and the list entries in the
 * same order, and reports picks and changes through OnListClick and OnChange. ShowList must come
 * first. Until then FElements is null, so ElementAt returns null and Move does nothing. Moving a
 * row also exchanges the two entries in the element list. Renaming a row sets the element's
 * caption and the row text. OnChange fires only after a move that took place or after a rename of
 * an existing element.
 */
#include "character/ui/CharaPSDElementFrame.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "character/PSDImageElementList.h"
#include "character/ui/CharaListBoxRows.h"
#include "character/ui/CharaToolButtons.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFramePSDElementList::TFramePSDElementList(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = MakeCharaToolBar(this);
  // The buttons act only inside the editor; the keys always.
  AddCharaToolButton(ToolBar1, "tbUp", "上へ", "上へ移動", QStyle::SP_ArrowUp, [this] {
    if (InsideEditorFlag) ItemUp();
  });
  AddCharaToolButton(ToolBar1, "tbDown", "下へ", "下へ移動", QStyle::SP_ArrowDown, [this] {
    if (InsideEditorFlag) ItemDown();
  });
  layout->addWidget(ToolBar1);
  FListBox = new TListBoxEditColor(this);
  FListBox->SetItemHeight(kRowHeight);
  layout->addWidget(FListBox, 1);
  // The filter lets eventFilter pass the list box's events to ListBoxShortcut first; when it
  // returns true, the event goes no further.
  FListBox->installEventFilter(this);
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  connect(FListBox, &QListWidget::itemClicked, this,
          [this] { RunGuarded([this] { FireListClick(ElementAt(FListBox->ItemIndex())); }); });
  connect(FListBox, &QListWidget::itemDoubleClicked, this, [this] { FListBox->BeginEdit(FListBox->ItemIndex()); });
  // Runs after an in-place edit of a row. A row with no element is ignored, and so is any row
  // before ShowList.
  FListBox->OnEdited = [this](TListBoxEdit*, int row, std::string& text) {
    TPSDElementItem* element = ElementAt(row);
    if (element == nullptr) return;
    element->SetCaption(text);
    FListBox->SetRowText(row, text);
    if (OnChange) OnChange(this);
  };
}

TPSDElementItem* TFramePSDElementList::ElementAt(int row) const {
  // Checks bounds against the element list, not the list box: row -1 (nothing selected), a row
  // past the end, or any row while no list is shown gives null.
  return FElements != nullptr && row >= 0 && row < FElements->Count() ? (*FElements)[row] : nullptr;
}

void TFramePSDElementList::FireListClick(TPSDElementItem* element) {
  if (OnListClick) OnListClick(this, element);
}

void TFramePSDElementList::ShowList(TPSDElementList* elements) {
  FElements = elements;
  // Repaints are held back while the rows are rebuilt, then turned on again.
  FListBox->setUpdatesEnabled(false);
  FListBox->clear();
  if (elements != nullptr)
    for (const auto& element : *elements) FListBox->AddRow(element->GetCaption(), element.get());
  FListBox->setUpdatesEnabled(true);
  // The first row is both selected and reported, so listeners see the element the list shows. An
  // empty or null list reports null.
  if (FListBox->count() > 0) {
    FListBox->SetItemIndex(0);
    FireListClick(ElementAt(0));
  } else {
    FireListClick(nullptr);
  }
}

void TFramePSDElementList::ItemUp() { Move(-1); }
void TFramePSDElementList::ItemDown() { Move(1); }

void TFramePSDElementList::Move(int delta) {
  if (FElements == nullptr) return;
  const bool moved =
      MoveListBoxRow(*FListBox, FElements->Count(), delta, [this](int a, int b) { FElements->Exchange(a, b); });
  if (moved && OnChange) OnChange(this);
}

bool TFramePSDElementList::eventFilter(QObject* watched, QEvent* event) {
  if (ListBoxShortcut(*FListBox, FShortcuts, watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace p2
