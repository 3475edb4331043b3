/*
 * A tab bar that draws its tabs as filled trapezoids in a bold caption font and lets the selected
 * tab's caption be edited in a child line edit laid over it. StartEdit asks OnEditStart for the
 * starting text, shows the edit and stashes the popup menu. CommitEdit passes the text to OnEditOk
 * and sets the caption, while CancelEdit calls OnEditNg; both end in FinishEdit, which hides the
 * edit and restores the menu. Mouse, wheel, key and resize events and the edit's own key and focus
 * events decide which of the two ends an edit, and selection changes are reported through
 * OnTabClick or OnTabSelect.
 */
#include "dialogue/ui/TabControlEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "dialogue/ui/SerifKeyDispatch.h"
#include "foundation/ui/StripedRows.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

// Full captions are kept, with no eliding and no expanding, and scroll buttons appear when the
// tabs overflow; strong focus lets the bar itself receive the arrow and shortcut keys.
TTabControlEdit::TTabControlEdit(QWidget* parent) : QTabBar(parent) {
  setExpanding(false);
  setDrawBase(false);
  setUsesScrollButtons(true);
  setFocusPolicy(Qt::StrongFocus);
  setElideMode(Qt::ElideNone);
  FEdit = new QLineEdit(this);
  FEdit->hide();
  // The edit stays hidden until StartEdit, and its key and focus events are routed to eventFilter.
  FEdit->installEventFilter(this);
}

// The line edit is a child, destroyed only after this body has run, so the filter is removed first
// and its teardown cannot reach this half-destroyed bar.
TTabControlEdit::~TTabControlEdit() { FEdit->removeEventFilter(this); }

QFont TTabControlEdit::CaptionFont() const {
  QFont bold = font();
  bold.setBold(true);
  return bold;
}

QSize TTabControlEdit::tabSizeHint(int index) const {
  const QFontMetrics metrics(CaptionFont());
  // Width and height follow the bold caption font rather than the style: text advance plus 16 and
  // line height plus 8, so a 40-pixel caption in a 15-pixel font gets a 56 by 23 tab.
  return {metrics.horizontalAdvance(tabText(index)) + 16, metrics.height() + 8};
}

void TTabControlEdit::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  canvas.setFont(CaptionFont());
  canvas.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < count(); ++i) {
    const QRect r = tabRect(i);
    QPainterPath shape;
    // QRect right and bottom lie one pixel inside the edge, hence the +1; the top corners are
    // pulled in by 2 pixels to give the trapezoid.
    shape.moveTo(r.left(), r.bottom() + 1);
    shape.lineTo(r.left() + 2, r.top());
    shape.lineTo(r.right() + 1 - 2, r.top());
    shape.lineTo(r.right() + 1, r.bottom() + 1);
    shape.closeSubpath();
    const bool selected = i == currentIndex();
    // The selected tab has its own fill and white text; the others alternate between two fills by
    // index parity.
    const uint32_t fill = selected ? 0x800000 : (i % 2 ? 0xFFC0C0 : 0xFFF0F0);
    canvas.fillPath(shape, ColorFromBgr(fill));
    canvas.setPen(selected ? Qt::white : Qt::black);
    // Captions are inset 5 pixels from the left and 3 from the top of the tab.
    canvas.drawText(QRect(r.left() + 5, r.top() + 3, r.width() - 5, r.height() - 3), Qt::AlignLeft | Qt::AlignTop,
                    tabText(i));
  }
}

void TTabControlEdit::StartEdit() {
  // Starting while already editing first applies the running edit. The popup menu is taken away
  // for the duration, so contextMenuEvent shows nothing until FinishEdit puts it back.
  if (FEditing) CommitEdit();
  FSavedMenu = FPopupMenu;
  FPopupMenu = nullptr;
  FEditing = true;
  const int index = currentIndex();
  if (index < 0) return;
  std::string text;
  // Without an OnEditStart handler the edit starts empty.
  if (OnEditStart) OnEditStart(this, text);
  const QRect r = tabRect(index);
  // The edit covers the tab's width at the top of the bar, with its text fully selected so typing
  // replaces it.
  FEdit->setGeometry(r.left(), 0, r.width(), r.height());
  FEdit->setText(QString::fromStdString(text));
  FEdit->selectAll();
  FEdit->show();
  FEdit->setFocus();
}

void TTabControlEdit::FinishEdit() {
  FEdit->hide();
  FPopupMenu = FSavedMenu;
  FEditing = false;
}

void TTabControlEdit::CommitEdit() {
  if (!FEditing) return;
  const std::string text = FEdit->text().toStdString();
  // OnEditOk runs before the caption changes, so the handler still sees the old tab text.
  if (OnEditOk) OnEditOk(this, text);
  if (currentIndex() >= 0) setTabText(currentIndex(), QString::fromStdString(text));
  FinishEdit();
}

void TTabControlEdit::CancelEdit() {
  // Cancelling does nothing unless an edit runs and the bar is shown; OnEditNg is called only
  // after the edit is closed.
  if (!FEditing || !isVisible()) return;
  FinishEdit();
  if (OnEditNg) OnEditNg(this);
}

void TTabControlEdit::DeleteTab(int index) {
  CancelEdit();
  removeTab(index);
}

void TTabControlEdit::UserChose(int before) {
  // Only a change of current tab made by the base class handler counts as a choice.
  if (currentIndex() != before && OnTabClick) RunGuarded([&] { OnTabClick(this); });
}

void TTabControlEdit::mousePressEvent(QMouseEvent* event) {
  const int before = currentIndex();
  // A left click on another tab, or on empty bar space where tabAt gives -1, cancels the edit
  // before the base class moves the selection.
  if (event->button() == Qt::LeftButton && tabAt(event->pos()) != before) CancelEdit();
  QTabBar::mousePressEvent(event);
  UserChose(before);
}

void TTabControlEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class handler is not called, so a double-click reports no tab choice.
  if (event->button() == Qt::LeftButton) RunGuarded([&] { StartEdit(); });
}

void TTabControlEdit::wheelEvent(QWheelEvent* event) {
  // Wheel up moves one tab left and wheel down one tab right; past either end nothing happens and
  // an edit stays open.
  const int step = event->angleDelta().y() > 0 ? -1 : (event->angleDelta().y() < 0 ? 1 : 0);
  const int target = currentIndex() + step;
  if (step == 0 || target < 0 || target >= count()) return;
  CancelEdit();
  setCurrentIndex(target);
  if (OnTabSelect) RunGuarded([&] { OnTabSelect(this); });
}

void TTabControlEdit::keyPressEvent(QKeyEvent* event) {
  // Keys taken by the shortcuts go no further.
  if (DispatchOwnerKeys(FShortcuts, *event)) return;
  const int before = currentIndex();
  // Left and Right change the tab, so they cancel the edit first.
  if (before != -1 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) CancelEdit();
  QTabBar::keyPressEvent(event);
  UserChose(before);
}

void TTabControlEdit::resizeEvent(QResizeEvent* event) {
  // The edit was placed for the old tab geometry, so any resize cancels it.
  CancelEdit();
  QTabBar::resizeEvent(event);
}

void TTabControlEdit::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupMenu) FPopupMenu->popup(event->globalPos());
}

bool TTabControlEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && FEditing) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Return and Enter apply, Escape cancels; both are consumed so the line edit never sees
      // them.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunGuarded([&] { CommitEdit(); });
        return true;
      }
      if (key == Qt::Key_Escape) {
        RunGuarded([&] { CancelEdit(); });
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Losing focus cancels, but the event still goes on to the line edit.
      RunGuarded([&] { CancelEdit(); });
    }
  }
  return QTabBar::eventFilter(watched, event);
}

}  // namespace p2
