/*
 * Shows one row per element of the held element list: a fixed-width caption and a drop-down with
 * the no-part entry first, then the element's parts. ShowFaces deletes the old rows, builds new
 * ones from FElements and sets each drop-down from the expression through FaceChoiceIndex.
 * FLoading blocks RowChanged while it does this. After that, each user choice goes through
 * RowChanged, which stores the part under the row's caption and then calls OnChange. Without
 * SetFaces, every drop-down starts at the no-part entry and no choice is stored.
 */
#include "character/ui/FaceElementEditPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "character/ui/FaceChoices.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {
// Entry 0 of every drop-down; RowChanged stores an empty part name for it, not this text.
const char* const kNoPart = "(なし)";
}

TFaceElementEditPanel::TRowPanel::TRowPanel(QWidget* parent, const TPSDElementItem& element, int index)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FLabelPanel = new QLabel(QString::fromStdString(element.GetCaption()), this);
  FLabelPanel->setFixedWidth(kLabelWidth);
  FLabelPanel->setContentsMargins(4, 0, 4, 0);
  FComboBox = new QComboBox(this);
  FComboBox->setEditable(false);
  FComboBox->addItem(QString::fromUtf8(kNoPart));
  for (const auto& part : element.Parts()) FComboBox->addItem(QString::fromStdString(part->GetCaption()));
  FComboBox->setProperty("tag", index);
  layout->addWidget(FLabelPanel);
  layout->addWidget(FComboBox, 1);
  // The row is exactly as tall as the drop-down wants, so rows stack with no gaps in the
  // zero-spacing column.
  setFixedHeight(FComboBox->sizeHint().height());
}

TFaceElementEditPanel::TFaceElementEditPanel(QWidget* parent)
    : QWidget(parent), FElements(std::make_unique<TPSDElementList>()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollBox->setWidgetResizable(true);
  FRows = new QWidget();
  FRowLayout = new QVBoxLayout(FRows);
  FRowLayout->setContentsMargins(0, 0, 0, 0);
  FRowLayout->setSpacing(0);
  // The trailing stretch keeps the rows packed at the top; ShowFaces inserts rows in front of it
  // by index.
  FRowLayout->addStretch(1);
  FScrollBox->setWidget(FRows);
  layout->addWidget(FScrollBox);
}

TFaceElementEditPanel::~TFaceElementEditPanel() = default;

void TFaceElementEditPanel::SetElements(const TPSDElementList& elements) { FElements->Assign(elements); }

void TFaceElementEditPanel::ShowFaces() {
  FLoading = true;
  // Painting is paused while rows are deleted and rebuilt, so the column is not repainted once per
  // row.
  FRows->setUpdatesEnabled(false);
  // Deleting a row widget also takes it out of the layout and drops its signal connection.
  for (TRowPanel* row : FRowList) delete row;
  FRowList.clear();
  int index = 0;
  for (const auto& element : *FElements) {
    auto* row = new TRowPanel(FRows, *element, index);
    // Inserting at `index` places rows in element order, ahead of the stretch added in the
    // constructor.
    FRowLayout->insertWidget(index, row);
    // The index is captured by value. The setCurrentIndex call in the next loop fires this signal,
    // but RowChanged ignores it because FLoading is still true.
    connect(row->FComboBox, &QComboBox::currentIndexChanged, this, [this, index] { RowChanged(index); });
    FRowList.push_back(row);
    ++index;
  }
  for (TRowPanel* row : FRowList) {
    std::vector<std::string> entries;
    for (int i = 0; i < row->FComboBox->count(); ++i) entries.push_back(row->FComboBox->itemText(i).toStdString());
    // The entries are the drop-down texts with the no-part text at 0, so the returned index can be
    // passed straight to setCurrentIndex; without an expression it is 0.
    const int choice = FFaces ? FaceChoiceIndex(*FFaces, row->FLabelPanel->text().toStdString(), entries) : 0;
    row->FComboBox->setCurrentIndex(choice);
  }
  FRows->setUpdatesEnabled(true);
  FLoading = false;
}

void TFaceElementEditPanel::RowChanged(int index) {
  // Ignores signals raised during ShowFaces, choices made with no expression, and out-of-range
  // rows.
  if (FLoading || FFaces == nullptr || index < 0 || index >= RowCount()) return;
  const TRowPanel* row = FRowList[static_cast<size_t>(index)];
  const int choice = row->FComboBox->currentIndex();
  // Choice 0 is the no-part entry and is stored as an empty string; any other choice stores the
  // part's caption under the row's caption.
  const std::string part = choice > 0 ? row->FComboBox->currentText().toStdString() : std::string();
  StoreFaceChoice(*FFaces, row->FLabelPanel->text().toStdString(), part);
  if (OnChange) RunGuarded([this] { OnChange(this); });
}

}  // namespace p2
