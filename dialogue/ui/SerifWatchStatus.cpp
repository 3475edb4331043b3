/*
 * Steps the watch monitor through its states and maps the script and watcher setup and the state
 * to the status text, colour and button caption shown.
 */
#include "dialogue/ui/SerifWatchStatus.h"

namespace p2 {

TSerifWatchState NextWatchState(TSerifWatchState state, bool insideEditor) {
  switch (state) {
    case TSerifWatchState::swsStandby:
      return TSerifWatchState::swsWatch;
    case TSerifWatchState::swsWatch:
      // From watching, the next state is sending only inside the editor and standby otherwise;
      // sending always returns to standby.
      return insideEditor ? TSerifWatchState::swsSend : TSerifWatchState::swsStandby;
    case TSerifWatchState::swsSend:
      break;
  }
  return TSerifWatchState::swsStandby;
}

TSerifWatchStatus SerifWatchStatusOf(const TSerifWatcherList* watchers, TSerifWatchState state, bool insideEditor) {
  using C = TSerifStatusColor;
  // Setup problems are checked in order and take precedence over any state; each gives red with an
  // empty button caption and false in the last field.
  if (!watchers) return {"台本が開かれていません", C::Red, true, "", false};
  if (watchers->Count() == 0) return {"監視するアプリが設定されていません", C::Red, true, "", false};
  if (watchers->GetWatchers(0)->Folder.empty()) return {"監視フォルダが設定されていません", C::Red, true, "", false};
  switch (state) {
    case TSerifWatchState::swsStandby:
      return {"待機中", C::Black, false, "開始", true};
    case TSerifWatchState::swsWatch:
      return {"監視中", C::Red, true, insideEditor ? "流入" : "停止", true};
    case TSerifWatchState::swsSend:
      break;
  }
  return {"流入中", C::Blue, true, "停止", true};
}

}  // namespace p2
