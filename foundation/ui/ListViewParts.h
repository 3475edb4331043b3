/*
 * One template derives both views from QTreeView or QListView and routes keys, double clicks,
 * mouse moves, the wheel, resizes and leaving the viewport to the owner's hooks, each call wrapped
 * in RunGuarded. For keys and the wheel the owner decides whether the event is consumed; otherwise
 * the base class handles it. The owner is passed as the Qt parent, so it owns the view.
 */
#pragma once
// The two views a list view switches between (report and icons). Both
// forward their input to the list view, so that one set of hooks serves
// either, and the report paints whole rows while owner drawing is on.

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QTreeView>
#include <QWheelEvent>

#include "foundation/ui/ListViewEx.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

template <class Base>
class TListViewPart : public Base {
 public:
  explicit TListViewPart(TListViewEx* owner) : Base(owner), FOwner(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    bool consumed = false;
    RunGuarded([&] { consumed = FOwner->ViewKeyPressHook(*event); });
    if (consumed)
      event->accept();
    else
      Base::keyPressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // The hook runs first and the base class still handles the double click afterwards.
    RunGuarded([&] { FOwner->ViewDoubleClickHook(event->position().toPoint()); });
    Base::mouseDoubleClickEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The base class runs first, so the hook sees the view's updated hover state.
    Base::mouseMoveEvent(event);
    RunGuarded([&] { FOwner->ViewMouseMoveHook(event->position().toPoint()); });
  }
  void wheelEvent(QWheelEvent* event) override {
    bool handled = false;
    RunGuarded([&] { handled = FOwner->ViewWheelHook(*event); });
    if (handled) {
      event->accept();
      return;
    }
    Base::wheelEvent(event);
    RunGuarded([&] {
      // Scrolling moves rows under a still cursor, so the cursor is mapped into the viewport to
      // refresh the hot row.
      const QPoint pos = this->viewport()->mapFromGlobal(QCursor::pos());
      FOwner->ViewMouseMoveHook(pos);
    });
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    // The popup does not block; without a menu the base behaviour applies.
    if (QMenu* menu = FOwner->PopupMenu()) {
      menu->popup(event->globalPos());
      event->accept();
      return;
    }
    Base::contextMenuEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    RunGuarded([&] { FOwner->ViewResizedHook(); });
  }
  bool viewportEvent(QEvent* event) override {
    // Leaving the viewport lets the owner clear hot tracking; the event still goes to the base
    // class.
    if (event->type() == QEvent::Leave) RunGuarded([&] { FOwner->ViewMouseLeaveHook(); });
    return Base::viewportEvent(event);
  }

  TListViewEx* FOwner;
};

class TListReportView : public TListViewPart<QTreeView> {
 public:
  using TListViewPart::TListViewPart;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

using TListIconView = TListViewPart<QListView>;

}  // namespace p2
