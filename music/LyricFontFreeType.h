#pragma once
// Caption text through FreeType, with faces found by fontconfig. Windows
// face names of Japanese fonts are taken as the installed Japanese Gothic;
// a name fontconfig cannot match falls back to its best font for Japanese.

#include <memory>
#include <string>

#include "music/LyricTextRasterizer.h"

namespace p2 {

std::shared_ptr<TLyricTextRasterizer> MakeFreeTypeLyricRasterizer();

// The font file a face name resolves to (empty when fontconfig finds none).
std::string ResolveLyricFontFile(const std::string& face);

}  // namespace p2
