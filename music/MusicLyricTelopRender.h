#pragma once
// Renders a caption document for a time: the visible lines, each group wiped
// from its before-colour to its after-colour over its span.

#include "music/AviUtl2Render.h"
#include "music/MusicLyricTelop.h"

namespace p2 {

// 0 at or before the start, 1 at or after the end (and for an empty span).
double WipeProgress(double startSec, double endSec, double sec);

class TMusicLyricTelopRender : public TAviUtl2Render {
 public:
  // The document to draw; not owned.
  void SetLyricTelop(TMusicLyricTelop* lyricTelop) { FLyricTelop = lyricTelop; }

  // Reads the document from the file; callers lay it out with MakeLyricBitmap.
  void LoadFromFile(const std::string& fileName) override;

 protected:
  void ComposeParts(double sec) override;

 private:
  void RenderLine(double sec, TMusicLyricTelopItem& line);
  void RenderGroupWords(double progress, const TMusicLyricTelopWordList& words);

  TMusicLyricTelop* FLyricTelop = nullptr;
};

}  // namespace p2
