/*
 * Redraws the sample from scratch. For each group it blits the before-colour bitmaps of the
 * characters and then those of the reading at their laid-out positions, skipping words without a
 * bitmap. The parts are painted once at the end.
 */
#include "music/MusicLyricTelopTestRender.h"

namespace p2 {

void TMusicLyricTelopTestRender::SetLyric(TMusicLyricTelopItem* lyric) {
  FLyric = lyric;
  RenderLyric();
}

void TMusicLyricTelopTestRender::RenderLyric() {
  Clear();
  ClearParts();
  if (!FLyric) return;
  for (const auto& group : FLyric->Groups) {
    for (const auto* words : {&group->Lyrics, &group->Rubis}) {
      for (const auto& word : *words) {
        const p2::Bitmap* bitmap = word->BitmapBefore.get();
        if (bitmap) BlitWordPart(word->X, word->Y, bitmap, 0, 0, bitmap->Width(), bitmap->Height());
      }
    }
  }
  PaintParts();
}

}  // namespace p2
