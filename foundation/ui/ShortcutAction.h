#pragma once
// Key bindings of the tool windows: a key with an exact shift state, or a
// typed character, runs a procedure. Entries are tried in the order added
// and the first match wins. Qt-free; ShortcutKeys.h feeds it Qt key events.

#include <functional>
#include <vector>

namespace p2 {

// Shift state: keyboard modifiers and the mouse buttons held.
using TShiftState = unsigned;
constexpr TShiftState ssNone = 0;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;

enum class TShortcutEventKind { sekKeyDown, sekKeyPress };

struct TShortcutActionItem {
  TShortcutEventKind Kind = TShortcutEventKind::sekKeyDown;
  int KeyW = 0;       // key code (Qt::Key values) of a key-down entry
  char32_t KeyC = 0;  // character of a key-press entry
  TShiftState Shift = ssNone;
  std::function<void()> Proc;
};

class TShortcutAction {
 public:
  void Add(int key, TShiftState shift, std::function<void()> proc);
  void Add(char32_t key, std::function<void()> proc);

  // Runs the first key-down entry whose key and whole shift state (mouse
  // buttons included) match, consumes the key (0) and returns true. False,
  // key unchanged, when nothing matches or the table is disabled.
  bool KeyDown(int& key, TShiftState shift);
  // The same for typed characters; a consumed character becomes 0.
  bool ProcessKeyPress(char32_t& key);

  void Clear() { FItems.clear(); }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TShortcutActionItem GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }

  bool Enabled() const { return FEnable; }
  void SetEnabled(bool enabled) { FEnable = enabled; }

 private:
  std::vector<TShortcutActionItem> FItems;
  bool FEnable = true;
};

}  // namespace p2
