/*
 * Builds the hover sub-menu from rows, each a TToolbarIconItem at the left and a QLabel showing a
 * check mark and the caption. A click on either part reaches the row's Click, which passes the
 * row's tag; AddCaption sets that tag to the row's position. The menu then hides and reports
 * through OnMenuHide and OnButtonClick. Relayout stacks the rows at the width of the widest one
 * and sizes the window around them.
 */
#include "foundation/ui/ToolbarCaptionSubs.h"

#include <QFrame>
#include <QMouseEvent>

#include <algorithm>

#include "foundation/ui/ToolbarMetrics.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TToolbarCaptionSubItem::TToolbarCaptionSubItem(QWidget* parent) : QWidget(parent) {
  FIcon = new TToolbarIconItem(this);
  // The row drives the icon's hover picture.
  FIcon->SetIsHoverEnabled(false);
  // The icon's own click arguments are dropped; the row reports its tag instead.
  FIcon->OnClickEx = [this](TToolbarIconItem*, int) { Click(); };
  FCaptionPanel = new QLabel(this);
  FCaptionPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Mouse releases on the label reach the row through eventFilter.
  FCaptionPanel->installEventFilter(this);
  // The row is 24 pixels high until Setup gives it another height.
  resize(width(), 24);
  UpdateCaption();
}

void TToolbarCaptionSubItem::Setup(TImageList* images, int imageIndex, const std::string& caption, int tag,
                                   int height) {
  FCaption = caption;
  FTagValue = tag;
  resize(width(), height);
  FIcon->SetImages(images);
  // The icon is a square of the row height.
  FIcon->SetIcon(imageIndex, height, height);
  UpdateCaption();
}

void TToolbarCaptionSubItem::SetCaptionText(const std::string& caption) {
  FCaption = caption;
  UpdateCaption();
}

void TToolbarCaptionSubItem::SetChecked(bool checked) {
  FChecked = checked;
  UpdateCaption();
}

void TToolbarCaptionSubItem::SetHover(bool hover) {
  FIsHover = hover;
  FIcon->SetIsHover(hover);
  UpdateCaption();
}

void TToolbarCaptionSubItem::UpdateCaption() {
  // An unchecked row gets a full-width blank where the mark would be, so the caption does not
  // start right at the label's edge.
  const QString mark = FChecked ? QStringLiteral("● ") : QStringLiteral("　 ");
  FCaptionPanel->setText(mark + QString::fromStdString(FCaption));
  // clToolbarHover is a blue-high colour number, hence ColorFromBgr.
  const QColor color = FIsHover ? ColorFromBgr(clToolbarHover) : ToolbarNormalColor();
  SetToolbarBackground(this, color);
  SetToolbarBackground(FCaptionPanel, color);
  // Called directly to re-place the icon and label after the text changes; the handler ignores its
  // argument.
  resizeEvent(nullptr);
}

int TToolbarCaptionSubItem::RequiredWidth() const {
  return SubMenuRowRequiredWidth(height(), FCaptionPanel->fontMetrics().horizontalAdvance(FCaptionPanel->text()));
}

void TToolbarCaptionSubItem::resizeEvent(QResizeEvent*) {
  const int rowHeight = height();
  FIcon->setGeometry(0, 0, rowHeight, rowHeight);
  const int textWidth = FCaptionPanel->fontMetrics().horizontalAdvance(FCaptionPanel->text());
  // The label starts right of the icon, at SubMenuCaptionLeft of the row height.
  FCaptionPanel->setGeometry(SubMenuCaptionLeft(rowHeight), 0, SubMenuCaptionWidth(textWidth), rowHeight);
}

void TToolbarCaptionSubItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  SetHover(true);
}

void TToolbarCaptionSubItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SetHover(false);
}

bool TToolbarCaptionSubItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCaptionPanel && event->type() == QEvent::MouseButtonRelease) {
    RunGuarded([this] { Click(); });
    // Returning true consumes the release, so the label does not handle it further; RunGuarded
    // reports anything the click handlers throw.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TToolbarCaptionSubItem::Click() {
  if (OnItemClick) OnItemClick(this, FTagValue);
}

TToolbarCaptionSubs::TToolbarCaptionSubs(QWidget* parent) : TFormNonActive(parent) {
  FPanel = new QFrame(this);
  FPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FPanel->setLineWidth(1);
}

TToolbarCaptionSubItem* TToolbarCaptionSubs::AddCaption(int imageIndex, const std::string& caption, bool checked) {
  auto* row = new TToolbarCaptionSubItem(FPanel);
  row->SetChecked(checked);
  row->OnItemClick = [this](QObject*, int tag) { RowClicked(tag); };
  // The tag is Count() before the push, so the first row gets 0. FImages and FItemHeight are read
  // now, so later changes to them do not reach existing rows.
  row->Setup(FImages, imageIndex, caption, Count(), FItemHeight);
  row->show();
  FItems.push_back(row);
  Relayout();
  return row;
}

void TToolbarCaptionSubs::Relayout() {
  // resize below raises resizeEvent, which calls Relayout again; the flag stops that inner call.
  if (FRelayouting) return;
  FRelayouting = true;
  int rowWidth = 0;
  for (const auto* row : FItems) rowWidth = std::max(rowWidth, row->RequiredWidth());
  // Rows start at (2, 2). Two rows of height 24 whose widest row needs 100 give a window of 108 by
  // 55.
  int y = 2;
  for (auto* row : FItems) {
    row->setGeometry(2, y, rowWidth, row->height());
    y += row->height();
  }
  resize(rowWidth + 8, y + 5);
  FPanel->setGeometry(rect());
  FRelayouting = false;
}

bool TToolbarCaptionSubs::IsHover() const {
  return FIsHover || std::any_of(FItems.begin(), FItems.end(), [](const auto* row) { return row->IsHover(); });
}

void TToolbarCaptionSubs::SetHover(bool hover) {
  // Only a change is reported. OnHoverChanged receives the combined IsHover, which stays true
  // while a row is hovered.
  if (FIsHover == hover) return;
  FIsHover = hover;
  DoHoverChanged();
}

void TToolbarCaptionSubs::DoHoverChanged() {
  if (OnHoverChanged) OnHoverChanged(this, IsHover());
}

void TToolbarCaptionSubs::DoMenuHide() {
  if (OnMenuHide) OnMenuHide(this);
}

void TToolbarCaptionSubs::RowClicked(int tag) {
  // The window hides before the callbacks run, so handlers see the menu closed.
  hide();
  DoMenuHide();
  if (OnButtonClick) OnButtonClick(this, tag);
}

void TToolbarCaptionSubs::resizeEvent(QResizeEvent* event) {
  TFormNonActive::resizeEvent(event);
  Relayout();
}

void TToolbarCaptionSubs::enterEvent(QEnterEvent* event) {
  TFormNonActive::enterEvent(event);
  RunGuarded([this] { SetHover(true); });
}

void TToolbarCaptionSubs::leaveEvent(QEvent* event) {
  TFormNonActive::leaveEvent(event);
  RunGuarded([this] { SetHover(false); });
}

}  // namespace p2
