#pragma once
// What the watch monitor shows for a watcher list and a watch state, and the
// state its button leads to. Qt-free.

#include <string>

#include "dialogue/SerifWatcherList.h"

namespace p2 {

enum class TSerifWatchState { swsStandby, swsWatch, swsSend };

enum class TSerifStatusColor { Black, Red, Blue };

struct TSerifWatchStatus {
  std::string Text;
  TSerifStatusColor Color = TSerifStatusColor::Black;
  bool Bold = false;
  std::string Button;  // empty: the button keeps its caption
  bool ButtonEnabled = false;
};

// Standby → watch → (inside the editor) watch and send → standby.
TSerifWatchState NextWatchState(TSerifWatchState state, bool insideEditor);
TSerifWatchStatus SerifWatchStatusOf(const TSerifWatcherList* watchers, TSerifWatchState state, bool insideEditor);

}  // namespace p2
