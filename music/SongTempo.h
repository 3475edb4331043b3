#pragma once
// The tempo map: tempo events in ticks with their times in seconds, in tick
// order, so that a tick turns into seconds with one search. The same list
// holds a song's beats.

#include <cstdint>

#include "foundation/RTTIPersistent.h"

namespace p2 {

// Default tempo: 120 beats per minute.
inline constexpr double kDefaultTempo = 500000.0;

// One tempo event (Delta >= 0) or one beat (Delta -1).
class TSongTempoItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSongTempoItem, TRTTIPersistentIni)
  int32_t Delta = 0;  // ticks
  double Tempo = 0;   // microseconds per quarter note
  double Sec = 0;
  int32_t Index = 0;  // running number of a beat
};

class TSongTempoList : public TRTTIPersistentIniList<TSongTempoItem> {
 public:
  // Inserts the event in tick order (after events of the same tick) and
  // retimes the events after it. Tempos of 0 or less are ignored.
  void AddTempo(int32_t delta, double tempo, int32_t division);
  // Seconds at `delta` ticks; ticks before the first event run at 120 bpm.
  // The list is in tick order (AddTempo keeps it so).
  double DeltaToSec(int64_t delta, int32_t division) const;
  TSongTempoItem& GetTempos(int index) const;
  // Recomputes every event's Sec from the ticks and tempos.
  void Retime(int32_t division, int from = 0);
};

}  // namespace p2
