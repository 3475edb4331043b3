/*
 * Draws each visible caption line for a given time, wiping every group from its before-bitmaps to
 * its after-bitmaps as the time crosses the group's span. A line needs Rows, which is set when it
 * is laid out. It is drawn from its start minus its row's StartOffset up to, but not including,
 * its end plus EndOffset.
 */
#include "music/MusicLyricTelopRender.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace p2 {

double WipeProgress(double startSec, double endSec, double sec) {
  if (sec <= startSec) return 0.0;
  if (sec >= endSec || endSec <= startSec) return 1.0;
  // Example: span 1.0..3.0 at time 1.5 gives 0.5 / 2.0 = 0.25.
  return std::clamp((sec - startSec) / (endSec - startSec), 0.0, 1.0);
}

void TMusicLyricTelopRender::LoadFromFile(const std::string& fileName) {
  if (!FLyricTelop) return;
  FLyricTelop->Filename = fileName;
  FLyricTelop->LoadFromFile();
}

void TMusicLyricTelopRender::ComposeParts(double sec) {
  if (!FLyricTelop) return;
  for (const auto& line : FLyricTelop->Lines) RenderLine(sec, *line);
}

void TMusicLyricTelopRender::RenderLine(double sec, TMusicLyricTelopItem& line) {
  if (!line.Rows) return;
  FLyricTelop->EnsureRow();
  const TMusicLyricTelopConfigRow& row = *line.Rows->RowOrFirst(line.RowIndex);
  if (!(sec >= line.StartSec() - row.StartOffset && sec < line.EndSec() + row.EndOffset)) return;
  for (const auto& group : line.Groups) {
    const double progress = WipeProgress(group->StartSec, group->EndSec, sec);
    RenderGroupWords(progress, group->Lyrics);
    RenderGroupWords(progress, group->Rubis);
  }
}

// The sung part of a group is the left `progress` of its pixel extent: the
// after-bitmaps up to that column, the before-bitmaps from it.
void TMusicLyricTelopRender::RenderGroupWords(double progress, const TMusicLyricTelopWordList& words) {
  // Words without a before-bitmap neither widen the extent nor get drawn.
  int64_t left = 2147483647;
  int64_t right = -2147483647;
  for (const auto& word : words) {
    if (!word->BitmapBefore) continue;
    left = std::min<int64_t>(left, word->X);
    right = std::max<int64_t>(right, int64_t{word->X} + word->BitmapBefore->Width());
  }
  if (right - left < 1) return;
  // Example: extent 100..300 at progress 0.25 gives wipe 50. A word at X 100 that is 100 wide
  // shows after-columns 0..49 and before-columns from 50 on. A word at X 200 has c = -50 and shows
  // only its before-bitmap.
  const auto wipe = static_cast<int64_t>(std::trunc(static_cast<double>(right - left) * progress));
  for (const auto& word : words) {
    const p2::Bitmap* before = word->BitmapBefore.get();
    if (!before) continue;
    const int64_t c = wipe + left - word->X;
    const p2::Bitmap* after = word->BitmapAfter.get();
    if (c > 0 && after) {
      const int width = static_cast<int>(std::min<int64_t>(c, after->Width()));
      BlitWordPart(word->X, word->Y, after, 0, 0, width, after->Height());
    }
    if (c < before->Width()) {
      const int from = static_cast<int>(std::max<int64_t>(c, 0));
      BlitWordPart(word->X + from, word->Y, before, from, 0, before->Width() - from, before->Height());
    }
  }
}

}  // namespace p2
