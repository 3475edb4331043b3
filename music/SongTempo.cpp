/*
 * A tempo map kept sorted by tick, in which each event stores the seconds at which it starts.
 * AddTempo inserts an event and calls Retime from the insertion point, which rebuilds each later
 * Sec from the one before it. DeltaToSec then needs one binary search plus the time run at one
 * tempo. Example with division 480: event A at tick 0 with 500000 µs and event B at tick 960 with
 * 250000 µs. B.Sec is 960/480·0.5 = 1.0 s, so tick 1440 maps to 1.0 + 1·0.25 = 1.25 s.
 */
#include "music/SongTempo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "music/SongListIndex.h"

namespace p2 {

namespace {

double TicksToSec(double ticks, double tempo, int32_t division) {
  // A division of 0 or less gives 0 s for every span rather than dividing by zero.
  return division > 0 ? ticks / division * tempo / 1000000.0 : 0.0;
}

}  // namespace

void TSongTempoItem::DefineProperties(TClassBuilder& b) {
  TRTTIPersistentIni::DefineProperties(b);
  b.Integer("Delta", &TSongTempoItem::Delta);
  b.Float("Tempo", &TSongTempoItem::Tempo);
  b.Float("Sec", &TSongTempoItem::Sec);
  b.Integer("Index", &TSongTempoItem::Index);
}

void TSongTempoList::AddTempo(int32_t delta, double tempo, int32_t division) {
  // The negated comparison also rejects NaN, since `NaN > 0` is false. Infinite tempos are
  // rejected too.
  if (!(tempo > 0) || !std::isfinite(tempo)) return;
  // upper_bound places the new event after every existing event with the same Delta, so among
  // events at one tick the last one added is the one DeltaToSec uses.
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), delta,
                                   [](int32_t d, const std::unique_ptr<TSongTempoItem>& e) { return d < e->Delta; });
  auto item = std::make_unique<TSongTempoItem>();
  item->Delta = delta;
  item->Tempo = tempo;
  const int index = static_cast<int>(at - FItems.begin());
  FItems.insert(at, std::move(item));
  // Events before `index` keep their Sec, because none of them depends on the new event.
  Retime(division, index);
}

// The first event lies where the default tempo puts its tick, so time never
// runs backwards when a file's first tempo event is not at tick 0.
void TSongTempoList::Retime(int32_t division, int from) {
  for (int i = std::max(from, 0); i < Count(); ++i) {
    TSongTempoItem& e = *FItems[size_t(i)];
    if (i == 0) {
      e.Sec = TicksToSec(double(e.Delta), kDefaultTempo, division);
    } else {
      const TSongTempoItem& p = *FItems[size_t(i - 1)];
      e.Sec = p.Sec + TicksToSec(double(e.Delta) - double(p.Delta), p.Tempo, division);
    }
  }
}

double TSongTempoList::DeltaToSec(int64_t delta, int32_t division) const {
  const auto after = std::upper_bound(FItems.begin(), FItems.end(), delta,
                                      [](int64_t d, const std::unique_ptr<TSongTempoItem>& e) { return d < e->Delta; });
  // Ticks before the first event use the default tempo, the same rule Retime uses for the first
  // event's Sec, so times before and after it join without a jump.
  if (after == FItems.begin()) return TicksToSec(double(delta), kDefaultTempo, division);
  const TSongTempoItem& e = **(after - 1);
  return e.Sec + TicksToSec(double(delta) - double(e.Delta), e.Tempo, division);
}

TSongTempoItem& TSongTempoList::GetTempos(int index) const {
  if (index < 0 || index >= Count()) ThrowSongListIndex("TSongTempoList", index, Count());
  return *FItems[size_t(index)];
}

}  // namespace p2
