/*
 * Shows one element's parts as a list whose rows carry level badges, and edits that list in place.
 * ShowList points the frame and its list box at a config, an element name and a parts collection,
 * and each row keeps a raw pointer into that collection, so anything that destroys parts must
 * clear the rows first. A click sets the part on the PSD image and renders it. Moves, reversal and
 * caption edits change the collection and fire OnPartsChange before OnChange, while level changes
 * write into the config and only repaint.
 */
#include "character/ui/CharaPSDPartsFrame.h"

#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/PSDImageElementList.h"
#include "character/ui/CharaListBoxRows.h"
#include "character/ui/CharaToolButtons.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

// A round badge with a short label: blue for the eyes, red for the talk
// mouth, green for the song mouth.
QPixmap LevelIcon(const QColor& colour, const QString& label) {
  // The badge is kRowHeight square, and its circle and text rectangles assume 24 pixels, so with
  // rows of kRowHeight, as the frame sets them, DrawItem paints it without scaling.
  QPixmap icon(TFramePSDElementPartsList::kRowHeight, TFramePSDElementPartsList::kRowHeight);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(2, 2, 20, 20));
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, label);
  return icon;
}

// Icon i is drawn for level i, so the label order is the level order.
std::vector<QPixmap> Icons(const QColor& colour, const std::vector<QString>& labels) {
  std::vector<QPixmap> icons;
  for (const QString& label : labels) icons.push_back(LevelIcon(colour, label));
  return icons;
}

void DrawLevelIcon(QPainter& canvas, const QRect& square, const std::vector<QPixmap>& icons, int level, bool selected) {
  // Levels outside the icon list, such as a negative one or 6 for the eyes, draw nothing and leave
  // the striped background showing.
  if (level < 0 || level >= static_cast<int>(icons.size())) return;
  // On a selected row the badge gets a white square under it; when two badges share a square, the
  // second fill covers the first.
  if (selected) canvas.fillRect(square, Qt::white);
  canvas.drawPixmap(square, icons[static_cast<size_t>(level)]);
}

}  // namespace

TListBoxEditPart::TListBoxEditPart(QWidget* parent) : TListBoxEditColor(parent) {
  // Eye and talk levels run 0 to 5 and song levels 0 to 6, with one icon per level.
  FImageListEye = Icons(QColor(0x30, 0x60, 0xC0), {"0", "1", "2", "3", "4", "5"});
  FImageListTalk = Icons(QColor(0xC0, 0x30, 0x50), {"0", "1", "2", "3", "4", "5"});
  FImageListSong = Icons(QColor(0x30, 0x90, 0x40), {"通", "あ", "い", "う", "え", "お", "ん"});
}

void TListBoxEditPart::DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) {
  const auto* part = static_cast<const TPSDElementPart*>(RowObject(index));
  // Rows without a part, or rows drawn before a config is set, fall back to the plain coloured
  // drawing.
  if (part == nullptr || FConfig == nullptr) {
    TListBoxEditColor::DrawItem(canvas, rect, index, selected);
    return;
  }
  canvas.fillRect(rect, StripedRowBrush(index, selected));
  const int side = rect.height();
  const QRect first(rect.left(), rect.top(), side, side);
  const QRect second(rect.left() + side, rect.top(), side, side);
  using TSetting = TPartLevels::TSetting;
  // Levels are looked up by the part's FElementPartIndex rather than by its row number.
  const int32_t number = part->FElementPartIndex;
  DrawLevelIcon(canvas, first, FImageListEye, TPartLevels::LevelOf(*FConfig, TSetting::Eye, number), selected);
  // Eye and talk share the first square, and talk is drawn second, so a part with both levels in
  // range shows only its talk badge.
  DrawLevelIcon(canvas, first, FImageListTalk, TPartLevels::LevelOf(*FConfig, TSetting::Talk, number), selected);
  DrawLevelIcon(canvas, second, FImageListSong, TPartLevels::LevelOf(*FConfig, TSetting::Song, number), selected);
  canvas.setPen(selected ? Qt::white : Qt::black);
  // The caption starts after the two badge squares, 48 pixels in at the 24-pixel row height.
  canvas.drawText(rect.adjusted(2 * side, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  QString::fromStdString(RowText(index)));
}

TFramePSDElementPartsList::TFramePSDElementPartsList(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = MakeCharaToolBar(this);
  AddCharaToolButton(ToolBar1, "tbUp", "上へ", "上へ移動", QStyle::SP_ArrowUp, [this] { ItemUp(); });
  AddCharaToolButton(ToolBar1, "tbDown", "下へ", "下へ移動", QStyle::SP_ArrowDown, [this] { ItemDown(); });
  ToolBar1->addSeparator();
  AddCharaToolButton(ToolBar1, "tbReverce", "反転", "表情の並びを上下逆に", QStyle::SP_BrowserReload,
                     [this] { Reverse(); });
  layout->addWidget(ToolBar1);
  FListBox = new TListBoxEditPart(this);
  FListBox->SetItemHeight(kRowHeight);
  layout->addWidget(FListBox, 1);
  // The filter lets eventFilter see Ctrl+Up and Ctrl+Down on the list box before the list box
  // handles them.
  FListBox->installEventFilter(this);
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  connect(FListBox, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { RowClicked(); }); });
  // A double click starts the in-place edit of the current row.
  connect(FListBox, &QListWidget::itemDoubleClicked, this, [this] { FListBox->BeginEdit(FListBox->ItemIndex()); });
  FListBox->OnEdited = [this](TListBoxEdit*, int row, std::string& text) {
    TPSDElementPart* part = PartAt(row);
    if (part == nullptr) return;
    // A confirmed edit renames the part and copies the text into the row without rebuilding the
    // list, then fires the parts change before the general one.
    part->SetCaption(text);
    FListBox->SetRowText(row, text);
    FirePartsChange();
    FireChange();
  };
}

int TFramePSDElementPartsList::ItemHeight() const { return FListBox->ItemHeight(); }

TPSDElementPart* TFramePSDElementPartsList::PartAt(int row) const {
  // Returns null when there are no parts or the row lies outside them, such as a negative row.
  return FParts != nullptr && row >= 0 && row < FParts->Count() ? (*FParts)[row] : nullptr;
}

void TFramePSDElementPartsList::FireChange() {
  if (OnChange) OnChange(this);
}

void TFramePSDElementPartsList::FirePartsChange() {
  if (OnPartsChange) OnPartsChange(this);
}

void TFramePSDElementPartsList::ShowList(TCharaPSDItem* config, const std::string& element, TPSDElementParts* parts) {
  FConfig = config;
  // The list box keeps its own config pointer for DrawItem's level lookups.
  FListBox->FConfig = config;
  FElement = element;
  FParts = parts;
  // Painting is held off while the rows are rebuilt, and each new row stores a raw pointer to its
  // part.
  FListBox->setUpdatesEnabled(false);
  FListBox->clear();
  if (parts != nullptr)
    for (const auto& part : *parts) FListBox->AddRow(part->GetCaption(), part.get());
  FListBox->setUpdatesEnabled(true);
}

void TFramePSDElementPartsList::RowClicked() {
  TPSDElementPart* part = PartAt(FListBox->ItemIndex());
  if (part == nullptr || FPSDImage == nullptr) return;
  // The element is set to the clicked part's name on the image and rendered before OnListClick
  // fires.
  FPSDImage->SetElementPart(FElement, part->FName);
  FPSDImage->Render();
  if (OnListClick) OnListClick(this);
}

void TFramePSDElementPartsList::ItemUp() { Move(-1); }
void TFramePSDElementPartsList::ItemDown() { Move(1); }

void TFramePSDElementPartsList::Move(int delta) {
  if (FParts == nullptr) return;
  // MoveListBoxRow moves the row and calls Exchange so the parts keep the row order; when it
  // reports no move, nothing fires.
  if (!MoveListBoxRow(*FListBox, FParts->Count(), delta, [this](int a, int b) { FParts->Exchange(a, b); })) return;
  FirePartsChange();
  FireChange();
}

void TFramePSDElementPartsList::Reverse() {
  if (FParts == nullptr) return;
  TPSDElementParts copy;
  // The collection is rebuilt from a copy: for parts A, B, C the loop runs i = 2, 1, 0 and appends
  // copies of C, B, A.
  copy.Assign(*FParts);
  // The rows point at the parts about to go.
  FListBox->clear();
  FParts->Clear();
  for (int i = copy.Count() - 1; i >= 0; --i) FParts->AddNew()->Assign(*copy[i]);
  FirePartsChange();
  FireChange();
  // ShowList builds the rows again from the new parts, replacing the pointers cleared above.
  ShowList(FConfig, FElement, FParts);
  FireChange();
}

void TFramePSDElementPartsList::LevelChange(TPartLevels::TSetting setting, int tag) {
  const TPSDElementPart* part = PartAt(FListBox->ItemIndex());
  if (part == nullptr || FConfig == nullptr) return;
  // The tag is stored against the part's FElementPartIndex, and a repaint is enough because rows
  // read their levels while drawing.
  TPartLevels::Assign(*FConfig, setting, tag, part->FElementPartIndex);
  FListBox->viewport()->update();
  FireChange();
}

void TFramePSDElementPartsList::LevelReset(TPartLevels::TSetting setting) {
  if (FConfig == nullptr) return;
  // Needs no selected part, only a config.
  TPartLevels::Reset(*FConfig, setting);
  FListBox->viewport()->update();
  FireChange();
}

bool TFramePSDElementPartsList::eventFilter(QObject* watched, QEvent* event) {
  // A matched shortcut returns true so the list box never sees that key event.
  if (ListBoxShortcut(*FListBox, FShortcuts, watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace p2
