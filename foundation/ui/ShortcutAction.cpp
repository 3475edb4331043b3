/*
 * Holds the bindings in a vector that KeyDown and ProcessKeyPress search from the front. Each
 * entry answers only events of its own kind, and a match sets the caller's key to 0 before running
 * the procedure.
 */
#include "foundation/ui/ShortcutAction.h"

#include <utility>

namespace p2 {

void TShortcutAction::Add(int key, TShiftState shift, std::function<void()> proc) {
  TShortcutActionItem item;
  item.Kind = TShortcutEventKind::sekKeyDown;
  item.KeyW = key;
  item.Shift = shift;
  item.Proc = std::move(proc);
  FItems.push_back(std::move(item));
}

void TShortcutAction::Add(char32_t key, std::function<void()> proc) {
  TShortcutActionItem item;
  item.Kind = TShortcutEventKind::sekKeyPress;
  item.KeyC = key;
  item.Proc = std::move(proc);
  FItems.push_back(std::move(item));
}

bool TShortcutAction::KeyDown(int& key, TShiftState shift) {
  if (!FEnable) return false;
  for (const auto& item : FItems) {
    // The shift state must be equal, not merely include the entry's bits: an entry for Ctrl+S does
    // not fire for Ctrl+Shift+S.
    if (item.Kind != TShortcutEventKind::sekKeyDown || item.KeyW != key || item.Shift != shift) continue;
    // A copy: the procedure may clear or refill the table.
    auto proc = item.Proc;
    key = 0;
    // An entry with an empty procedure still consumes the key.
    if (proc) proc();
    return true;
  }
  return false;
}

bool TShortcutAction::ProcessKeyPress(char32_t& key) {
  if (!FEnable) return false;
  for (const auto& item : FItems) {
    if (item.Kind != TShortcutEventKind::sekKeyPress || item.KeyC != key) continue;
    auto proc = item.Proc;
    // Zeroed before the call, so the character counts as consumed whatever the procedure does.
    key = 0;
    if (proc) proc();
    return true;
  }
  return false;
}

}  // namespace p2
