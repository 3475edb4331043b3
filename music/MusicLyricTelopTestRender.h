#pragma once
// Shows one caption line as laid out, entirely in its before-colour: the
// sample of the caption editing pages.

#include "music/AviUtl2Render.h"
#include "music/MusicLyricTelopList.h"

namespace p2 {

class TMusicLyricTelopTestRender : public TAviUtl2Render {
 public:
  // Stores the line (not owned) and draws it.
  void SetLyric(TMusicLyricTelopItem* lyric);
  void LoadFromFile(const std::string& fileName) override {}
  void Render(double sec) override {}  // the sample stays as RenderLyric drew it
  void RenderLyric();

 private:
  TMusicLyricTelopItem* FLyric = nullptr;
};

}  // namespace p2
