#pragma once
// Moving a row of the element and part list boxes together with the item
// it shows, and their keyboard shortcuts.

#include <functional>

class QEvent;
class QObject;

namespace p2 {

class TListBoxEdit;
class TShortcutAction;

// Exchanges the selected row with its neighbour `delta` away (rows and, by
// `exchange`, the items) and selects it. False when there is no such pair.
bool MoveListBoxRow(TListBoxEdit& listBox, int itemCount, int delta, const std::function<void(int, int)>& exchange);
// A key press on the list box (not while editing) run through the table.
bool ListBoxShortcut(TListBoxEdit& listBox, TShortcutAction& shortcuts, QObject* watched, QEvent* event);

}  // namespace p2
