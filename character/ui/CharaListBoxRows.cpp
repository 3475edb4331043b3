/*
 * Helpers shared by the list boxes. One swaps a row in the list box and in its item list together.
 * The other runs keyboard shortcuts, but not while a row is being edited.
 */
#include "character/ui/CharaListBoxRows.h"

#include <QKeyEvent>

#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

bool MoveListBoxRow(TListBoxEdit& listBox, int itemCount, int delta, const std::function<void(int, int)>& exchange) {
  const int row = listBox.ItemIndex();
  const int other = row + delta;
  // Both rows must lie in [0, itemCount). For example, selection 0 with delta -1 gives other -1,
  // so nothing moves.
  if (row < 0 || other < 0 || row >= itemCount || other >= itemCount) return false;
  exchange(row, other);
  listBox.ExchangeRows(row, other);
  listBox.SetItemIndex(other);
  return true;
}

bool ListBoxShortcut(TListBoxEdit& listBox, TShortcutAction& shortcuts, QObject* watched, QEvent* event) {
  if (watched != &listBox || event->type() != QEvent::KeyPress || listBox.IsEditing()) return false;
  bool handled = false;
  RunGuarded([&] { handled = DispatchShortcut(shortcuts, *static_cast<QKeyEvent*>(event)); });
  return handled;
}

}  // namespace p2
