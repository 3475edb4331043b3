/*
 * Builds a horizontal bar of icon-over-caption buttons and turns their mouse input into click and
 * sub-menu callbacks. TToolbarCaptions creates each TToolbarCaptionItem and gives it the next tag
 * and the sizes from ButtonMetrics, then lays the buttons out left to right. A click on the icon,
 * the caption label or the button body goes to Click, then OnItemClick, then the bar's
 * OnButtonClick. Hovering a button that has sub-menu rows first hides the other buttons' sub-menus
 * through OnSubMenuHide and then shows its own. Leaving starts a one-second timer that hides the
 * sub-menu only once neither it nor the button is hovered. Handlers run their work through
 * RunGuarded, so an exception is reported instead of reaching Qt.
 */
#include "foundation/ui/ToolbarCaptions.h"

#include <QMouseEvent>

#include <algorithm>

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TToolbarCaptionItem::TToolbarCaptionItem(QWidget* parent) : QWidget(parent) {
  FIcon = new TToolbarIconItem(this);
  // The button drives the icon's hover picture: Qt reports no leave when the
  // mouse goes from the button onto its icon.
  FIcon->SetIsHoverEnabled(false);
  // The icon fires OnClickEx on press, and that goes through the same Click as the caption and the
  // button body, so OnItemClick gets this button's tag whichever part was hit.
  FIcon->OnClickEx = [this](TToolbarIconItem*, int) { Click(); };
  FCaptionPanel = new QLabel(this);
  FCaptionPanel->setAlignment(Qt::AlignCenter);
  // The filter lets the button take left releases on the label as clicks; see eventFilter.
  FCaptionPanel->installEventFilter(this);
  // SubMenuTimerTick restarts the timer while the sub-menu is hovered, so hiding waits at least
  // one second after the mouse has left both.
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { SubMenuTimerTick(); }); });
  FSubMenus = new TToolbarCaptionSubs(this);
  SetToolbarBackground(this, ToolbarNormalColor());
}

void TToolbarCaptionItem::Setup(TImageList* images, int imageIndex, const std::string& caption, int tag, int iconHeight,
                                int captionHeight) {
  FCaption = caption;
  FTagValue = tag;
  FIcon->SetTag(tag);
  // Sub-menu rows draw from the bar's pictures too.
  FSubMenus->SetImages(images);
  // A separator keeps its tag and sub-menu images but shows neither icon nor caption, and its
  // width comes from ToolbarSeparatorWidth: an icon height of 40 gives max(4, 5) = 5.
  FIsSeparator = imageIndex == -1;
  if (FIsSeparator) {
    FIcon->hide();
    FCaptionPanel->hide();
    resize(ToolbarSeparatorWidth(iconHeight), iconHeight + captionHeight);
    return;
  }
  FIcon->SetImages(images);
  FIcon->SetIcon(imageIndex, iconHeight, iconHeight);
  FIcon->move(0, 0);
  FCaptionPanel->setText(QString::fromStdString(caption));
  // The label sits right under the square icon and is exactly as wide, so a long caption does not
  // widen the button.
  FCaptionPanel->setGeometry(0, iconHeight, iconHeight, captionHeight);
  resize(iconHeight, iconHeight + captionHeight);
}

void TToolbarCaptionItem::SetCaptionText(const std::string& caption) {
  FCaption = caption;
  FCaptionPanel->setText(QString::fromStdString(caption));
}

TToolbarCaptionSubItem* TToolbarCaptionItem::AddCaption(const std::string& caption, int imageIndex, bool checked) {
  return FSubMenus->AddCaption(imageIndex, caption, checked);
}

void TToolbarCaptionItem::HideSubmenu() { FSubMenus->hide(); }

void TToolbarCaptionItem::SetHover(bool hover) {
  // True only on the change from not hovered to hovered, so a repeated SetHover(true) does not pop
  // the menu up again.
  const bool entered = hover && !FIsHover;
  FIsHover = hover;
  // A separator never lights up.
  const bool lit = hover && !FIsSeparator;
  const QColor color = lit ? ColorFromBgr(clToolbarHover) : ToolbarNormalColor();
  SetToolbarBackground(this, color);
  SetToolbarBackground(FCaptionPanel, color);
  FIcon->SetIsHover(lit);
  // The icon's own hover is off (the button drives it), so the button pops
  // the icon's menu up where the icon would.
  if (entered && lit && HoverPopup()) HoverPopup()->popup(FIcon->mapToGlobal(QPoint(0, FIcon->height())));
  if (FSubMenus->Count() == 0) return;
  // This checks IsHover and not the argument. On a leave onto the sub-menu, the sub-menu is
  // hovered, so it stays shown and no hide timer starts.
  if (IsHover()) {
    // The bar wires this to HideSubMenusExcept, so only this button's sub-menu stays open.
    if (OnSubMenuHide) OnSubMenuHide(this, FTagValue);
    ShowSubMenu();
  } else {
    FTimer.start();
  }
}

void TToolbarCaptionItem::ShowSubMenu() {
  // The sub-menu goes in global coordinates at the icon's bottom-left, lowered by the caption
  // height, which is right under the whole button.
  FSubMenus->move(FIcon->mapToGlobal(QPoint(0, FIcon->height() + FCaptionPanel->height())));
  FTimer.stop();
  FSubMenus->show();
  FSubMenus->raise();
}

void TToolbarCaptionItem::SubMenuTimerTick() {
  FTimer.stop();
  // The button is hovered again, so the sub-menu stays and the timer is left off.
  if (FIsHover) return;
  if (FSubMenus->IsHover()) {
    FTimer.start();
    return;
  }
  FSubMenus->hide();
}

void TToolbarCaptionItem::Click() {
  if (OnItemClick) OnItemClick(this, FTagValue);
}

void TToolbarCaptionItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  RunGuarded([this] { SetHover(true); });
}

void TToolbarCaptionItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  RunGuarded([this] { SetHover(false); });
}

void TToolbarCaptionItem::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Separators ignore clicks, and only the left button counts.
  if (!FIsSeparator && event->button() == Qt::LeftButton) RunGuarded([this] { Click(); });
}

bool TToolbarCaptionItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCaptionPanel && event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) RunGuarded([this] { Click(); });
    // Every release on the label is consumed, a right-button one too, so the label never sees one.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TToolbarCaptions::TToolbarCaptions(QWidget* parent)
    : QWidget(parent), FNormalColor(ToolbarNormalColor()), FHoverColor(ColorFromBgr(clToolbarHover)) {}

TToolbarButtonMetrics TToolbarCaptions::ButtonMetrics() const {
  // This reads the bar's current height and font. Buttons added before a resize keep their old
  // sizes, because Relayout only moves them.
  return ToolbarButtonMetrics(height(), fontMetrics().height(), FCaptionPadding);
}

TToolbarCaptionItem* TToolbarCaptions::AddCaption(const std::string& caption, int imageIndex, const std::string& hint) {
  const TToolbarButtonMetrics metrics = ButtonMetrics();
  auto* button = new TToolbarCaptionItem(this);
  button->OnItemClick = [this](QObject*, int tag) {
    if (OnButtonClick) OnButtonClick(this, tag);
  };
  button->OnSubMenuHide = [this](QObject*, int tag) { HideSubMenusExcept(tag); };
  // The handler is copied now, so a later change to the bar's OnMenuHide does not reach buttons
  // already added.
  if (OnMenuHide) {
    auto menuHide = OnMenuHide;
    button->SetOnMenuHide([menuHide](TToolbarCaptionSubs* sender) { menuHide(sender); });
  }
  if (!hint.empty()) button->setToolTip(QString::fromStdString(hint));
  // Tags count from 0. AddSeparator gives its tag back, so a separator shares its tag with the
  // next button: caption, separator, caption get 0, 1, 1.
  button->Setup(FImages, imageIndex, caption, FTagCount, metrics.IconHeight, metrics.CaptionHeight);
  ++FTagCount;
  FItems.push_back(button);
  button->show();
  Relayout();
  return button;
}

TToolbarCaptionItem* TToolbarCaptions::AddSeparator() {
  TToolbarCaptionItem* separator = AddCaption("", -1, "");
  --FTagCount;
  return separator;
}

// The bar's size stays as it is until the next Relayout.
void TToolbarCaptions::Clear() {
  FTagCount = 0;
  for (auto* button : FItems) delete button;
  FItems.clear();
}

int TToolbarCaptions::GetRequiredWidth() const {
  int width = 0;
  // This is the plain sum of the button widths, without the 4 pixels that Relayout adds.
  for (const auto* button : FItems) width += button->width();
  return width;
}

void TToolbarCaptions::Relayout() {
  // Resizing inside Relayout can send a resize event that calls Relayout again; the flag stops
  // that recursion.
  if (FRelayouting) return;
  FRelayouting = true;
  int x = 0;
  for (auto* button : FItems) {
    button->move(x, 0);
    x += button->width();
  }
  // Buttons 40, 5 and 40 wide land at x 0, 40 and 45, and the bar becomes 89 wide; its height is
  // unchanged.
  resize(x + 4, height());
  update();
  FRelayouting = false;
}

void TToolbarCaptions::HideSubMenu() {
  for (auto* button : FItems) button->HideSubmenu();
}

// The separator that shares this tag is skipped as well.
void TToolbarCaptions::HideSubMenusExcept(int tag) {
  for (auto* button : FItems)
    if (button->TagValue() != tag) button->HideSubmenu();
}

bool TToolbarCaptions::IsHover() const {
  // True when any button, or any button's sub-menu, is hovered.
  return std::any_of(FItems.begin(), FItems.end(), [](const auto* button) { return button->IsHover(); });
}

void TToolbarCaptions::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

}  // namespace p2
