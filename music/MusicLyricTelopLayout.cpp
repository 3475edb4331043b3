/*
 * Converts between seconds, ticks and pixels for the piano-roll previews, and picks a key position
 * from the notes on screen. Each zoom index selects an entry of one table, so key height and
 * pixels per tick are always table values. The counts of visible rows and ticks come from Height
 * and Width divided by those values. Tick and pixel positions are taken relative to FTickPosition,
 * which only its setter changes.
 */
#include "music/MusicLyricTelopLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "music/SongData.h"

namespace p2 {

namespace {

// Pixels per key row or per tick for each zoom step; index 2, the default, gives 32.
constexpr int kZoom[kLayoutZoomSteps] = {20, 24, 32, 38, 46};

// The clamp lets an index read from a document outside 0..4 still select an end entry of the
// table.
int ZoomOf(int index) { return kZoom[std::clamp(index, 0, kLayoutZoomSteps - 1)]; }

// The nearest integer, halves to the even neighbour.
int Nearest(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void TMusicLyricTelopLayout::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  // FKeyPosition and FTickPosition are not among the properties registered here.
  b.Integer("ZoomIndex", &TMusicLyricTelopLayout::ZoomIndex);
  b.Integer("Height", &TMusicLyricTelopLayout::Height);
  b.Integer("TickZoomIndex", &TMusicLyricTelopLayout::TickZoomIndex);
  b.Float("TickPerSec", &TMusicLyricTelopLayout::TickPerSec);
  b.Integer("Width", &TMusicLyricTelopLayout::Width);
  b.Integer("TrackIndex", &TMusicLyricTelopLayout::TrackIndex);
}

void TMusicLyricTelopLayout::SetKeyPosition(int position) { FKeyPosition = std::clamp(position, 0, 127); }

void TMusicLyricTelopLayout::SetTickPosition(int tick) {
  const bool changed = tick != FTickPosition;
  FTickPosition = std::max(tick, 0);
  if (changed && OnTickPositionChange) OnTickPositionChange();
}

int TMusicLyricTelopLayout::KeyHeight() const { return ZoomOf(ZoomIndex); }
int TMusicLyricTelopLayout::PixelsPerTick() const { return ZoomOf(TickZoomIndex); }
int TMusicLyricTelopLayout::KeyCount() const { return KeyHeight() > 0 ? Height / KeyHeight() : 0; }
int TMusicLyricTelopLayout::VisibleTickCount() const { return PixelsPerTick() > 0 ? Width / PixelsPerTick() : 0; }

int TMusicLyricTelopLayout::SecToPixel(double sec) const {
  // Example: TickPerSec 10, tick position 50 (5 s) and zoom 32 turn 6.0 s into (6 - 5) * 10 * 32 =
  // 320 px; times before the scroll position give negative pixels.
  return Nearest((sec - FTickPosition / TickPerSec) * TickPerSec * PixelsPerTick());
}

int TMusicLyricTelopLayout::SecToTick(double sec) const { return Nearest(sec * TickPerSec); }

// Integer division truncates toward zero, so at zoom 32 pixels 0..31 all map to the scroll tick
// itself.
int TMusicLyricTelopLayout::PixelToTick(int x) const { return x / PixelsPerTick() + FTickPosition; }

void TMusicLyricTelopLayout::KeyZoomIn() { ZoomIndex = std::min(ZoomIndex + 1, kLayoutZoomSteps - 1); }
void TMusicLyricTelopLayout::KeyZoomOut() { ZoomIndex = std::max(ZoomIndex - 1, 0); }
void TMusicLyricTelopLayout::TickZoomIn() { TickZoomIndex = std::min(TickZoomIndex + 1, kLayoutZoomSteps - 1); }
void TMusicLyricTelopLayout::TickZoomOut() { TickZoomIndex = std::max(TickZoomIndex - 1, 0); }

int TMusicLyricTelopLayout::GetAutoKeyTopFromVisibleNotes() const {
  if (!SongData || TrackIndex < 0 || TrackIndex >= SongData->Tracks().Count()) return FKeyPosition;
  std::vector<int> keys;
  // A note counts when its tick span overlaps the visible window, with both ends inclusive.
  for (const TSongNoteItem* note : SongData->Tracks().GetTracks(TrackIndex).Notes)
    if (SecToTick(note->EndSec) >= FTickPosition && SecToTick(note->StartSec) <= FTickPosition + VisibleTickCount())
      keys.push_back(note->Key);
  if (keys.empty()) return FKeyPosition;
  // Centred on the median key, so a stray note far from the melody does not pull the view.
  std::nth_element(keys.begin(), keys.begin() + static_cast<ptrdiff_t>((keys.size() - 1) / 2), keys.end());
  const int middle = keys[(keys.size() - 1) / 2];
  // The median is within 12 keys of itself, so lo and hi are always set at least once.
  int lo = 127, hi = 0;
  for (int key : keys)
    if (std::abs(key - middle) <= 12) {
      lo = std::min(lo, key);
      hi = std::max(hi, key);
    }
  // Key 127 is row 0, so the centre key becomes a top row half the visible rows above it. Example:
  // keys 60, 62, 64 and 90 give median 62 and range 60..64; with 20 visible rows the result is 127
  // - (62 + 10) = 55.
  return 127 - ((lo + hi) / 2 + KeyCount() / 2);
}

std::string KeyLabel(int key) {
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  if (key < 0 || key > 127) return {};
  // Only C rows carry an octave number: key 60 gives 60 / 12 - 1 = 4, hence "4 C".
  if (key % 12 == 0) return std::to_string(key / 12 - 1) + " C";
  return std::string("  ") + kNames[key % 12];
}

}  // namespace p2
